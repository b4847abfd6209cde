#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

typedef struct sf_private_tag SNDFILE;

namespace voxmelo {

// A recording in any format the sound file library reads (WAV of any rate, sample format and
// channel count, FLAC, Ogg Vorbis, Opus, MP3), read as mono float samples in -1 to 1.
class SoundFileReader {
  public:
    // Throws FileError naming path when it cannot be opened or read as sound.
    explicit SoundFileReader(const std::string& path);
    ~SoundFileReader();
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    // The frames the file declares; a compressed stream may decode slightly more or fewer.
    std::int64_t DeclaredFrames() const { return frames_; }
    // True when every sample is a 16-bit (or narrower) integer at 44.1 kHz in one channel, so
    // that it converts to 16 bits exactly.
    bool IsExactSong() const { return exactSong_; }

    // Fills mono with the next frames, the channels averaged; returns how many (0 at the end).
    // Throws FileError on a read error.
    std::size_t ReadMono(std::span<float> mono);

  private:
    std::string path_;
    SNDFILE* file_ = nullptr;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::int64_t frames_ = 0;
    bool exactSong_ = false;
    std::vector<float> interleaved_;
};

}  // namespace voxmelo
