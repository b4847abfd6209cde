/*
 * Fills a TapCapture's beat table from tap-clock readings. ArmCapture resets the table, the caller
 * writes the start into entry 0, each StoreTap fills the next entry, and RemoveLastTap clears the
 * last one. Entries are stored as clock times minus rebasedBy, which NoteRebase increases each
 * time a creation shifts the table.
 */
#include "rhythm/beat_tapping.h"

#include "rhythm/tap_clock.h"

namespace voxmelo {

void ArmCapture(TapCapture& capture) {
    capture.m_anBeatTimes.fill(0);
    capture.hourWrapped = false;
    capture.tapCount = 1;
    capture.rebasedBy = 0;
}

TapResult StoreTap(TapCapture& capture, std::int32_t clock) {
    BeatTable& beats = capture.m_anBeatTimes;
    if (capture.tapCount <= 0 || capture.tapCount > kMaxTaps) {
        return TapResult::kIgnored;
    }
    // Adding rebasedBy turns the stored entry back into a clock reading. For example, a previous
    // reading of 3,599,000 followed by a tap at 500 sets hourWrapped, and 3,600,500 is stored.
    const std::int64_t before = std::int64_t{beats[capture.tapCount - 1]} + capture.rebasedBy;
    if (before > clock) {
        capture.hourWrapped = true;
    }
    const std::int64_t absolute = capture.hourWrapped ? clock + kMillisecondsPerHour : clock;
    beats[capture.tapCount] = static_cast<std::int32_t>(absolute - capture.rebasedBy);
    ++capture.tapCount;
    return capture.tapCount == kTapCountWithRhythm ? TapResult::kRhythmEntered : TapResult::kStored;
}

void NoteRebase(TapCapture& capture, std::int32_t entry0Before) {
    capture.rebasedBy += entry0Before - capture.m_anBeatTimes[0];
}

bool RemoveLastTap(TapCapture& capture) {
    if (capture.tapCount <= 1) {
        return false;
    }
    --capture.tapCount;
    capture.m_anBeatTimes[capture.tapCount] = 0;
    return true;
}

}  // namespace voxmelo
