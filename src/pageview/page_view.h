#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "practice/placed_notes.h"

namespace voxmelo {

class SongOverviewStrip;
class WaveFrame;

// The song's page view and the whole-song strip: which song they show, where its sample data
// begins, the current page ("<" and ">" move it), the page last drawn into the frame (which
// keeps its drawing), and what is marked over both: the bar lines, the notes of the music data
// and the playback cursor, all in samples of the song. A page is read from disk only when it
// is drawn.
class SongView {
  public:
    SongView(WaveFrame& frame, SongOverviewStrip& overview, std::string songPath);

    const std::string& songPath() const { return songPath_; }
    std::uint32_t dataOffset() const { return dataOffset_; }
    void SetDataOffset(std::uint32_t offset) { dataOffset_ = offset; }

    int page() const { return page_; }
    int lastPage() const { return lastPage_; }
    void SetPage(int page);
    // The last page "<", ">" and the strip reach.
    void SetLastPage(int lastPage);

    // Reads page `page` of the song and draws it; the current page stays. Throws FileError.
    void Draw(int page);
    // The current page, unless it is the one the frame shows. Throws FileError.
    void DrawCurrentIfStale();
    // The empty background; no page is shown.
    void Clear();
    // The song's length as its header states it. Throws FileError.
    std::int32_t SongFileLength() const;

    // Reads the envelope of `dataBytes` of sample data for the strip. Throws FileError.
    void LoadOverview(std::uint64_t dataBytes);

    void SetBarLines(std::vector<double> samples);
    void SetMusic(std::optional<PlacedMusic> music);
    const std::optional<PlacedMusic>& music() const { return music_; }
    void SetCursor(std::optional<double> sample);
    const std::optional<double>& cursor() const { return cursor_; }

    static int PageOfSample(double sample);

  private:
    static constexpr int kNoPage = -1;
    // The marks of the page the frame shows.
    void UpdateFrameMarks();

    WaveFrame& frame_;
    SongOverviewStrip& overview_;
    std::string songPath_;
    // Left to the first display that finds a "data" tag; until then the sample data is taken
    // to start at the file's first byte.
    std::uint32_t dataOffset_ = 0;
    int page_ = 0;
    int lastPage_ = 0;
    int shownPage_ = kNoPage;
    std::vector<double> barLines_;
    std::optional<PlacedMusic> music_;
    std::optional<double> cursor_;
};

}  // namespace voxmelo
