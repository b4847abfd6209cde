#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "workfiles/work_paths.h"

namespace voxmelo {

class ByteSink;
class ByteSource;
struct PlacedMusic;

struct NotesPracticeResult {
    int notes = 0;
    std::uint64_t frames = 0;
};

// Writes the notes practice file: 44.1 kHz, 16-bit stereo, the song on the left and the
// notes as a soft tone on the right, a frame for every sample of the song. Throws InputError
// naming the song when it has no sample data or is too long for a WAV header.
NotesPracticeResult WriteNotesPractice(const ByteSource& song, const PlacedMusic& music,
                                       ByteSink& out,
                                       const std::function<void(double)>& progress = {});

// The same from the work folders' song and music data into outPath (an OutputFile: "-", a pipe
// or a device written directly, a file replaced only when complete). The file is this
// program's own: no work file is written, nor replaced through a link. Throws InputError or
// FileError naming the file at fault: a song the display refuses, music data of another
// rhythm (fewer or more bars than count.bin's taps).
NotesPracticeResult RenderNotesPractice(const WorkPaths& paths, const std::string& outPath,
                                        const std::function<void(double)>& progress = {});

}  // namespace voxmelo
