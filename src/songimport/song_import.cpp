#include "songimport/song_import.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "songimport/song_resampler.h"
#include "songimport/sound_file_reader.h"
#include "songimport/tpdf_dither.h"
#include "workfiles/atomic_file.h"
#include "workfiles/file_error.h"
#include "workfiles/little_endian.h"
#include "workfiles/wav_layout.h"

namespace voxmelo {

namespace {

constexpr int kSongRate = 44100;
constexpr std::size_t kBlockFrames = 65536;
// The display refuses a song file shorter than this.
constexpr std::int64_t kShortestSongBytes = 50000;
// A compressed stream may decode a little more or less than it declares.
constexpr std::int64_t kLengthSlack = kSongRate;

std::string Duration(std::int64_t frames, int rate) {
    const double seconds = static_cast<double>(frames) / rate;
    char text[64];
    if (seconds < 60) {
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    } else {
        const auto minutes = static_cast<long long>(seconds / 60);
        std::snprintf(text, sizeof text, "%lld h %02lld min", minutes / 60, minutes % 60);
    }
    return text;
}

// Writes 16-bit samples up to the promised count, and counts what was offered.
class SongSampleWriter {
  public:
    SongSampleWriter(AtomicFileWriter& out, std::int64_t promised, bool dither)
        : out_(out), promised_(promised), dither_(dither) {}

    void Put(std::span<const float> samples) {
        offered_ += static_cast<std::int64_t>(samples.size());
        const auto room = static_cast<std::size_t>(std::max<std::int64_t>(0, promised_ - written_));
        samples = samples.first(std::min(room, samples.size()));
        integers_.resize(samples.size());
        dither_.Convert(samples, integers_);
        bytes_.resize(2 * samples.size());
        for (std::size_t n = 0; n < samples.size(); ++n) {
            WriteLe16(bytes_.data() + 2 * n, static_cast<std::uint16_t>(integers_[n]));
        }
        out_.Write(bytes_);
        written_ += static_cast<std::int64_t>(samples.size());
    }

    // Silence up to the promised count.
    void Pad() {
        bytes_.assign(2 * kBlockFrames, 0);
        while (written_ < promised_) {
            const auto count = std::min<std::int64_t>(kBlockFrames, promised_ - written_);
            out_.Write(std::span(bytes_).first(2 * static_cast<std::size_t>(count)));
            written_ += count;
        }
    }

    std::int64_t Offered() const { return offered_; }

  private:
    AtomicFileWriter& out_;
    std::int64_t promised_;
    TpdfDither dither_;
    std::int64_t offered_ = 0;
    std::int64_t written_ = 0;
    std::vector<std::int16_t> integers_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace

SongImportResult ImportSong(const std::string& audioPath, const WorkPaths& paths,
                            const std::function<void(double)>& progress) {
    SoundFileReader reader(audioPath);
    SongImportResult result;
    result.sourceRate = reader.SampleRate();
    result.sourceChannels = reader.Channels();
    result.dithered = !reader.IsExactSong();
    const std::int64_t declared = reader.DeclaredFrames();
    if (declared <= 0) {
        throw InputError(audioPath + ": holds no sound");
    }
    // Rounded, as the resampler rounds; in 128 bits, as a declared length may be anything.
    const auto frames = static_cast<std::int64_t>(
        (static_cast<__int128>(declared) * kSongRate + reader.SampleRate() / 2) /
        reader.SampleRate());
    if (static_cast<std::uint64_t>(2 * frames) > kMaxStereoDataBytes) {
        throw InputError(audioPath + ": lasts " + Duration(declared, reader.SampleRate()) +
                         ", longer than a 44.1 kHz 16-bit WAV file can hold (" +
                         Duration(kMaxStereoDataBytes / 2, kSongRate) + ")");
    }
    if (static_cast<std::int64_t>(kStereoHeaderBytes) + 2 * frames < kShortestSongBytes) {
        throw InputError(audioPath + ": lasts " + Duration(declared, reader.SampleRate()) +
                         ", too short for a song (at least " +
                         Duration((kShortestSongBytes - 43) / 2, kSongRate) + ")");
    }

    AtomicFileWriter out(paths.songPath);
    out.Write(MakeMonoHeader(static_cast<std::uint32_t>(2 * frames)));
    SongSampleWriter samples(out, frames, result.dithered);
    std::optional<SongResampler> resampler;
    if (reader.SampleRate() != kSongRate) {
        resampler.emplace(reader.SampleRate(), kSongRate);
    }
    std::vector<float> block(kBlockFrames);
    std::vector<float> resampled;
    std::int64_t read = 0;
    for (std::size_t got; (got = reader.ReadMono(block)) > 0;) {
        read += static_cast<std::int64_t>(got);
        const std::span<const float> input = std::span(block).first(got);
        if (resampler) {
            resampled.clear();
            resampler->Process(input, resampled);
            samples.Put(resampled);
        } else {
            samples.Put(input);
        }
        if (progress) {
            progress(std::min(1.0, static_cast<double>(read) / static_cast<double>(declared)));
        }
    }
    if (resampler) {
        resampled.clear();
        resampler->Process({}, resampled);
        samples.Put(resampled);
    }
    if (read == 0) {
        throw InputError(audioPath + ": holds no sound");
    }
    if (std::abs(samples.Offered() - frames) > kLengthSlack) {
        throw InputError(audioPath + ": declares " + Duration(declared, reader.SampleRate()) +
                         " but holds " + Duration(read, reader.SampleRate()) + " of sound");
    }
    samples.Pad();
    out.Commit();
    result.frames = frames;
    return result;
}

}  // namespace voxmelo
