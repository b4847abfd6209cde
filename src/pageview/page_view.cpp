/*
 * Keeps the waveform frame and the whole-song strip in step with the workspace. Draw reads one
 * page of the song and paints it. The bar lines, placed notes and cursor are kept in samples and
 * turned into marks for whichever page is shown. Each setter stores its value, passes bar lines
 * and the cursor on to the strip, and redraws the frame marks. shownPage_ ties the two: after
 * Clear it is kNoPage, and the frame gets no marks.
 */
#include "pageview/page_view.h"

#include <cmath>

#include "pageview/song_overview_strip.h"
#include "pageview/wave_frame.h"
#include "songpages/song_envelope.h"
#include "songpages/wave_page.h"
#include "workfiles/byte_source.h"
#include "workspace/workspace.h"

namespace voxmelo {

namespace {

// One envelope peak per 1,024 samples (23 ms): finer than any strip is wide.
constexpr std::uint32_t kEnvelopeBinBytes = 2048;

}  // namespace

PageView::PageView(WaveFrame& frame, SongOverviewStrip& overview, const Workspace& workspace)
    : frame_(frame), overview_(overview), workspace_(workspace) {}

void PageView::ShowPageInStrip() {
    overview_.SetPage(workspace_.page(), workspace_.lastPage());
}

void PageView::Draw(int page) {
    // Marked as shown before the read: a song that cannot be read is not read again by every
    // repaint.
    shownPage_ = page;
    const auto bytes = ReadWavePage(workspace_.paths().songPath, workspace_.DataOffset(), page);
    frame_.DrawBackground();
    // Marks are redone after the waveform, using shownPage_ as set above.
    frame_.DrawWaveform(WavePagePoints(bytes));
    UpdateFrameMarks();
}

void PageView::DrawCurrentIfStale() {
    if (shownPage_ != workspace_.page()) {
        Draw(workspace_.page());
    }
}

void PageView::Clear() {
    shownPage_ = kNoPage;
    frame_.DrawBackground();
    // An empty envelope makes the strip drop its song length too, so it draws blank.
    overview_.SetSong({}, 1, 0);
    UpdateFrameMarks();
}

void PageView::LoadOverview(std::uint64_t dataBytes) {
    const FileByteSource song(workspace_.paths().songPath);
    // The strip is given samples, not bytes: 2,048 bytes per bin become 1,024 samples per bin, and
    // dataBytes / 2 is the song's sample count, at the two bytes per sample the constant above
    // assumes.
    overview_.SetSong(SongEnvelope(song, workspace_.DataOffset(), dataBytes, kEnvelopeBinBytes),
                      kEnvelopeBinBytes / 2, static_cast<std::int64_t>(dataBytes / 2));
}

void PageView::SetBarLines(std::vector<double> samples) {
    barLines_ = std::move(samples);
    overview_.SetBarLines(barLines_);
    UpdateFrameMarks();
}

void PageView::SetMusic(std::optional<PlacedMusic> music) {
    music_ = std::move(music);
    UpdateFrameMarks();
}

void PageView::SetCursor(std::optional<double> sample) {
    cursor_ = sample;
    overview_.SetCursor(cursor_);
    UpdateFrameMarks();
}

void PageView::UpdateFrameMarks() {
    WaveMarks marks;
    if (shownPage_ != kNoPage) {
        // Page p covers samples [p x kWavePageSamples, (p + 1) x kWavePageSamples). Bar lines and
        // the cursor are marked when they fall in that range, and a note when any part of it
        // overlaps, so a note crossing a page edge shows on both pages.
        const double first = static_cast<double>(shownPage_) * kWavePageSamples;
        const double end = first + kWavePageSamples;
        for (double bar : barLines_) {
            if (bar >= first && bar < end) {
                marks.barLines.push_back(WavePageX(bar - first));
            }
        }
        if (music_) {
            // The lane is shown whenever music is set, even when no note falls on this page.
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
