#pragma once

// Texts of the bars proposed from the singing ("Complete the bars", "Find the bars"), in UTF-8.
namespace voxmelo::strings {

inline constexpr const char* kCompleteBarsItem = "&Complete the bars";
inline constexpr const char* kFindBarsItem = "&Find the bars";
inline constexpr const char* kAcceptBarsItem = "&Accept the proposed bars";
inline constexpr const char* kDiscardBarsItem = "&Discard the proposed bars";
// Whole-proposal corrections.
inline constexpr const char* kShiftBarsEarlierItem = "Shift the bars a beat &earlier";
inline constexpr const char* kShiftBarsLaterItem = "Shift the bars a beat &later";
inline constexpr const char* kDoubleBarsItem = "D&ouble the bar length";
inline constexpr const char* kHalveBarsItem = "&Halve the bar length";
// The lines after the selected one followed anew from it.
inline constexpr const char* kCompleteFromHereItem = "Complete from he&re";
inline constexpr const char* kCompleteFromHereEdit = "Complete from here";
inline constexpr const char* kCompleteFromHereNeedsLine =
    "Select a bar line after the first one (click its handle above the notes), then complete "
    "from there: the bars after it follow the singing.";
// %1: the bars after the line, %2: its bar.
inline constexpr const char* kCompletedFromHere =
    "%1 bars after bar %2 now follow the singing from its line.";
// The note view's right button while bars are proposed.
inline constexpr const char* kDeleteBarLineItem = "Delete this bar line";
inline constexpr const char* kAddBarLineItem = "Add a bar line here";
// %1: the share of the transcription done, 0 to 100.
inline constexpr const char* kBarSearchProgress = "Listening for the bars in the singing... %1 %";
// %1: why, as the analysis says it.
inline constexpr const char* kBarSearchFailed = "The bars could not be found: %1";
// %1: the bars proposed.
inline constexpr const char* kProposedBarsAtRisk = "%1 proposed bars not accepted yet";
inline constexpr const char* kCompleteNeedsTaps =
    "Tap at least two bars first (four are better): the bars are completed from the tempo you "
    "tap.";
inline constexpr const char* kBarsNeedSong =
    "Display the song first: the bars are found in its singing.";
inline constexpr const char* kTooFewBarsFound =
    "Too few bars were found in the singing to make a rhythm.";
// %1: the bars proposed.
inline constexpr const char* kBarsProposed =
    "%1 bars proposed, drawn dashed: drag a bar line by its handle above the notes, right-click "
    "to delete or add one, Enter accepts them.";
// %1: the most count.bin holds (95).
inline constexpr const char* kOnlyFirstBarsWritable = "Only the first %1 can be written.";
// %1: the fewest bars of a rhythm (4), %2: the bars proposed.
inline constexpr const char* kProposalTooShort =
    "A rhythm needs at least %1 bars; the proposal holds %2.";
// %1: the bars taken.
inline constexpr const char* kBarsAccepted =
    "%1 bars taken as your taps; \"Create a music data\" uses them.";
// %1: the bars taken (95), %2: the bars proposed.
inline constexpr const char* kOnlyFirstBarsTaken =
    "Only the first %1 of the %2 proposed are written.";
inline constexpr const char* kBarsDiscarded = "The proposed bars are discarded.";
// %1: milliseconds, from -100 to 400.
inline constexpr const char* kTapsCameLate = "Your taps came %1 ms after the bar starts.";
// After kTapsCameLate, while a round of taps waits for its creation.
inline constexpr const char* kSnapPreviewShown =
    "The dashed lines show where \"Create a music data\" will put the bars.";
// %1: the last bar, the odd one out.
inline constexpr const char* kLastBarNotWritten =
    "Bar %1 is not written: the note text holds bars in pairs; tap one more bar.";
inline constexpr const char* kNoSinging = "No singing to find bars in.";
// %1: the noise level setting.
inline constexpr const char* kSingingHidden =
    "The noise level setting (%1) hides all the singing: the bars are found with it at 0.";
// %1: the bars.
inline constexpr const char* kBarsSure =
    "%1 bars, sure of them: the singing marks their first beats.";
// %1: the bars, %2 and %3: seconds, where the uncertain stretch begins and ends.
inline constexpr const char* kBarsUnsure =
    "%1 bars, unsure of them from %2 s to %3 s: another beat may be the first there.";
// %1: the bars.
inline constexpr const char* kBarsUnsureWhole =
    "%1 bars, unsure which beat is the first: shift them a beat if they sound off.";

}  // namespace voxmelo::strings
