#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "workfiles/work_paths.h"

namespace voxmelo {

struct SongImportResult {
    int sourceRate = 0;
    int sourceChannels = 0;
    std::int64_t frames = 0;  // samples of the song written, at 44.1 kHz
    bool dithered = false;
};

// Makes a recording the work folder's song: read in any format the sound file library knows,
// mixed to mono (the channels averaged), resampled to 44.1 kHz, converted to 16 bits with
// triangular dither (unless it already is 16-bit 44.1 kHz mono) and written as s_wave1.wav
// with the canonical 44-byte header, replaced only when complete. Refused before anything is
// written: a file that cannot be read as sound (FileError), one that holds no sound, is too
// short for a song or too long for a WAV file (InputError); all name the recording. A stream
// that ends more than a second away from its declared length is refused too. The rhythm and
// music data of the previous song are left as they are. progress, when given, receives the
// share done.
SongImportResult ImportSong(const std::string& audioPath, const WorkPaths& paths,
                            const std::function<void(double)>& progress = {});

}  // namespace voxmelo
