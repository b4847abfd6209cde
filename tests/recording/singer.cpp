// A singer for the recording tests: hears the click on a monitor source and sings a song (a
// 16-bit mono 44.1 kHz WAV) into a sink, its first sample on the first bar after the count-in:
//   recording_singer CLICK_SOURCE MIC_SINK SONG.wav TEMPO BEATS_PER_BAR COUNT_IN_BARS READY
// or echoes what it hears for a while, as a microphone near the speaker does when the delay is
// measured:
//   recording_singer CLICK_SOURCE MIC_SINK --echo SECONDS READY
// Its voice lies as far behind what it hears as the echo does, so a measured delay covers the
// singer too. READY is created once it listens: clicks played before would go unheard.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "recording/pulse/pulse_duplex.h"
#include "workfiles/byte_source.h"
#include "workfiles/sample_data.h"

namespace {

using namespace voxmelo;

constexpr int kRate = 44100;
constexpr std::size_t kBlock = 441;

std::vector<float> SongOf(const char* path) {
    const FileByteSource file(path);
    const SampleData data = LocateSampleData(file);
    std::vector<std::uint8_t> bytes(data.bytes);
    file.ReadAt(data.offset, bytes);
    std::vector<float> song(bytes.size() / 2);
    for (std::size_t i = 0; i < song.size(); ++i) {
        song[i] = float(std::int16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8))) / 32768.0f;
    }
    return song;
}

// Hears and answers block by block. The output is filled ahead once so that it never runs dry:
// a voice written into a dry output would be cut, and the echo's delay would change.
class Singer {
  public:
    Singer(const char* clickSource, const char* micSink, const char* ready)
        : duplex_{std::string(clickSource), std::string(micSink), true} {
        duplex_.Write(std::vector<float>(std::size_t(0.2 * kRate)));
        Hear();
        std::ofstream{ready};
    }

    const std::vector<float>& Hear() {
        duplex_.Read(heard_);
        heard_at_ += std::int64_t(kBlock);
        return heard_;
    }
    void Sing(const std::vector<float>& voice) { duplex_.Write(voice); }
    // Frames heard before the block Hear returned last.
    std::int64_t heardAt() const { return heard_at_ - std::int64_t(kBlock); }

  private:
    recording::PulseDuplex duplex_;
    std::vector<float> heard_ = std::vector<float>(kBlock);
    std::int64_t heard_at_ = 0;
};

int Echo(Singer& singer, double seconds) {
    while (singer.heardAt() < std::int64_t(seconds * kRate)) {
        singer.Sing(singer.Hear());
    }
    return 0;
}

int SingToTheClick(Singer& singer, const std::vector<float>& song, std::int64_t lead) {
    std::vector<float> voice(kBlock);
    std::optional<std::int64_t> start;  // where the song starts, in frames heard
    // Ends a second after the song, or after a minute without a click.
    while (start ? singer.heardAt() < *start + std::int64_t(song.size()) + kRate
                 : singer.heardAt() < 60 * kRate) {
        const std::vector<float>& heard = singer.Hear();
        const std::int64_t at = singer.heardAt();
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
        singer.Sing(voice);
    }
    return start ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::string(argv[3]) == "--echo") {
        Singer singer(argv[1], argv[2], argv[5]);
        return Echo(singer, std::atof(argv[4]));
    }
    if (argc != 8) {
        std::fprintf(stderr,
                     "usage: %s CLICK_SOURCE MIC_SINK SONG.wav TEMPO BEATS COUNT_IN READY\n"
                     "       %s CLICK_SOURCE MIC_SINK --echo SECONDS READY\n",
                     argv[0], argv[0]);
        return 2;
    }
    const std::vector<float> song = SongOf(argv[3]);
    const double barSeconds = std::atof(argv[5]) * 60.0 / std::atof(argv[4]);
    const auto lead = std::int64_t(std::llround(std::atoi(argv[6]) * barSeconds * kRate));
    Singer singer(argv[1], argv[2], argv[7]);
    return SingToTheClick(singer, song, lead);
}
