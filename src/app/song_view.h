#pragma once

#include <cstdint>
#include <string>

namespace voxmelo {

class WaveFrame;

// The song's page view: which song it shows, where its sample data begins, the current page
// ("<" and ">" move it) and the page last drawn into the frame, which keeps its drawing. A page
// is read from disk only when it is drawn.
class SongView {
  public:
    SongView(WaveFrame& frame, std::string songPath);

    const std::string& songPath() const { return songPath_; }
    std::uint32_t dataOffset() const { return dataOffset_; }
    void SetDataOffset(std::uint32_t offset) { dataOffset_ = offset; }

    int page() const { return page_; }
    void SetPage(int page) { page_ = page; }

    // Reads page `page` of the song and draws it; the current page stays. Throws FileError.
    void Draw(int page);
    // The current page, unless it is the one the frame shows. Throws FileError.
    void DrawCurrentIfStale();
    // The empty background; no page is shown.
    void Clear();
    // The song's length as its header states it. Throws FileError.
    std::int32_t SongFileLength() const;

  private:
    static constexpr int kNoPage = -1;

    WaveFrame& frame_;
    std::string songPath_;
    // Left to the first display that finds a "data" tag; until then the sample data is taken
    // to start at the file's first byte.
    std::uint32_t dataOffset_ = 0;
    int page_ = 0;
    int shownPage_ = kNoPage;
};

}  // namespace voxmelo
