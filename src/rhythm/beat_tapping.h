#pragma once

#include <cstdint>

#include "musicfiles/count_file.h"

namespace voxmelo {

// A capture stores at most this many taps after entry 0; later taps are ignored.
inline constexpr int kMaxTaps = kBeatEntries - 1;
// The fourth tap fills entry 4 and enters the rhythm.
inline constexpr int kTapCountWithRhythm = 5;

// The beat table and the state of the capture that fills it while a song plays.
struct TapCapture {
    // count.bin as loaded, or entry 0 the capture start and then the taps.
    BeatTable m_anBeatTimes{};
    // The entry that the next tap fills; 0 while capture is not armed.
    int tapCount = 0;
    // The table is being taken from this listening (the song had no rhythm).
    bool capturing = false;
    // The tap clock has passed a full hour during this capture.
    bool hourWrapped = false;
    // What creations have already subtracted from the table (its entry 0 at the time), so
    // that later taps are stored as offsets from the capture start like the entries before.
    std::int32_t rebasedBy = 0;
};

// Clears the table and makes entry 1 the next to fill. The caller stores the start in entry 0.
void ArmCapture(TapCapture& capture);

enum class TapResult { kIgnored, kStored, kRhythmEntered };

// Stores a tap taken at `clock` (the tap clock) in the next entry. A clock below the entry
// before it means the hour has wrapped: from then on every tap gets an hour added. Ignored when
// capture is not armed or the table is full; kRhythmEntered for the fourth tap.
TapResult StoreTap(TapCapture& capture, std::int32_t clock);

// Records that a creation has rebased the table, whose entry 0 was entry0Before.
void NoteRebase(TapCapture& capture, std::int32_t entry0Before);

// Takes the last tap back out of the table; false when the capture holds none.
bool RemoveLastTap(TapCapture& capture);

// How many taps the capture holds (entry 0, the start, is none).
inline int TapsHeld(const TapCapture& capture) {
    return capture.tapCount > 1 ? capture.tapCount - 1 : 0;
}

}  // namespace voxmelo
