/*
 * Turns per-frame onset, offset and voicing probabilities into sung notes. A frame counts as an
 * onset only if IsPeak finds it to be the strict local maximum above the onset threshold. From
 * each onset the note runs forward until one of three stops. Its pitch comes from the tracker's
 * MIDI values inside that span. The singer's tuning curve then fixes the semitone and limits how
 * far the reported pitch may stray from it.
 */
#include "musicdata/learned/note_decoder.h"

#include <algorithm>
#include <cmath>

#include "musicdata/precise/pitch_candidates.h"

namespace voxmelo::learned {

namespace {

// Half a semitone, less a margin: a frequency this far from a semitone still rounds to it.
constexpr double kBandSemitones = 0.45;
// A span with fewer frames than this that carry a tracker pitch is dropped, even if it is long
// enough.
constexpr std::size_t kFewestPitchedFrames = 3;

// Whether frame t is the likeliest within radius either side (the first of equals) and at
// least threshold.
bool IsPeak(const std::vector<FrameProbabilities>& frames, std::size_t t, int radius,
            float threshold, float FrameProbabilities::*field) {
    const float value = frames[t].*field;
    if (value < threshold) {
        return false;
    }
    // The window is cut at both ends of the sequence, so the first and last frames are compared
    // with fewer neighbours.
    const std::size_t first = t >= std::size_t(radius) ? t - std::size_t(radius) : 0;
    const std::size_t last = std::min(frames.size() - 1, t + std::size_t(radius));
    for (std::size_t u = first; u <= last; ++u) {
        const float other = frames[u].*field;
        // An equal value earlier in the window disqualifies t, so a plateau gives one peak. With
        // 0.7 at frames 4 and 5, only frame 4 is a peak.
        if (other > value || (u < t && other == value)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<precise::NoteAsSung> DecodeNotes(const std::vector<FrameProbabilities>& frames,
                                             const TrackedSong& song,
                                             const DecoderSettings& settings) {
    // Taking the shorter of the two lengths keeps the loops from reading past either sequence.
    const std::size_t count = std::min(frames.size(), song.Frames());
    std::vector<bool> onset(count);
    for (std::size_t t = 0; t < count; ++t) {
        onset[t] = IsPeak(frames, t, settings.peakRadius, settings.onsetThreshold,
                          &FrameProbabilities::onset);
    }
    std::vector<precise::NoteAsSung> notes;
    std::vector<float> pitches;
    for (std::size_t first = 0; first < count; ++first) {
        if (!onset[first]) {
            continue;
        }
        // end is exclusive. The frame that stops the note is not part of it: a later onset, a
        // frame below voicedThreshold, or an offset peak.
        std::size_t end = first + 1;
        while (end < count && !onset[end] && frames[end].voiced >= settings.voicedThreshold &&
               !IsPeak(frames, end, settings.peakRadius, settings.offsetThreshold,
                       &FrameProbabilities::offset)) {
            ++end;
        }
        if (end - first < std::size_t(settings.shortestFrames)) {
            continue;
        }
        pitches.clear();
        for (std::size_t t = first; t < end; ++t) {
            if (song.track.midi[t] != precise::kUnvoiced) {
                pitches.push_back(song.track.midi[t]);
            }
        }
        if (pitches.size() < kFewestPitchedFrames) {
            continue;
        }
        // For an even count this picks the upper of the two middle values: 60, 61, 62, 63 gives
        // 62.
        const auto middle = pitches.begin() + std::ptrdiff_t(pitches.size() / 2);
        std::nth_element(pitches.begin(), middle, pitches.end());
        const double sung = *middle + settings.pitchOffset;
        // The tuning is read at the note's middle frame.
        const double tuning = song.tuning.At((first + end) / 2) + settings.pitchOffset;
        // Example: sung 60.3 and tuning 0.4 give 59.9, which rounds to semitone 60. The clamp
        // range is then 59.95 to 60.85, so 60.3 stays as it is. Only pitches between 0.45 and 0.5
        // from the semitone are moved.
        const int semitone = int(std::lround(sung - tuning));
        const double midi = std::clamp(sung, semitone + tuning - kBandSemitones,
                                       semitone + tuning + kBandSemitones);
        notes.push_back({double(first) * precise::kFrameSeconds,
                         double(end - first) * precise::kFrameSeconds,
                         440.0 * std::exp2((midi - 69.0) / 12.0), semitone});
    }
    return notes;
}

}  // namespace voxmelo::learned
