#pragma once

namespace voxmelo {

// Where the editor lets a changed note be heard: a short tone of the key, cutting off the one
// before. Injected, so that tests hear what the singer would.
class NoteSounder {
  public:
    virtual ~NoteSounder() = default;
    virtual void Sound(int key) = 0;
};

}  // namespace voxmelo
