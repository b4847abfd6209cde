/*
 * Streams the filtered voice signal into a sliding buffer and runs the candidate finder on each
 * frame. Frames are one hop apart and padded with silence before the song starts and after it
 * ends. The buffer is trimmed from the front only now and then, and base tracks which analysis
 * sample buffer[0] holds.
 */
#include "musicdata/precise/pitch_frames.h"

#include <algorithm>

#include "musicdata/precise/voice_signal.h"

namespace voxmelo::precise {

std::vector<PitchFrame> FindPitchFrames(VoiceSignal& signal,
                                        const std::function<void(double)>& progress) {
    constexpr std::size_t kReadSamples = 8192;
    PitchCandidateFinder finder;
    std::vector<PitchFrame> frames;
    // buffer[0] is analysis sample base; the first frame starts before the song, in silence.
    std::vector<float> buffer(kFrameCentre, 0.0f);
    std::int64_t base = -kFrameCentre;
    std::int64_t samples = 0;
    bool ended = false;
    int reads = 0;
    for (std::int64_t frame = 0;; ++frame) {
        const std::int64_t start = frame * kHopSamples - kFrameCentre;
        // Reads in 8192-sample chunks until the buffer covers this frame's last sample, or until
        // the signal runs out.
        while (!ended && start + kFrameSamples - base > std::int64_t(buffer.size())) {
            const std::size_t had = buffer.size();
            buffer.resize(had + kReadSamples);
            const std::size_t got = signal.Read(std::span(buffer).subspan(had));
            buffer.resize(had + got);
            samples += std::int64_t(got);
            // A short read means the signal has ended, so there is nothing more to read.
            ended = got < kReadSamples;
            // Progress is reported on every 16th read.
            if (progress && ++reads % 16 == 0) {
                progress(signal.ShareRead());
            }
        }
        // A frame is analysed only if its position lies before the end of the samples read.
        if (frame * kHopSamples >= samples && ended) {
            break;
        }
        const std::int64_t available = std::int64_t(buffer.size()) - (start - base);
        // Near the end, the frame is padded with zeros to full length.
        if (available < kFrameSamples) {
            buffer.resize(buffer.size() + std::size_t(kFrameSamples - available), 0.0f);
        }
        frames.push_back(finder.Analyse(std::span(buffer).subspan(std::size_t(start - base))));
        // Keep only what the next frame still needs.
        const std::int64_t nextStart = start + kHopSamples;
        // Trimming waits until more than 32768 samples lie before the next frame, so the erase
        // runs rarely instead of every hop.
        if (nextStart - base > std::int64_t(4 * kReadSamples)) {
            buffer.erase(buffer.begin(), buffer.begin() + (nextStart - base));
            base = nextStart;
        }
    }
    if (progress) {
        progress(1.0);
    }
    return frames;
}

}  // namespace voxmelo::precise
