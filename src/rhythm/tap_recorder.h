#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "musicfiles/count_file.h"
#include "rhythm/listening_delay.h"

namespace voxmelo {

class TapClock;

// A capture stores at most this many taps after entry 0; later taps are ignored.
inline constexpr int kMaxTaps = kBeatEntries - 1;
// The fourth tap fills entry 4 and enters the rhythm.
inline constexpr int kTapCountWithRhythm = 5;

enum class TapResult { kIgnored, kStored, kRhythmEntered };
enum class TakeBackResult { kNothingHeld, kTakenBack, kRhythmLeft };

// The beat table a creation is made from, with how it was filled.
struct TapsForCreation {
    // count.bin as loaded, or entry 0 the capture start on the tap clock and then the taps.
    BeatTable beats{};
    // The table is a fresh capture, whose first tapCount entries a creation rebases.
    bool capturing = false;
    // The entry that the next tap fills; 0 while no capture is armed.
    int tapCount = 0;
};

// The bars the singer taps while the song plays: the beat table they fill, whether it holds
// taps that no creation has used yet, and the listening delay that each tap is corrected by.
// Taps are kept in milliseconds of the tap clock until a creation rebases them onto the capture
// start; from then on later taps are stored as offsets from that start too.
class TapRecorder {
  public:
    explicit TapRecorder(TapClock& clock) : clock_(clock) {}

    // count.bin as read: a stored rhythm is shown and thinned, never tapped into.
    void Load(const BeatTable& stored);
    // A listening of the song starts: the table is cleared and its start taken from the clock.
    void StartCapture();
    // How much of the song the device reports as played now, which times the taps.
    void HearPlayback(double playedMilliseconds);
    // A tap now, corrected by the listening delay. A clock below the entry before means the
    // hour has wrapped: from then on every tap gets an hour added. Ignored when no capture is
    // armed or the table is full.
    TapResult Tap();
    // Takes taps already in the song's time (bars proposed from the singing and accepted) as
    // the round a creation uses as they are; no listening adds to them.
    void TakeRound(const BeatTable& songTaps);
    // Takes the last tap of the capture back out of the table.
    TakeBackResult TakeBack();

    // The table as a creation takes it.
    TapsForCreation ForCreation() const;
    // The table with every other tap kept; nothing when it holds fewer than eight taps.
    std::optional<TapsForCreation> Thinned() const;
    // A creation from `used` saved `saved` in count.bin: the recorder holds that table now,
    // and no unused taps.
    void Created(const TapsForCreation& used, const BeatTable& saved);

    const BeatTable& Beats() const { return taps_.beats; }
    // Whether a capture is armed: a press or Space is a tap while its song plays.
    bool Armed() const { return taps_.tapCount != 0; }
    // Whether the table comes from a listening (not from count.bin as loaded).
    bool Capturing() const { return taps_.capturing; }
    // Taps in the capture (entry 0, the start, is none).
    int TapsHeld() const { return taps_.tapCount > 1 ? taps_.tapCount - 1 : 0; }
    // Taps in the table, captured or loaded: the entries before the first empty one.
    int TapsInTable() const;
    // Whether a creation may use the table: a round of taps needs its rhythm (four taps); a
    // table loaded from count.bin is complete as it is.
    bool RoundComplete() const { return !taps_.capturing || taps_.tapCount >= kTapCountWithRhythm; }
    // Taps were added or taken back since the last creation used the table.
    bool HoldsUnusedTaps() const { return unused_ && TapsInTable() > 0; }
    // The delay taps are corrected by in this listening, in milliseconds.
    std::int32_t DelayMilliseconds() const { return delay_.Milliseconds(); }
    // Each tap's time in the song, in milliseconds: its time since the capture start while a
    // capture holds it, otherwise (as stored, or rebased by a creation) the entry itself.
    std::vector<std::int64_t> BarTimes() const;

  private:
    TapClock& clock_;
    TapsForCreation taps_;
    bool hourWrapped_ = false;
    // What creations have already subtracted from the table (its entry 0 at the time).
    std::int32_t rebasedBy_ = 0;
    bool unused_ = false;
    ListeningDelay delay_;
};

}  // namespace voxmelo
