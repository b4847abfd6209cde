#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "analysis/learned/spectral_frames.h"
#include "analysis/precise/pitch_candidates.h"
#include "analysis/precise/tuning.h"
#include "analysis/precise/voicing.h"

namespace voxmelo {

class ByteSource;

namespace learned {

// What the note model hears of every frame of the precise analysis (about 10 ms): the mel
// bands, then the tracker's view (loudness, brightness, periodicity, voicing, pitch steps
// back and ahead, distance from the tuned semitone) and the spectral flux. The training
// dump and the transcription both take them from here, so that they are the same numbers.
inline constexpr int kTrackerFeatures = 11;
inline constexpr int kFrameFeatures = kMelBands + kTrackerFeatures;

// The precise front end's result, which the note decoder reads the pitch from.
struct TrackedSong {
    precise::PitchTrack track;
    precise::Tuning tuning;
    std::size_t Frames() const { return track.midi.size(); }
};

using FrameVisitor = std::function<void(std::size_t frame, std::span<const float> features)>;

// The song's 16-bit mono samples from firstByte to endByte: tracks its pitch (noiseLevel is the
// setting, 0 to 100), then streams it again and hands every frame's features to visit, frame
// 0 first.
TrackedSong ExtractFrameFeatures(const ByteSource& song, std::uint64_t firstByte,
                                 std::uint64_t endByte, int noiseLevel, const FrameVisitor& visit,
                                 const std::function<void(double)>& progress = {});

// The tracker's features of one frame (the last kTrackerFeatures), from the pitch frames and
// the decoded track; mel and previousMel give the flux.
void TrackerFeatures(const std::vector<precise::PitchFrame>& frames, const TrackedSong& song,
                     std::size_t frame, std::span<const float, kMelBands> mel,
                     std::span<const float, kMelBands> previousMel, std::span<float> out);

}  // namespace learned
}  // namespace voxmelo
