#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "workfiles/song_rate.h"

namespace voxmelo {

class ByteSource;

// How far the length a recording states can be trusted.
enum class StatedLength {
    kExact,     // from the file's own count (a WAV data size, FLAC's sample count, MP4's duration)
    kEstimate,  // guessed by the decoder (MP3 without a frame count, from its bit rate)
    kUnknown,   // none stated, or a placeholder that a writer streaming to a pipe put there
};

// A recording being decoded, as mono float samples (nominally -1 to 1; decoded floating-point
// and lossy formats can go beyond).
class RecordingDecoder {
  public:
    virtual ~RecordingDecoder() = default;

    int SampleRate() const { return rate_; }
    int Channels() const { return channels_; }
    // Frames at SampleRate() that the recording states it holds, and how far that can be
    // trusted (0 when unknown).
    std::int64_t StatedFrames() const { return statedFrames_; }
    StatedLength StatedLengthKind() const { return statedKind_; }
    // True when every sample is a 16-bit (or narrower) integer at 44.1 kHz in one channel, so
    // that it converts to 16 bits exactly.
    bool IsExactSong() const { return rate_ == kSongRate && channels_ == 1 && sixteenBitsOrFewer_; }

    // Fills mono with the next frames, the channels averaged; returns how many, 0 at the end of
    // the sound or where its data breaks off (Broken() then tells).
    virtual std::size_t ReadMono(std::span<float> mono) = 0;
    // True when the decoding stopped at data it could not read rather than at the end.
    bool Broken() const { return broken_; }

  protected:
    // What each decoder learns of the recording as it opens and reads it.
    int rate_ = 0;
    int channels_ = 0;
    std::int64_t statedFrames_ = 0;
    StatedLength statedKind_ = StatedLength::kUnknown;
    // Integer samples of 16 bits or fewer.
    bool sixteenBitsOrFewer_ = false;
    bool broken_ = false;
};

// The formats read, for messages.
inline constexpr const char* kFormatsRead =
    "WAV, AIFF, AU, CAF, FLAC, Ogg Vorbis, Opus, MP3, MP2, M4A/AAC, ALAC, 3GP, WMA, AC-3, WebM, "
    "Matroska";

// Opens recording with the sound file library, or, for what it cannot read, and for MPEG audio
// (whose reading it stops at its own estimate of the length), with the FFmpeg libraries.
// Throws FileError naming the recording when neither reads it, listing the formats read.
std::unique_ptr<RecordingDecoder> OpenRecording(const ByteSource& recording);

}  // namespace voxmelo
