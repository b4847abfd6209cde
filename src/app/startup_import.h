#pragma once

#include <string>

namespace voxmelo {

// A recording the desktop handed over at start-up ("Open with" in a file manager): asks whether
// it should become the song of the work folder at root, and imports it when the user says yes.
// A failure is shown in a message box and leaves the folder as it was. Returns whether the song
// was replaced.
bool ImportRecordingAtStartup(const std::string& recording, const std::string& root);

}  // namespace voxmelo
