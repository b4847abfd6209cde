#pragma once

#include <functional>
#include <string>

#include "songimport/song_conversion.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

using SongImportResult = SongConversion;

// Makes a recording the work folder's song (ConvertToSong), written as s_wave1.wav and
// replaced only when complete: a refused recording leaves the folder as it was. The rhythm and
// music data of the previous song are left as they are. progress, when given, receives the
// share done.
SongImportResult ImportSong(const ByteSource& recording, const WorkPaths& paths,
                            const std::function<void(double)>& progress = {});

// The same for the recording a command line names (OpenRecordingInput: "-" is standard input).
SongImportResult ImportSong(const std::string& recording, const WorkPaths& paths,
                            const std::function<void(double)>& progress = {});

}  // namespace voxmelo
