/*
 * A Qt widget that draws the whole song in one strip. Each pixel column shows the loudest envelope
 * bin under it, then the current page appears as a tinted box, with the bar lines and the cursor
 * over it. XOf maps samples to x and PageAt maps clicks back to pages; both use totalSamples_.
 * That total stays zero until a song with peaks is set, and while it is zero the strip draws blank
 * and ignores the mouse and wheel. Clicks and wheel turns only emit pageRequested; page_ changes
 * only through SetPage.
 */
#include "pageview/song_overview_strip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "pageview/wave_frame.h"
#include "songpages/wave_page.h"

namespace voxmelo {

const QColor SongOverviewStrip::kEnvelopeColour(0, 0, 255);
const QColor SongOverviewStrip::kPageColour(255, 255, 0, 110);

SongOverviewStrip::SongOverviewStrip(QWidget* parent) : QWidget(parent) {
    // paintEvent fills every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("The whole song: click to show that page, turn the wheel to page"));
}

void SongOverviewStrip::SetSong(std::vector<std::uint16_t> peaks, std::int64_t binSamples,
                                std::int64_t totalSamples) {
    peaks_ = std::move(peaks);
    // At least 1, so the divisions in paintEvent never divide by zero.
    binSamples_ = std::max<std::int64_t>(1, binSamples);
    // An empty envelope counts as no song, whatever length is given.
    totalSamples_ = peaks_.empty() ? 0 : totalSamples;
    update();
}

void SongOverviewStrip::SetPage(int page, int lastPage) {
    page_ = page;
    // Kept at 0 or more, so the std::clamp calls below always get a low bound no greater than the
    // high bound.
    lastPage_ = std::max(0, lastPage);
    update();
}

void SongOverviewStrip::SetBarLines(std::vector<double> samples) {
    barLines_ = std::move(samples);
    update();
}

void SongOverviewStrip::SetCursor(std::optional<double> sample) {
    cursor_ = sample;
    update();
}

int SongOverviewStrip::XOf(double sample) const {
    if (totalSamples_ <= 0) {
        return 0;
    }
    // Proportional: with 1,000,000 samples over 500 pixels, sample 300,000 lands at x 150.
    return static_cast<int>(std::floor(sample * width() / static_cast<double>(totalSamples_)));
}

int SongOverviewStrip::PageAt(int x) const {
    if (totalSamples_ <= 0 || width() <= 0) {
        return 0;
    }
    // Takes the middle of the pixel column, then the page holding that sample, clamped so that a
    // click at the right edge never asks past the last page.
    const double sample = (x + 0.5) * static_cast<double>(totalSamples_) / width();
    const auto page = static_cast<int>(sample / kWavePageSamples);
    return std::clamp(page, 0, lastPage_);
}

void SongOverviewStrip::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (totalSamples_ > 0) {
        const int middle = height() / 2;
        painter.setPen(kEnvelopeColour);
        for (int x = 0; x < width(); ++x) {
            // The loudest bin under this column.
            const auto first = static_cast<std::size_t>(static_cast<double>(x) * totalSamples_ /
                                                        width() / binSamples_);
            const auto last = std::max(
                first + 1, static_cast<std::size_t>(static_cast<double>(x + 1) * totalSamples_ /
                                                    width() / binSamples_));
            std::uint16_t peak = 0;
            for (std::size_t bin = first; bin < last && bin < peaks_.size(); ++bin) {
                peak = std::max(peak, peaks_[bin]);
            }
            // Scaled against 32,768, the full scale of signed 16-bit values, to half the height
            // less one pixel: a peak of 16,384 at a height of 100 gives a half of lround(24.5) =
            // 25 pixels.
            const int half = static_cast<int>(std::lround(peak / 32768.0 * (middle - 1)));
            painter.drawLine(x, middle - half, x, middle + half);
        }
        const int pageLeft = XOf(static_cast<double>(page_) * kWavePageSamples);
        const int pageRight = XOf(static_cast<double>(page_ + 1) * kWavePageSamples);
        // At least 2 pixels wide, so the page stays visible when it spans less than a pixel.
        painter.fillRect(QRect(pageLeft, 0, std::max(2, pageRight - pageLeft), height()),
                         kPageColour);
        painter.setPen(WaveFrame::kBarLineColour);
        for (double bar : barLines_) {
            painter.drawLine(XOf(bar), 0, XOf(bar), height());
        }
        if (cursor_) {
            painter.setPen(QPen(WaveFrame::kCursorColour, 2));
            painter.drawLine(XOf(*cursor_), 0, XOf(*cursor_), height());
        }
    }
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void SongOverviewStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || totalSamples_ <= 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    emit pageRequested(PageAt(static_cast<int>(event->position().x())));
}

void SongOverviewStrip::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 per wheel notch; a smaller turn gives 0 here and is ignored. Turning up
    // (positive) asks for an earlier page, clamped to the pages.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0 || totalSamples_ <= 0) {
        event->ignore();
        return;
    }
    emit pageRequested(std::clamp(page_ - steps, 0, lastPage_));
}

}  // namespace voxmelo
