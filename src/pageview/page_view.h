#pragma once

#include <optional>
#include <vector>

#include "practice/placed_notes.h"

namespace voxmelo {

class SongOverviewStrip;
class WaveFrame;
class Workspace;

// The page view of the original dialog and the whole-song strip below it: the page of the
// workspace's song last drawn into the frame (which keeps its drawing), and what is marked over
// both: the bar lines, the notes of the music data and the playback cursor, all in samples of
// the song. A page is read from disk only when it is drawn.
class PageView {
  public:
    PageView(WaveFrame& frame, SongOverviewStrip& overview, const Workspace& workspace);

    // The strip follows the workspace's page and last page.
    void ShowPageInStrip();
    // Reads page `page` of the song and draws it; the workspace's page stays. Throws FileError.
    void Draw(int page);
    // The workspace's page, unless it is the one the frame shows. Throws FileError.
    void DrawCurrentIfStale();
    // The empty background; no page is shown.
    void Clear();

    // Reads the envelope of `dataBytes` of sample data for the strip. Throws FileError.
    void LoadOverview(std::uint64_t dataBytes);

    void SetBarLines(std::vector<double> samples);
    void SetMusic(std::optional<PlacedMusic> music);
    const std::optional<PlacedMusic>& music() const { return music_; }
    void SetCursor(std::optional<double> sample);
    const std::optional<double>& cursor() const { return cursor_; }

  private:
    static constexpr int kNoPage = -1;
    // The marks of the page the frame shows.
    void UpdateFrameMarks();

    WaveFrame& frame_;
    SongOverviewStrip& overview_;
    const Workspace& workspace_;
    int shownPage_ = kNoPage;
    std::vector<double> barLines_;
    std::optional<PlacedMusic> music_;
    std::optional<double> cursor_;
};

}  // namespace voxmelo
