/*
 * Keeps the beat table that a creation uses. Load and TakeRound take finished tables that cannot
 * be tapped into, StartCapture arms a new capture, HearPlayback feeds the listening delay that
 * corrects each tap, and Created swaps in the table a creation saved. Entries are stored as clock
 * times minus rebasedBy_, so taps made after a creation land at the same offsets as the rebased
 * ones. unused_ marks changes that no creation has used yet.
 */
#include "rhythm/tap_recorder.h"

#include "rhythm/tap_clock.h"
#include "rhythm/thinning.h"

namespace voxmelo {

void TapRecorder::Load(const BeatTable& stored) {
    taps_ = TapsForCreation{stored, false, 0};
    hourWrapped_ = false;
    rebasedBy_ = 0;
    unused_ = false;
}

void TapRecorder::StartCapture() {
    const std::int32_t start = clock_.MillisecondsInHour();
    // With capturing set and tapCount at 1, the next Tap fills entry 1. The delay restarts from
    // the same start, so its readings and the taps share one origin.
    taps_ = TapsForCreation{BeatTable{}, true, 1};
    taps_.beats[0] = start;
    hourWrapped_ = false;
    rebasedBy_ = 0;
    unused_ = false;
    delay_.Start(start);
}

void TapRecorder::TakeRound(const BeatTable& songTaps) {
    taps_ = TapsForCreation{songTaps, false, 0};
    hourWrapped_ = false;
    rebasedBy_ = 0;
    unused_ = true;
}

void TapRecorder::HearPlayback(double playedMilliseconds) {
    delay_.Observe(clock_.MillisecondsInHour(), playedMilliseconds);
}

TapResult TapRecorder::Tap() {
    if (taps_.tapCount <= 0 || taps_.tapCount > kMaxTaps) {
        return TapResult::kIgnored;
    }
    // Timed against what the singer hears: the device plays the song later than the clock
    // says it started.
    const std::int32_t clock =
        (clock_.MillisecondsInHour() - delay_.Milliseconds() + kMillisecondsPerHour) %
        kMillisecondsPerHour;
    BeatTable& beats = taps_.beats;
    // Turns the stored entry back into its clock reading, so it can be compared with the corrected
    // clock.
    const std::int64_t before = std::int64_t{beats[taps_.tapCount - 1]} + rebasedBy_;
    if (before > clock) {
        hourWrapped_ = true;
    }
    const std::int64_t absolute = hourWrapped_ ? clock + kMillisecondsPerHour : clock;
    beats[taps_.tapCount] = static_cast<std::int32_t>(absolute - rebasedBy_);
    ++taps_.tapCount;
    unused_ = true;
    return taps_.tapCount == kTapCountWithRhythm ? TapResult::kRhythmEntered : TapResult::kStored;
}

TakeBackResult TapRecorder::TakeBack() {
    if (!taps_.capturing || taps_.tapCount <= 1) {
        return TakeBackResult::kNothingHeld;
    }
    --taps_.tapCount;
    taps_.beats[taps_.tapCount] = 0;
    unused_ = true;
    // kRhythmLeft means the tap removed was the fourth, so the table no longer holds a complete
    // round.
    return taps_.tapCount == kTapCountWithRhythm - 1 ? TakeBackResult::kRhythmLeft
                                                     : TakeBackResult::kTakenBack;
}

TapsForCreation TapRecorder::ForCreation() const {
    return taps_;
}

std::optional<TapsForCreation> TapRecorder::Thinned() const {
    TapsForCreation thinned = taps_;
    const auto kept = ThinBeatTable(thinned.beats);
    if (!kept) {
        return std::nullopt;
    }
    // While capturing, the next tap follows the last tap kept.
    if (thinned.tapCount != 0) {
        thinned.tapCount = *kept + 1;
    }
    return thinned;
}

void TapRecorder::Created(const TapsForCreation& used, const BeatTable& saved) {
    // Adds what the creation subtracted from entry 0. For example, with a start of 1,000,000 and a
    // saved entry 0 of 0, a later tap at 1,010,000 is stored as 10,000.
    rebasedBy_ += used.beats[0] - saved[0];
    taps_ = used;
    taps_.beats = saved;
    unused_ = false;
}

int TapRecorder::TapsInTable() const {
    int taps = 0;
    // Stops at the first zero entry, so any taps after a gap are not counted.
    while (taps + 1 < kBeatEntries && taps_.beats[taps + 1] != 0) {
        ++taps;
    }
    return taps;
}

std::vector<std::int64_t> TapRecorder::BarTimes() const {
    // A capture still holds clock readings, so its start is subtracted; other tables already hold
    // song times.
    const std::int64_t origin = taps_.capturing ? taps_.beats[0] : 0;
    std::vector<std::int64_t> times;
    for (int i = 1; i < kBeatEntries && taps_.beats[i] != 0; ++i) {
        times.push_back(taps_.beats[i] - origin);
    }
    return times;
}

}  // namespace voxmelo
