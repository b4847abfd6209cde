#include "app/song_view.h"

#include <cmath>

#include "songpages/song_envelope.h"
#include "songpages/wave_page.h"
#include "songview/song_overview_strip.h"
#include "songview/wave_frame.h"
#include "workfiles/byte_source.h"

namespace voxmelo {

namespace {

// One envelope peak per 1,024 samples (23 ms): finer than any strip is wide.
constexpr std::uint32_t kEnvelopeBinBytes = 2048;

}  // namespace

SongView::SongView(WaveFrame& frame, SongOverviewStrip& overview, std::string songPath)
    : frame_(frame), overview_(overview), songPath_(std::move(songPath)) {}

void SongView::SetPage(int page) {
    page_ = page;
    overview_.SetPage(page_, lastPage_);
}

void SongView::SetLastPage(int lastPage) {
    lastPage_ = lastPage;
    overview_.SetPage(page_, lastPage_);
}

void SongView::Draw(int page) {
    // Marked as shown before the read: a song that cannot be read is not read again by every
    // repaint.
    shownPage_ = page;
    const auto bytes = ReadWavePage(songPath_, dataOffset_, page);
    frame_.DrawBackground();
    frame_.DrawWaveform(WavePagePoints(bytes));
    UpdateFrameMarks();
}

void SongView::DrawCurrentIfStale() {
    if (shownPage_ != page_) {
        Draw(page_);
    }
}

void SongView::Clear() {
    shownPage_ = kNoPage;
    frame_.DrawBackground();
    overview_.SetSong({}, 1, 0);
    UpdateFrameMarks();
}

std::int32_t SongView::SongFileLength() const {
    return voxmelo::SongFileLength(songPath_);
}

void SongView::LoadOverview(std::uint64_t dataBytes) {
    const FileByteSource song(songPath_);
    overview_.SetSong(SongEnvelope(song, dataOffset_, dataBytes, kEnvelopeBinBytes),
                      kEnvelopeBinBytes / 2, static_cast<std::int64_t>(dataBytes / 2));
}

void SongView::SetBarLines(std::vector<double> samples) {
    barLines_ = std::move(samples);
    overview_.SetBarLines(barLines_);
    UpdateFrameMarks();
}

void SongView::SetMusic(std::optional<PlacedMusic> music) {
    music_ = std::move(music);
    UpdateFrameMarks();
}

void SongView::SetCursor(std::optional<double> sample) {
    cursor_ = sample;
    overview_.SetCursor(cursor_);
    UpdateFrameMarks();
}

int SongView::PageOfSample(double sample) {
    return static_cast<int>(std::floor(sample / kWavePageSamples));
}

void SongView::UpdateFrameMarks() {
    WaveMarks marks;
    if (shownPage_ != kNoPage) {
        const double first = static_cast<double>(shownPage_) * kWavePageSamples;
        const double end = first + kWavePageSamples;
        for (double bar : barLines_) {
            if (bar >= first && bar < end) {
                marks.barLines.push_back(WavePageX(bar - first));
            }
        }
        if (music_) {
            marks.laneShown = true;
            for (const PlacedNote& note : music_->notes) {
                if (note.end > first && note.start < end) {
                    marks.notes.push_back({WavePageX(note.start - first),
                                           WavePageX(note.end - first), NoteName(note.key)});
                }
            }
        }
        if (cursor_ && *cursor_ >= first && *cursor_ < end) {
            marks.cursor = WavePageX(*cursor_ - first);
        }
    }
    frame_.SetMarks(std::move(marks));
}

}  // namespace voxmelo
