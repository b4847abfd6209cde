#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"

namespace voxmelo {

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
};

inline constexpr std::uint32_t kMinimumSongLength = 50000;

SongCheck CheckSong(const ByteSource& file);

// A song the check refused, for a front end to put in its own words.
class SongRefused : public InputError {
  public:
    SongRefused(std::string path, SongCheck::Verdict verdict);
    SongCheck::Verdict verdict() const { return verdict_; }

  private:
    SongCheck::Verdict verdict_;
};

}  // namespace voxmelo
