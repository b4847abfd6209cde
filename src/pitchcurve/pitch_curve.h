#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "workfiles/song_rate.h"

namespace voxmelo {

class ByteSource;

// The pitch the precise analysis hears, frame by frame, for drawing under the notes: only the
// voiced frames, with the singer's tuning taken out so that a steady note lies on its row.
struct PitchPoint {
    std::uint32_t frame = 0;  // at frame * PitchCurve::kSongSamplesPerFrame song samples
    float midi = 0.0f;        // semitones, A4 = 69, not rounded
};

struct PitchCurve {
    static constexpr int kSongSamplesPerFrame = 440;  // 10 ms at 44.1 kHz
    std::vector<PitchPoint> points;                   // ascending frames

    static double SecondsOfFrame(std::uint32_t frame) {
        return double(frame) * kSongSamplesPerFrame / kSongRate;
    }
};

// Thrown through ComputePitchCurve by a progress callback that wants the work to stop.
struct PitchCurveCancelled {};

// The curve of the 16-bit mono samples from firstByte to endByte, with the voicing gate of the
// noise level setting (0 to 100). progress receives the share done and may throw. Throws
// FileError when the song cannot be read.
PitchCurve ComputePitchCurve(const ByteSource& song, std::uint64_t firstByte, std::uint64_t endByte,
                             int noiseLevel, const std::function<void(double)>& progress = {});

}  // namespace voxmelo
