#include "songimport/song_conversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "songimport/recording_decoder.h"
#include "songimport/song_resampler.h"
#include "songimport/tpdf_dither.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/little_endian.h"
#include "workfiles/song_rate.h"
#include "workfiles/wav_layout.h"

namespace voxmelo {

namespace {

constexpr std::size_t kBlockFrames = 65536;
constexpr std::int64_t kShortestSongBytes = 50000;
// The lowest rate in use for speech; below it a singer's upper notes are lost, and a rate of a
// few hertz would be resampled for minutes into mostly filter ringing.
constexpr int kLowestRecordingRate = 8000;
// A stated length this much longer than the sound held means the file was cut short;
// lossy decoders add or drop a few milliseconds at the ends.
constexpr double kCutShortSeconds = 0.1;
// After lowering, the loudest sample lies a step below full scale, so that the dither's
// step either way never clips.
constexpr double kLoweredPeak = 32766.0 / 32768.0;

std::string Duration(std::int64_t frames, int rate) {
    const double seconds = static_cast<double>(frames) / rate;
    char text[64];
    if (seconds < 60) {
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    } else if (seconds < 3600) {
        std::snprintf(text, sizeof text, "%d min %04.1f s", static_cast<int>(seconds / 60),
                      std::fmod(seconds, 60.0));
    } else {
        const auto whole = static_cast<long long>(seconds);
        std::snprintf(text, sizeof text, "%lld h %02lld min %02lld s", whole / 3600,
                      whole / 60 % 60, whole % 60);
    }
    return text;
}

// Below half the step of a 16-bit sample, a recording holds nothing the song can keep.
constexpr float kSilentPeak = 0.5f / 32768;

std::string TooLong(const std::string& name) {
    return name + ": longer than creation can use (at most " +
           Duration(LongestSongFrames(), kSongRate) +
           ": the practice mix, two channels of the song, must fit a WAV file); cut it into "
           "parts";
}

// One pass over the recording: decoded, resampled, scaled by gain, converted to 16 bits and
// written after the header. Measures the peak before the gain.
struct Pass {
    std::int64_t read = 0;     // frames decoded, at the recording's rate
    std::int64_t written = 0;  // frames written, at 44.1 kHz
    float peak = 0;
    bool broken = false;
};

Pass RunPass(RecordingDecoder& decoder, const std::string& name, SongOutput& out, double gain,
             bool dither, const std::function<void(double)>& progress) {
    Pass pass;
    std::optional<SongResampler> resampler;
    if (decoder.SampleRate() != kSongRate) {
        resampler.emplace(decoder.SampleRate(), kSongRate);
    }
    TpdfDither converter(dither);
    // Blocks of about kBlockFrames after resampling: a low rate would otherwise resample one
    // block into hundreds of megabytes.
    std::vector<float> block(static_cast<std::size_t>(std::clamp<std::int64_t>(
        std::int64_t{kBlockFrames} * decoder.SampleRate() / kSongRate, 1024, kBlockFrames)));
    std::vector<float> resampled;
    std::vector<std::int16_t> integers;
    std::vector<std::uint8_t> bytes;
    const std::int64_t longest = LongestSongFrames();
    const auto put = [&](std::span<float> samples) {
        if (pass.written + static_cast<std::int64_t>(samples.size()) > longest) {
            throw InputError(TooLong(name));
        }
        for (float& sample : samples) {
            if (!std::isfinite(sample)) {
                throw InputError(name +
                                 ": holds samples that are no numbers (infinite or NaN), "
                                 "so it is damaged; export the recording again");
            }
            pass.peak = std::max(pass.peak, std::abs(sample));
            if (gain != 1.0) {
                sample = static_cast<float>(sample * gain);
            }
        }
        integers.resize(samples.size());
        converter.Convert(samples, integers);
        bytes.resize(2 * samples.size());
        for (std::size_t n = 0; n < samples.size(); ++n) {
            WriteLe16(bytes.data() + 2 * n, static_cast<std::uint16_t>(integers[n]));
        }
        out.WriteAt(kPcmHeaderBytes + 2 * static_cast<std::uint64_t>(pass.written), bytes);
        pass.written += static_cast<std::int64_t>(samples.size());
    };
    const std::int64_t stated = decoder.StatedFrames();
    for (std::size_t got; (got = decoder.ReadMono(block)) > 0;) {
        pass.read += static_cast<std::int64_t>(got);
        const std::span<float> input = std::span(block).first(got);
        if (resampler) {
            resampled.clear();
            resampler->Process(input, resampled);
            put(resampled);
        } else {
            put(input);
        }
        if (progress && stated > 0) {
            progress(std::min(1.0, static_cast<double>(pass.read) / static_cast<double>(stated)));
        }
    }
    if (resampler) {
        resampled.clear();
        resampler->Process({}, resampled);
        // The song lasts as long as the sound, rounded to a sample: the filter's tail is cut
        // there, or made up with silence.
        const auto expected = static_cast<std::int64_t>(
            (static_cast<__int128>(pass.read) * kSongRate + decoder.SampleRate() / 2) /
            decoder.SampleRate());
        resampled.resize(
            static_cast<std::size_t>(std::max<std::int64_t>(0, expected - pass.written)));
        put(resampled);
    }
    pass.broken = decoder.Broken();
    return pass;
}

}  // namespace

std::int64_t LongestSongFrames() {
    return static_cast<std::int64_t>(kMaxStereoDataBytes / 4);
}

std::int64_t ShortestSongFrames() {
    return (kShortestSongBytes - static_cast<std::int64_t>(kPcmHeaderBytes) + 1) / 2;
}

SongConversion ConvertToSong(const ByteSource& recording, SongOutput& out,
                             const std::function<void(double)>& progress) {
    const std::string name = recording.Name();
    std::unique_ptr<RecordingDecoder> decoder = OpenRecording(recording);
    SongConversion result;
    result.sourceRate = decoder->SampleRate();
    result.sourceChannels = decoder->Channels();
    result.dithered = !decoder->IsExactSong();
    const int rate = decoder->SampleRate();
    if (rate < kLowestRecordingRate) {
        throw FileError(name, "its sample rate, " + std::to_string(rate) +
                                  " Hz, is too low for singing: record at " +
                                  std::to_string(kLowestRecordingRate) + " Hz or more");
    }
    const std::int64_t stated = decoder->StatedFrames();
    const bool statedExactly = decoder->StatedLengthKind() == StatedLength::kExact;
    if (statedExactly && static_cast<__int128>(stated) * kSongRate >
                             static_cast<__int128>(LongestSongFrames()) * rate) {
        throw InputError(TooLong(name));
    }

    out.WriteAt(0, std::array<std::uint8_t, kPcmHeaderBytes>{});
    Pass pass = RunPass(*decoder, name, out, 1.0, result.dithered, progress);
    if (pass.read == 0) {
        throw InputError(name + ": holds no sound");
    }
    if (pass.written < ShortestSongFrames()) {
        throw InputError(name + ": lasts " + Duration(pass.read, rate) +
                         ", too short for a song (at least " +
                         Duration(ShortestSongFrames(), kSongRate) + ")");
    }
    if (pass.peak > 1.0f) {
        // The peak is known only at the end: the recording is decoded again at a lower level.
        const double gain = kLoweredPeak / pass.peak;
        result.loweredDb = -20 * std::log10(gain);
        decoder = OpenRecording(recording);
        const Pass lowered = RunPass(*decoder, name, out, gain, result.dithered, progress);
        if (lowered.written != pass.written) {
            throw std::runtime_error(name + ": decoded to a different length the second time");
        }
        char text[160];
        std::snprintf(text, sizeof text,
                      ": peaks %.2f dB above full scale; lowered by %.2f dB so that nothing "
                      "is clipped",
                      20 * std::log10(pass.peak), result.loweredDb);
        result.notices.push_back(name + text);
    }
    if (pass.peak < kSilentPeak) {
        result.notices.push_back(name +
                                 ": is silent: no sample rises above the quietest a 16-bit song "
                                 "holds (a stereo take whose channels cancel is silent once "
                                 "mixed to mono); nothing will be heard or found in the song");
    }
    const bool shortOfStated =
        statedExactly && static_cast<double>(stated - pass.read) > kCutShortSeconds * rate;
    if (shortOfStated || pass.broken) {
        result.cutShort = true;
        result.notices.push_back(name + ": incomplete (cut short or damaged): " +
                                 (shortOfStated
                                      ? "it states " + Duration(stated, rate) + " but holds "
                                      : "its sound breaks off after ") +
                                 Duration(pass.read, rate) + "; the song is what it holds");
    }
    out.WriteAt(0, MakeMonoHeader(static_cast<std::uint32_t>(2 * pass.written)));
    result.frames = pass.written;
    return result;
}

}  // namespace voxmelo
