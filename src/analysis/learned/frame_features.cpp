/*
 * Computes a feature vector for each pitch frame of a stretch of the song's bytes. The pitch
 * frames are found first, then decoded into a pitch track with a noise-level gate and a tuning
 * estimate. A second read of the same samples gives a mel spectrum per frame window. The mel bands
 * fill the front of each vector, and TrackerFeatures writes eleven values after them. The visitor
 * receives each vector in frame order. Progress runs to 0.8 while frames are found and over the
 * last 0.2 during the feature pass.
 */
#include "analysis/learned/frame_features.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "analysis/precise/pitch_frames.h"
#include "analysis/precise/voice_signal.h"

namespace voxmelo::learned {

namespace {

constexpr float kLowestDb = -150.0f;
constexpr float kLargestStep = 3.0f;

// Gives the pitch change in semitones from `from` to `to`, clamped to ±3. It gives 0 when either
// frame lies outside the track or is unvoiced. Example: 60.0 to 64.5 gives 3.
float PitchStep(const precise::PitchTrack& track, std::ptrdiff_t from, std::ptrdiff_t to) {
    const auto frames = std::ptrdiff_t(track.midi.size());
    if (from < 0 || to < 0 || from >= frames || to >= frames) {
        return 0.0f;
    }
    const float a = track.midi[std::size_t(from)];
    const float b = track.midi[std::size_t(to)];
    if (a == precise::kUnvoiced || b == precise::kUnvoiced) {
        return 0.0f;
    }
    return std::clamp(b - a, -kLargestStep, kLargestStep);
}

}  // namespace

void TrackerFeatures(const std::vector<precise::PitchFrame>& frames, const TrackedSong& song,
                     std::size_t frame, std::span<const float, kMelBands> mel,
                     std::span<const float, kMelBands> previousMel, std::span<float> out) {
    const precise::PitchFrame& f = frames[frame];
    const float midi = song.track.midi[frame];
    const bool voiced = midi != precise::kUnvoiced;
    const auto t = std::ptrdiff_t(frame);
    // Levels are floored at -150 dB and divided by ten, so anything quieter becomes -15.
    out[0] = std::max(f.loudnessDb, kLowestDb) / 10.0f;
    out[1] = std::max(f.brightnessDb, kLowestDb) / 10.0f;
    out[2] = f.count > 0 ? f.candidates[0].probability : 0.0f;
    out[3] = float(f.count) / float(precise::kMaxCandidates);
    out[4] = voiced ? 1.0f : 0.0f;
    out[5] = PitchStep(song.track, t - 1, t);
    out[6] = PitchStep(song.track, t, t + 1);
    out[7] = PitchStep(song.track, t - 3, t);
    out[8] = PitchStep(song.track, t, t + 3);
    if (voiced) {
        // Removes the tuning offset and keeps the distance to the nearest semitone. Example: 60.3
        // with tuning 0.1 gives 60.2, so out[9] is 0.2.
        const float tuned = midi - song.tuning.At(frame);
        out[9] = tuned - std::round(tuned);
    } else {
        out[9] = 0.0f;
    }
    // Sums the rises in each band since the previous frame. The first frame compares against the
    // log10(1e-12) floor set before the loop.
    float flux = 0.0f;
    for (std::size_t b = 0; b < std::size_t(kMelBands); ++b) {
        flux += std::max(0.0f, mel[b] - previousMel[b]);
    }
    out[10] = flux / 10.0f;
}

TrackedSong ExtractFrameFeatures(const ByteSource& song, std::uint64_t firstByte,
                                 std::uint64_t endByte, int noiseLevel, const FrameVisitor& visit,
                                 const std::function<void(double)>& progress) {
    std::vector<precise::PitchFrame> frames;
    {
        precise::VoiceSignal signal(song, firstByte, endByte);
        frames = precise::FindPitchFrames(signal, [&](double share) {
            if (progress) {
                progress(0.8 * share);
            }
        });
    }
    TrackedSong tracked;
    tracked.track = precise::DecodePitchTrack(frames, precise::GateFor(frames, noiseLevel));
    tracked.tuning = precise::EstimateTuning(tracked.track);

    // The same samples again, for the spectrum of each frame's window.
    constexpr std::int64_t kHalf = kWindowSamples / 2;
    constexpr std::size_t kReadSamples = 8192;
    precise::VoiceSignal signal(song, firstByte, endByte);
    MelSpectrum spectrum;
    // base starts at -kHalf and the buffer holds kHalf zeros, so frame 0's window starts kHalf
    // samples before the first sample, padded with silence.
    std::vector<float> buffer(std::size_t(kHalf), 0.0f);  // buffer[0] is sample base
    std::int64_t base = -kHalf;
    bool ended = false;
    std::array<float, kMelBands> mel{};
    std::array<float, kMelBands> previousMel{};
    previousMel.fill(std::log10(1e-12f));
    std::vector<float> features(static_cast<std::size_t>(kFrameFeatures));
    for (std::size_t frame = 0; frame < frames.size(); ++frame) {
        const std::int64_t start = std::int64_t(frame) * precise::kHopSamples - kHalf;
        // Grows the buffer in 8192-sample reads until it reaches the window's end. After a short
        // read, every later sample is zero.
        while (start + kWindowSamples - base > std::int64_t(buffer.size())) {
            const std::size_t had = buffer.size();
            buffer.resize(had + kReadSamples, 0.0f);
            const std::size_t got =
                ended ? 0 : signal.Read(std::span(buffer).subspan(had, kReadSamples));
            ended = ended || got < kReadSamples;
            std::fill(buffer.begin() + std::ptrdiff_t(had + got), buffer.end(), 0.0f);
        }
        spectrum.Analyse(std::span(buffer).subspan(std::size_t(start - base), kWindowSamples), mel);
        std::copy(mel.begin(), mel.end(), features.begin());
        TrackerFeatures(frames, tracked, frame, mel, previousMel,
                        std::span(features).subspan(kMelBands));
        visit(frame, features);
        previousMel = mel;
        const std::int64_t nextStart = start + precise::kHopSamples;
        // Drops the samples before the next window's start once more than 32768 of them are held,
        // which keeps the buffer from growing with the song.
        if (nextStart - base > std::int64_t(4 * kReadSamples)) {
            buffer.erase(buffer.begin(), buffer.begin() + (nextStart - base));
            base = nextStart;
        }
        if (progress && frame % 4096 == 0) {
            progress(0.8 + 0.2 * double(frame) / double(frames.size()));
        }
    }
    if (progress) {
        progress(1.0);
    }
    return tracked;
}

}  // namespace voxmelo::learned
