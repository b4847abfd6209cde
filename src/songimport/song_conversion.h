#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace voxmelo {

class ByteSource;

// The longest song creation can use: its practice mix holds two 16-bit channels of the song,
// and that must fit a WAV file's 32-bit sizes (about 6 h 45 min 47 s).
std::int64_t LongestSongFrames();
// The shortest song the display takes (a file of 50,000 bytes, about 0.57 s).
std::int64_t ShortestSongFrames();

// Where a converted song goes: the samples after a 44-byte header, then the header once the
// length is known. A second pass writes over the first.
class SongOutput {
  public:
    virtual ~SongOutput() = default;
    virtual void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
};

struct SongConversion {
    int sourceRate = 0;
    int sourceChannels = 0;
    std::int64_t frames = 0;  // samples of the song written, at 44.1 kHz
    bool dithered = false;
    double loweredDb = 0;  // how much the level was lowered so that nothing clips
    bool cutShort = false;
    // What the user should know about a song that was made (cut short, lowered): one line
    // each, naming the recording.
    std::vector<std::string> notices;
};

// A recording in any format read (recording_decoder.h) as a song: mixed to mono (the channels
// averaged), resampled to 44.1 kHz, converted to 16 bits with triangular dither (unless it
// already is 16-bit 44.1 kHz mono), written to out with the canonical 44-byte header.
//
// The length is what the recording holds, decoded to its end: a length that a decoder can
// only estimate, or that a writer streaming to a pipe could not know, is never compared. A
// recording cut short or damaged (it holds over a tenth of a second less than the length it
// states, or its data breaks off) gives the song of what it holds, with a notice. A level above
// full scale (floating-point and lossy recordings) is lowered to fit, with a notice.
//
// Refused (FileError or InputError naming the recording): what no decoder reads, a recording
// with no sound, one shorter than a song or longer than creation can use.
SongConversion ConvertToSong(const ByteSource& recording, SongOutput& out,
                             const std::function<void(double)>& progress = {});

}  // namespace voxmelo
