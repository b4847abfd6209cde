#include "rhythm/beat_tapping.h"

#include "rhythm/tap_clock.h"

namespace voxmelo {

void ArmCapture(TapFields fields) {
    fields.beats.fill(0);
    fields.hourWrapped = 0;
    fields.tapCount = 1;
    fields.rebasedBy = 0;
}

TapResult StoreTap(TapFields fields, std::int32_t clock) {
    if (fields.tapCount <= 0 || fields.tapCount > kMaxTaps) {
        return TapResult::kIgnored;
    }
    const std::int64_t before = std::int64_t{fields.beats[fields.tapCount - 1]} + fields.rebasedBy;
    if (before > clock) {
        fields.hourWrapped = 1;
    }
    const std::int64_t absolute = fields.hourWrapped ? clock + kMillisecondsPerHour : clock;
    fields.beats[fields.tapCount] = static_cast<std::int32_t>(absolute - fields.rebasedBy);
    ++fields.tapCount;
    return fields.tapCount == kTapCountWithRhythm ? TapResult::kRhythmEntered : TapResult::kStored;
}

void NoteRebase(TapFields fields, std::int32_t entry0Before) {
    fields.rebasedBy += entry0Before - fields.beats[0];
}

}  // namespace voxmelo
