#pragma once

#include <chrono>
#include <string>

namespace voxmelo {

// A progress line on stderr that appears only once a run has taken more than a second, so that
// quick runs stay silent. Quiet lines never appear.
class ProgressLine {
  public:
    ProgressLine(std::string label, bool quiet);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Update(double fraction);
    void Update(const std::string& text);

  private:
    std::string label_;
    bool quiet_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace voxmelo
