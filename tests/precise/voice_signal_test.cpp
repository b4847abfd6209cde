/*
 * Checks VoiceSignal, which reads a WAV's bytes between a start and an end offset and gives one
 * float for every four song samples. ReadAll drains it through a buffer of the given size until
 * Read returns 0. The tests cover a tone riding on a constant offset, results that do not depend
 * on the read size, and where reading stops.
 */
#include "analysis/precise/voice_signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "wav_builder.h"
#include "workfiles/byte_source.h"

namespace voxmelo::precise {
namespace {

std::vector<float> ReadAll(const std::vector<std::uint8_t>& wav, std::size_t piece) {
    const MemoryByteSource source(wav);
    VoiceSignal signal(source, 44, wav.size());
    std::vector<float> out;
    std::vector<float> buffer(piece);
    for (std::size_t got; (got = signal.Read(buffer)) > 0;) {
        out.insert(out.end(), buffer.begin(), buffer.begin() + std::ptrdiff_t(got));
    }
    return out;
}

TEST(VoiceSignal, KeepsTheVoiceBandInPlaceAndTakesOutTheOffset) {
    // 1 kHz riding on an offset of 3000, 40000 samples: more than two read blocks.
    std::vector<std::int16_t> samples(40001);
    for (std::size_t n = 0; n < samples.size(); ++n) {
        samples[n] = std::int16_t(3000 + std::lround(8000 * std::sin(2 * std::numbers::pi * 1000.0 *
                                                                     double(n) / kSongRate)));
    }
    const auto out = ReadAll(testing::MonoWavOf(samples), 4096);
    // One output for every four inputs, rounded up: 40001 samples give 10001.
    ASSERT_EQ(out.size(), (samples.size() + 3) / 4);
    double mean = 0.0;
    // The first 2000 and last 100 outputs are left out, and the mean below divides by that same
    // count.
    for (std::size_t k = 2000; k < out.size() - 100; ++k) {
        // Analysis sample k is song sample 4k, with no delay.
        const double expected =
            8000 * std::sin(2 * std::numbers::pi * 1000.0 * 4.0 * double(k) / kSongRate);
        EXPECT_NEAR(out[k], expected, 400.0) << k;
        mean += out[k];
    }
    // A mean near zero shows the 3000 offset was taken out while the 8000 amplitude was kept.
    EXPECT_NEAR(mean / double(out.size() - 2100), 0.0, 20.0);
}

TEST(VoiceSignal, TheSizeOfTheReadsDoesNotMatter) {
    std::vector<std::int16_t> samples(50000);
    for (std::size_t n = 0; n < samples.size(); ++n) {
        samples[n] = std::int16_t((n * 7919) % 20000 - 10000);
    }
    const auto wav = testing::MonoWavOf(samples);
    EXPECT_EQ(ReadAll(wav, 7), ReadAll(wav, 100000));
}

TEST(VoiceSignal, StopsAtTheGivenEndAndAtTheFilesEnd) {
    const auto wav = testing::MonoWavOf(std::vector<std::int16_t>(1000, 100));
    const MemoryByteSource source(wav);
    std::vector<float> buffer(2000);
    // 400 bytes are 200 samples, which give 50 outputs. An end past the file stops at its 1000
    // samples, which give 250.
    EXPECT_EQ(VoiceSignal(source, 44, 44 + 400).Read(buffer), 50u);
    EXPECT_EQ(VoiceSignal(source, 44, UINT64_MAX).Read(buffer), 250u);
    EXPECT_EQ(VoiceSignal(source, 44, 44).Read(buffer), 0u);
}

}  // namespace
}  // namespace voxmelo::precise
