/*
 * Holds the state the dialog shares: the work paths, the tap recorder and the creation built on
 * both, and flags for the stored rhythm, the displayed song and its page, a bar proposal and
 * unsaved note edits. Controllers change it through LoadRhythm, ShowSong, SetPage and the proposal
 * setters; views read derived answers such as the page to follow, the bar-line positions and the
 * next step. creation_ is built from paths_ and taps_, so those members must stay declared before
 * it.
 */
#include "workspace/workspace.h"

#include <algorithm>
#include <cmath>

#include "analysis/placed_bars.h"
#include "bars/tap_values.h"
#include "musicfiles/count_file.h"
#include "songpages/wave_page.h"
#include "workfiles/song_rate.h"

namespace voxmelo {

Workspace::Workspace(WorkPaths paths, TapClock& clock)
    : paths_(std::move(paths)), taps_(clock), creation_(paths_, taps_) {}

bool Workspace::LoadRhythm() {
    const BeatTable beats = LoadBeatTable(paths_.beatPath);
    taps_.Load(beats);
    // The table goes into the taps either way; only a non-zero entry 4 counts as a stored rhythm,
    // so an empty table gives false.
    storedRhythm_ = beats[4] != 0;
    return storedRhythm_;
}

bool Workspace::MayCreate() const {
    return displayed_ && storedRhythm_;
}

bool Workspace::ShowSong(SongData song, std::int64_t pages) {
    song_ = song;
    displayed_ = true;
    dataOffset_ = song.offset;
    // 3 pages give last page 2; 0 or fewer pages give 0.
    lastPage_ = int(std::max<std::int64_t>(0, pages - 1));
    // Showing the same sample data again keeps the proposal; only different data ends it and
    // clears its bar count.
    const bool proposalEnds = proposedFor_ && *proposedFor_ != song;
    if (proposalEnds) {
        proposedFor_.reset();
        proposedBars_ = 0;
    }
    return proposalEnds;
}

bool Workspace::SetPage(int page) {
    // Page 0 is always accepted, even for a song without samples.
    if (page < 0 || (page > lastPage_ && page != 0)) {
        return false;
    }
    page_ = page;
    return true;
}

int Workspace::PageOfSample(double sample) {
    return static_cast<int>(std::floor(sample / kWavePageSamples));
}

std::optional<int> Workspace::PageToFollow(double sample) const {
    const int page = PageOfSample(sample);
    // After HideSong the song has no samples, so no page is followed.
    if (!displayed_ || page == page_ || sample >= SongSamples()) {
        return std::nullopt;
    }
    return page;
}

std::uint64_t Workspace::PlayFromSample(double seconds) const {
    // Negative seconds give sample 0 and times past the end give the song's length; the fraction
    // is truncated, and without a song the result is 0.
    return std::uint64_t(std::clamp(seconds * kSongRate, 0.0, SongSamples()));
}

UnsavedParts Workspace::Unsaved() const {
    // Unused taps and proposed bars count only while they exist: a round already used by a
    // creation, or an ended proposal, reports 0.
    return {taps_.HoldsUnusedTaps() ? taps_.TapsInTable() : 0, noteEditsUnsaved_,
            proposedFor_ ? proposedBars_ : 0};
}

std::vector<double> Workspace::BarLineSamples(int clickTiming) const {
    std::vector<double> samples;
    // Accepted bars are positioned by NotesFromOfTap in seconds and scaled to samples; a fresh
    // round goes through ClassicBarStart, which already gives samples.
    const bool accepted = !taps_.Capturing() && taps_.HoldsUnusedTaps();
    const Analysis analysis = creation_.GetAnalysis();
    for (const std::int64_t ms : taps_.BarTimes()) {
        samples.push_back(
            accepted ? bars::NotesFromOfTap(static_cast<std::int32_t>(ms), clickTiming, analysis) *
                           kSongRate
                     : ClassicBarStart(ms, clickTiming));
    }
    // A round a creation has used is count.bin's now: its bars stand where the creation placed
    // them, as a stored rhythm's do.
    if (taps_.HoldsUnusedTaps() || samples.empty()) {
        return samples;
    }
    try {
        std::vector<double> placed = LoadPlacedBarStarts(paths_).barStarts;
        // Placed bars replace the tapped ones only when their count matches, so a record left from
        // another rhythm is ignored.
        if (placed.size() == samples.size()) {
            return placed;
        }
    } catch (const std::exception&) {
        // A folder that cannot be read now shows the taps; opening it tells why.
    }
    return samples;
}

NextStep Workspace::Next(bool songInFolder, bool hasMusic) const {
    if (!songInFolder) {
        return NextStep::kImportSong;
    }
    // Music in use wins over tapped bars, and both steps wait for a display when none has been
    // accepted yet.
    const bool musicInUse = hasMusic && !taps_.HoldsUnusedTaps();
    const bool barsTapped = taps_.TapsInTable() >= kTapCountWithRhythm - 1;
    if (!displayed_) {
        return musicInUse   ? NextStep::kDisplayThenEdit
               : barsTapped ? NextStep::kDisplayThenCreate
                            : NextStep::kDisplaySong;
    }
    return musicInUse ? NextStep::kMusicReady : barsTapped ? NextStep::kCreate : NextStep::kTap;
}

}  // namespace voxmelo
