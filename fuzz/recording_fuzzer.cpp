// The recording decoders (the sound file library first, FFmpeg's for the rest) and the
// conversion to a song: any bytes give a song whose header states its samples, or a refusal
// naming the recording.
#include <algorithm>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "songimport/song_conversion.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/little_endian.h"

using namespace voxmelo;

namespace {

// A few bytes can state a low rate that resamples to minutes of song; past this much the
// input has shown what it can, and the run stops to keep the fuzzer fast.
constexpr std::size_t kEnoughSongBytes = 4'000'000;
struct EnoughSong {};

class MemorySongOutput final : public SongOutput {
  public:
    void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        if (offset + bytes.size() > kEnoughSongBytes) {
            throw EnoughSong{};
        }
        if (bytes_.size() < offset + bytes.size()) {
            bytes_.resize(offset + bytes.size());
        }
        std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    std::vector<std::uint8_t> bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MemoryByteSource source(std::span(data, size), "fuzz.wav");
    MemorySongOutput out;
    try {
        const SongConversion song = ConvertToSong(source, out);
        FUZZ_CHECK(song.frames >= ShortestSongFrames() && song.frames <= LongestSongFrames());
        FUZZ_CHECK(out.bytes_.size() == 44 + 2 * static_cast<std::size_t>(song.frames));
        FUZZ_CHECK(ReadLe32(out.bytes_.data() + 40) == 2 * song.frames);
        FUZZ_CHECK(std::memcmp(out.bytes_.data(), "RIFF", 4) == 0);
    } catch (const FileError& error) {
        FUZZ_CHECK(error.path() == "fuzz.wav");
    } catch (const InputError& error) {
        FUZZ_CHECK(std::string(error.what()).starts_with("fuzz.wav: "));
    } catch (const EnoughSong&) {
    }
    return 0;
}
