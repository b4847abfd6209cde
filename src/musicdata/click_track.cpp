/*
 * Writes a stereo practice mix as a WAV file: the song on the left and a click on the right from
 * each tap's frame. The header is sized to twice the song's sample bytes. The song is then read in
 * 64 KiB blocks, each interleaved into a 128 KiB block of four-byte frames. The tap index, the
 * armed flag and the click position carry across blocks, so a click can run over a block boundary.
 */
#include "musicdata/click_track.h"

#include <array>
#include <cmath>
#include <vector>

#include "workfiles/byte_sink.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/little_endian.h"
#include "workfiles/wav_layout.h"

namespace voxmelo {

namespace {

constexpr std::size_t kSongBlockBytes = 65536;
constexpr std::size_t kMixBlockBytes = 2 * kSongBlockBytes;
constexpr std::size_t kFramesPerBlock = kSongBlockBytes / 2;
constexpr int kClickBytesPlayed = 32768;

// Frame at which each entry's click starts: milliseconds x 44.1 minus the timing shift,
// truncated. Far-off values are clamped; no frame can reach them anyway.
std::array<std::int64_t, kBeatEntries> ClickFrames(const BeatTable& beats, int clickTiming) {
    std::array<std::int64_t, kBeatEntries> frames{};
    for (int k = 0; k < kBeatEntries; ++k) {
        // For example, a tap at 1000 ms with timing 0 starts at frame 44100; timing 10 moves it
        // 1200 frames earlier.
        const double position = beats[k] * 44.1 - clickTiming * 120.0;
        frames[k] = static_cast<std::int64_t>(std::trunc(std::clamp(position, -4.0e15, 4.0e15)));
    }
    return frames;
}

}  // namespace

std::uint64_t MixDataBytes(const ByteSource& song, const SampleData& data) {
    // Each two-byte mono sample becomes a four-byte stereo frame, doubling the size.
    const std::uint64_t bytes = 2 * data.bytes;
    if (bytes > kMaxStereoDataBytes) {
        throw InputError(song.Name(), "holds " + std::to_string(data.bytes) +
                                          " bytes of samples; a stereo mix of them would not "
                                          "fit a WAV file");
    }
    return bytes;
}

void WriteClickTrack(const ByteSource& song, const SampleData& data, const ClickTrackInput& input,
                     ByteSink& out, const std::function<void(double)>& progress) {
    const std::uint64_t mixBytes = MixDataBytes(song, data);
    out.Write(MakeStereoHeader(static_cast<std::uint32_t>(mixBytes)));

    const auto clickFrames = ClickFrames(*input.beats, input.clickTiming);
    const ClickSample& click = *input.click;
    std::vector<std::uint8_t> songBlock(kSongBlockBytes);
    std::vector<std::uint8_t> mixBlock(kMixBlockBytes);
    // One more block follows the full ones. For example, 300000 mix bytes give 2 full blocks and a
    // last block writing 37856 bytes; an exact multiple leaves a last block of 0 bytes.
    const std::uint64_t fullBlocks = mixBytes / kMixBlockBytes;
    // startSample skips two bytes per sample at the front of the data.
    const std::uint64_t firstByte = data.offset + 2 * static_cast<std::uint64_t>(input.startSample);

    std::int64_t frame = 0;
    // Entry 0 is not a tap, so clicks begin with entry 1, and taps are taken in order.
    int tap = 1;
    bool armed = false;
    int clickByte = 0;
    for (std::uint64_t block = 0; block <= fullBlocks; ++block) {
        song.ReadZeroFilled(firstByte + kSongBlockBytes * block, songBlock);
        const bool last = block == fullBlocks;
        for (std::size_t i = 0; i < kFramesPerBlock; ++i) {
            std::uint8_t* f = mixBlock.data() + 4 * i;
            f[0] = songBlock[2 * i];
            f[1] = songBlock[2 * i + 1];
            f[2] = 0;
            f[3] = 0;
            // The final block carries no click.
            if (last) {
                continue;
            }
            // A tap fires only when the frame equals its click frame exactly. A tap arriving while
            // a click still plays leaves it running rather than restarting it.
            if (tap < kBeatEntries && clickFrames[tap] == frame) {
                ++tap;
                armed = true;
            }
            // A click plays 32768 bytes, 16384 samples, taken two bytes per frame from the click
            // sound.
            if (armed && clickByte < kClickBytesPlayed) {
                f[2] = click[clickByte];
                f[3] = click[clickByte + 1];
                clickByte += 2;
            } else {
                // The frame after a click ends, or any frame with no click, gets silence on the
                // right and resets the click to its start.
                armed = false;
                clickByte = 0;
            }
            ++frame;
        }
        out.Write(std::span(mixBlock).first(last ? mixBytes % kMixBlockBytes : kMixBlockBytes));
        if (progress) {
            progress(double(block + 1) / double(fullBlocks + 1));
        }
    }
}

}  // namespace voxmelo
