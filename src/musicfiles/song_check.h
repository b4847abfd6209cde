#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"

namespace voxmelo {

// What a song's "fmt " chunk states, for telling the singer what a refused song is.
struct SongFormat {
    std::uint16_t formatTag = 0;  // 1: integer PCM, 3: floating point
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
};

// The display command's test of the song: the RIFF length and the format bytes of a
// canonical 44-byte PCM header, and where the sample data begins.
struct SongCheck {
    enum class Verdict { kAccepted, kTooShort, kWrongFormat };
    Verdict verdict = Verdict::kTooShort;
    // RIFF chunk size + 8, as the header states it (not the size on disk); 0xFFFFFFFF for the
    // few sizes whose sum does not fit.
    std::uint32_t length = 0;
    // Where the samples begin (sample_data.h); nothing when the file holds none.
    std::optional<std::uint32_t> dataOffset;
    // The format bytes the check read, when its "fmt " chunk is where a canonical header has it.
    std::optional<SongFormat> format;
};

inline constexpr std::uint32_t kMinimumSongLength = 50000;

SongCheck CheckSong(const ByteSource& file);

// A song the check refused, for a front end to put in its own words.
class SongRefused : public InputError {
  public:
    SongRefused(std::string path, const SongCheck& check);
    SongCheck::Verdict verdict() const { return check_.verdict; }
    const SongCheck& check() const { return check_; }

  private:
    SongCheck check_;
};

}  // namespace voxmelo
