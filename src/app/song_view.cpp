#include "app/song_view.h"

#include "songview/wave_frame.h"
#include "songview/wave_page.h"

namespace voxmelo {

SongView::SongView(WaveFrame& frame, std::string songPath)
    : frame_(frame), songPath_(std::move(songPath)) {}

void SongView::Draw(int page) {
    // Marked as shown before the read: a song that cannot be read is not read again by every
    // repaint.
    shownPage_ = page;
    const auto bytes = ReadWavePage(songPath_, dataOffset_, page);
    frame_.DrawBackground();
    frame_.DrawWaveform(WavePagePoints(bytes));
}

void SongView::DrawCurrentIfStale() {
    if (shownPage_ != page_) {
        Draw(page_);
    }
}

void SongView::Clear() {
    shownPage_ = kNoPage;
    frame_.DrawBackground();
}

std::int32_t SongView::SongFileLength() const {
    return voxmelo::SongFileLength(songPath_);
}

}  // namespace voxmelo
