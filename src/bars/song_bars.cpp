/*
 * Turns a stretch of a song's samples into bar starts. The notes come from the "precise"
 * transcriber, heard again at noise level 0 when the set level leaves none. The bars are then
 * either found from the notes alone or followed from taps, moved by the hinted beats, and any that
 * would start before the song are dropped. SongBarStarts chains the two steps without hints.
 */
#include "bars/song_bars.h"

#include <stdexcept>

#include "bars/bar_tracker.h"
#include "bars/grid_gestures.h"
#include "transcription/transcriber.h"

namespace voxmelo::bars {

std::vector<precise::NoteAsSung> SongNotes(const ByteSource& song, std::uint64_t firstByte,
                                           std::uint64_t endByte, int noiseLevel,
                                           const std::function<void(double)>& progress) {
    return transcription::MakeTranscriber("precise")
        ->Transcribe(song, firstByte, endByte, noiseLevel, progress)
        .notes;
}

NotesForBars HearNotesForBars(const ByteSource& song, std::uint64_t firstByte,
                              std::uint64_t endByte, int noiseLevel,
                              const std::function<void(double)>& progress) {
    // hiddenBy stays 0 unless the retry at level 0 finds notes, so silence at both levels still
    // reads as silence.
    NotesForBars heard{SongNotes(song, firstByte, endByte, noiseLevel, progress), 0};
    if (heard.notes.empty() && noiseLevel > 0) {
        heard.notes = SongNotes(song, firstByte, endByte, 0, progress);
        heard.hiddenBy = heard.notes.empty() ? 0 : noiseLevel;
    }
    return heard;
}

std::vector<double> BarsFromNotes(const std::vector<precise::NoteAsSung>& notes, int stepsPerBar,
                                  const std::vector<double>& tapped, const BarHints& hints) {
    // One tap gives no bar length to follow; no taps means the bars are found from the singing.
    if (tapped.size() == 1) {
        throw std::invalid_argument("following the bars needs at least two tapped bar starts");
    }
    // A hint of 120 beats a minute gives 0.5 s a beat; no hint passes 0.
    const double beatSeconds = hints.beatsPerMinute > 0.0 ? 60.0 / hints.beatsPerMinute : 0.0;
    std::vector<double> starts = tapped.empty() ? FindBarStarts(notes, stepsPerBar, beatSeconds)
                                                : FollowBarStarts(notes, tapped, stepsPerBar);
    // Beats in a bar: 3 for 12 steps, 4 otherwise.
    starts = ShiftBars(starts, stepsPerBar == 12 ? 3 : 4, hints.shiftBeats);
    // A bar cannot start before the song: its tap would be too.
    std::erase_if(starts, [](double start) { return start < 0.0; });
    return starts;
}

std::vector<double> SongBarStarts(const ByteSource& song, std::uint64_t firstByte,
                                  std::uint64_t endByte, int noiseLevel, int stepsPerBar,
                                  const std::vector<double>& tapped,
                                  const std::function<void(double)>& progress) {
    // Checked here too, so a single tap fails before any transcription runs.
    if (tapped.size() == 1) {
        throw std::invalid_argument("following the bars needs at least two tapped bar starts");
    }
    return BarsFromNotes(HearNotesForBars(song, firstByte, endByte, noiseLevel, progress).notes,
                         stepsPerBar, tapped);
}

}  // namespace voxmelo::bars
