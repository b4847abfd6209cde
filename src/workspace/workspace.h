#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "creationrun/creation_controller.h"
#include "rhythm/tap_recorder.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

class TapClock;

// The song's sample data as a display accepted it: where it begins in the file and how many
// bytes it takes.
struct SongData {
    std::uint32_t offset = 0;
    std::uint64_t bytes = 0;

    double Samples() const { return double(bytes / 2); }
    bool operator==(const SongData&) const = default;
};

// What the hint line says comes next.
enum class NextStep {
    kImportSong,         // no song in the work folder
    kDisplaySong,        // a song, not displayed yet, no rhythm
    kDisplayThenCreate,  // not displayed yet; the bars are tapped
    kDisplayThenEdit,    // not displayed yet; the music data is made
    kTap,                // displayed, no rhythm
    kCreate,             // displayed; the bars are tapped
    kMusicReady,         // displayed; the music data belongs to the bars
};

// Work that closing or opening another song would lose.
struct UnsavedParts {
    int unusedTaps = 0;
    bool noteEdits = false;
    int proposedBars = 0;

    bool Any() const { return unusedTaps > 0 || noteEdits || proposedBars > 0; }
};

// What the window shows, whatever draws it: the work folder, its rhythm and the taps of a round
// (with the creation made from them), the song on display and its page, the bars proposed for
// it, the point a playback starts from and the work not saved yet, with the rules between them.
// The dialog's controllers change it; its views read it.
class Workspace {
  public:
    Workspace(WorkPaths paths, TapClock& clock);

    const WorkPaths& paths() const { return paths_; }
    TapRecorder& taps() { return taps_; }
    const TapRecorder& taps() const { return taps_; }
    CreationController& creation() { return creation_; }
    const CreationController& creation() const { return creation_; }

    // count.bin as it is on disk now, into the taps; whether it holds a rhythm.
    bool LoadRhythm();
    // Whether count.bin held a rhythm when last read (the buttons that create need one).
    bool StoredRhythm() const { return storedRhythm_; }
    // Whether the buttons that create are on before any tap: a song displayed and a stored
    // rhythm.
    bool MayCreate() const;

    // A display accepted the song: the page view and the note view show it from now on. A
    // proposal made for other sample data ends; returns whether one did.
    bool ShowSong(SongData song, std::int64_t pages);
    // A display refused the song.
    void HideSong() { song_.reset(); }
    // Whether a display ever accepted the song (what the repaints and the playback follow).
    bool Displayed() const { return displayed_; }
    const std::optional<SongData>& song() const { return song_; }
    // Where the samples begin: the display's find, the file's first byte until one.
    std::uint32_t DataOffset() const { return dataOffset_; }
    double SongSamples() const { return song_ ? song_->Samples() : 0.0; }

    int page() const { return page_; }
    int lastPage() const { return lastPage_; }
    // The page shown; a page outside the song is refused (false).
    bool SetPage(int page);
    static int PageOfSample(double sample);
    // The page a playback at `sample` brings into view, when it is another page of the song.
    std::optional<int> PageToFollow(double sample) const;

    // The first sample of a playback from `seconds` into the song, inside the song.
    std::uint64_t PlayFromSample(double seconds) const;

    // Bars are proposed for the song on display; they stay its own until another song shows.
    void ProposeFor(const SongData& song) { proposedFor_ = song; }
    void EndProposal() { proposedFor_.reset(); }
    void SetProposedBars(int count) { proposedBars_ = count; }
    void SetNoteEditsUnsaved(bool unsaved) { noteEditsUnsaved_ = unsaved; }
    UnsavedParts Unsaved() const;

    // The bar lines over the song, in samples: count.bin's bars where the creation placed them;
    // a fresh round where a classic creation would place them; accepted bars where they were
    // proposed.
    std::vector<double> BarLineSamples(int clickTiming) const;

    // What the hint line says next; hasMusic: the music data belongs to the rhythm in use.
    NextStep Next(bool songInFolder, bool hasMusic) const;

  private:
    WorkPaths paths_;
    TapRecorder taps_;
    CreationController creation_;
    // Until count.bin has been read the table is empty, which is a song without rhythm.
    bool storedRhythm_ = false;
    bool displayed_ = false;
    std::optional<SongData> song_;
    std::uint32_t dataOffset_ = 0;
    int page_ = 0;
    int lastPage_ = 0;
    std::optional<SongData> proposedFor_;
    int proposedBars_ = 0;
    bool noteEditsUnsaved_ = false;
};

}  // namespace voxmelo
