/*
 * Turns frame probabilities into notes as frames stream in. Each pushed frame is held, and is
 * decided only once peakRadius later frames have arrived, so its peak test sees both sides.
 * Deciding may close the open note and open another. A closed note is emitted only if it is long
 * enough and has enough pitched frames. Held frames that neither the peak test nor the open note
 * can reach are erased in blocks.
 */
#include "analysis/learned/note_decoder.h"

#include <algorithm>
#include <cmath>

#include "analysis/precise/pitch_candidates.h"

namespace voxmelo::learned {

namespace {

// Half a semitone, less a margin: a frequency this far from a semitone still rounds to it.
constexpr double kBandSemitones = 0.45;
// Fewer pitched frames than this give no median, and the note is dropped.
constexpr std::size_t kFewestPitchedFrames = 3;
// Decided frames gathered before the ones no longer looked at are dropped.
constexpr std::size_t kDropFrames = 4096;

}  // namespace

NoteDecoder::NoteDecoder(const DecoderSettings& settings) : settings_(settings) {}

std::size_t NoteDecoder::LagFrames() const {
    return std::size_t(settings_.peakRadius);
}

// Ties go to the earliest frame: with radius 3 and onset 0.7 at frames 10 and 11, frame 10 is the
// peak and 11 is not.
bool NoteDecoder::IsPeak(std::size_t t, float threshold, float FrameProbabilities::*field) const {
    // The likeliest within the radius either side (the first of equals), and at least threshold.
    const float value = At(t).p.*field;
    if (value < threshold) {
        return false;
    }
    const auto radius = std::size_t(settings_.peakRadius);
    const std::size_t first = t >= radius ? t - radius : 0;
    // Near the end, when called from Finish, only the frames pushed so far count as neighbours.
    const std::size_t last = std::min(pushed_ - 1, t + radius);
    for (std::size_t u = first; u <= last; ++u) {
        const float other = At(u).p.*field;
        if (other > value || (u < t && other == value)) {
            return false;
        }
    }
    return true;
}

void NoteDecoder::Push(const FrameProbabilities& frame, float midi, float tuning,
                       std::vector<precise::NoteAsSung>& out) {
    held_.push_back({frame, midi, tuning});
    ++pushed_;
    while (decided_ + LagFrames() < pushed_) {
        Decide(decided_++, out);
    }
    // Kept: the open note's frames and the radius before the next frame to decide.
    const auto radius = std::size_t(settings_.peakRadius);
    // The peak test for the next frame looks back radius frames, and an open note still needs its
    // frames from first_ on for the median and the midpoint tuning.
    std::size_t keep = decided_ >= radius ? decided_ - radius : 0;
    if (open_) {
        keep = std::min(keep, first_);
    }
    // Erasing only once kDropFrames spare frames have piled up keeps the cost of erasing low; At
    // stays right because base_ moves with the erase.
    if (keep >= base_ + kDropFrames) {
        held_.erase(held_.begin(), held_.begin() + std::ptrdiff_t(keep - base_));
        base_ = keep;
    }
}

void NoteDecoder::Finish(std::vector<precise::NoteAsSung>& out) {
    while (decided_ < pushed_) {
        Decide(decided_++, out);
    }
    if (open_) {
        Close(pushed_, out);
    }
}

void NoteDecoder::Decide(std::size_t t, std::vector<precise::NoteAsSung>& out) {
    const bool onset = IsPeak(t, settings_.onsetThreshold, &FrameProbabilities::onset);
    // Closing comes first, so an onset peak inside a note ends that note at t, and the new note
    // starts at the same frame.
    if (open_ && (onset || At(t).p.voiced < settings_.voicedThreshold ||
                  IsPeak(t, settings_.offsetThreshold, &FrameProbabilities::offset))) {
        Close(t, out);
    }
    if (onset) {
        open_ = true;
        first_ = t;
    }
}

void NoteDecoder::Close(std::size_t end, std::vector<precise::NoteAsSung>& out) {
    open_ = false;
    const std::size_t first = first_;
    // With shortestFrames 5, a note from frame 100 to end 104 spans 4 frames and is dropped.
    if (end - first < std::size_t(settings_.shortestFrames)) {
        return;
    }
    Emit(first, end, out);
}

float NoteDecoder::MedianPitch(std::size_t first, std::size_t end) {
    pitches_.clear();
    for (std::size_t t = first; t < end; ++t) {
        if (At(t).midi != precise::kUnvoiced) {
            pitches_.push_back(At(t).midi);
        }
    }
    if (pitches_.size() < kFewestPitchedFrames) {
        return precise::kUnvoiced;
    }
    // An even count takes the upper middle: pitches 60, 61, 62, 63 give 62.
    const auto middle = pitches_.begin() + std::ptrdiff_t(pitches_.size() / 2);
    std::nth_element(pitches_.begin(), middle, pitches_.end());
    return *middle;
}

void NoteDecoder::Emit(std::size_t first, std::size_t end, std::vector<precise::NoteAsSung>& out) {
    const float median = MedianPitch(first, end);
    if (median == precise::kUnvoiced) {
        return;
    }
    const double sung = median + settings_.pitchOffset;
    const double tuning = At((first + end) / 2).tuning + settings_.pitchOffset;
    // pitchOffset is added to both sung and tuning, so it cancels here: the semitone depends only
    // on median minus tuning, and the offset shifts only the frequency.
    const int semitone = int(std::lround(sung - tuning));
    // Rounding keeps sung within 0.5 of semitone plus tuning, so the clamp only acts in the 0.45
    // to 0.5 gap. Median 60.7 with tuning 0.2 rounds 60.5 up to 61, and the clamp lifts the pitch
    // to 60.75.
    const double midi =
        std::clamp(sung, semitone + tuning - kBandSemitones, semitone + tuning + kBandSemitones);
    out.push_back({double(first) * precise::kFrameSeconds,
                   double(end - first) * precise::kFrameSeconds,
                   440.0 * std::exp2((midi - 69.0) / 12.0), semitone});
}

std::vector<precise::NoteAsSung> DecodeNotes(const std::vector<FrameProbabilities>& frames,
                                             const TrackedSong& song,
                                             const DecoderSettings& settings) {
    // Frames beyond the shorter of the two lengths are not decoded.
    const std::size_t count = std::min(frames.size(), song.Frames());
    NoteDecoder decoder(settings);
    std::vector<precise::NoteAsSung> notes;
    for (std::size_t t = 0; t < count; ++t) {
        decoder.Push(frames[t], song.track.midi[t], song.tuning.At(t), notes);
    }
    decoder.Finish(notes);
    return notes;
}

}  // namespace voxmelo::learned
