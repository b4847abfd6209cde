// A singer for the recording tests: hears the click on a monitor source and sings a song (a
// 16-bit mono 44.1 kHz WAV) into a sink, its first sample on the first bar after the count-in,
// as one hearing the click would.
//   recording_singer CLICK_SOURCE MIC_SINK SONG.wav TEMPO BEATS_PER_BAR COUNT_IN_BARS
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "recording/pulse/pulse_duplex.h"
#include "workfiles/byte_source.h"
#include "workfiles/sample_data.h"

int main(int argc, char** argv) {
    using namespace voxmelo;
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s CLICK_SOURCE MIC_SINK SONG.wav TEMPO BEATS COUNT_IN\n",
                     argv[0]);
        return 2;
    }
    const FileByteSource file(argv[3]);
    const SampleData data = LocateSampleData(file);
    std::vector<std::uint8_t> bytes(data.bytes);
    file.ReadAt(data.offset, bytes);
    std::vector<float> song(bytes.size() / 2);
    for (std::size_t i = 0; i < song.size(); ++i) {
        song[i] = float(std::int16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8))) / 32768.0f;
    }
    const double barSeconds = std::atof(argv[5]) * 60.0 / std::atof(argv[4]);
    const auto lead = std::int64_t(std::llround(std::atoi(argv[6]) * barSeconds * 44100));
    recording::PulseDuplex duplex{std::string(argv[1]), std::string(argv[2]), true};
    constexpr std::size_t kBlock = 441;
    std::vector<float> heard(kBlock);
    std::vector<float> voice(kBlock);
    std::int64_t at = 0;
    std::optional<std::int64_t> start;  // where the song starts, in samples heard
    // Ends a second after the song, or after a minute without a click.
    while (start ? at < *start + std::int64_t(song.size()) + 44100 : at < 60 * 44100) {
        duplex.Read(heard);
        for (std::size_t i = 0; i < kBlock && !start; ++i) {
            if (std::fabs(heard[i]) > 0.05f) {
                start = at + std::int64_t(i) + lead;
            }
        }
        for (std::size_t i = 0; i < kBlock; ++i) {
            const std::int64_t index = start ? at + std::int64_t(i) - *start : -1;
            voice[i] =
                index >= 0 && index < std::int64_t(song.size()) ? song[std::size_t(index)] : 0.0f;
        }
        duplex.Write(voice);
        at += std::int64_t(kBlock);
    }
    return start ? 0 : 1;
}
