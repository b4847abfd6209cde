#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

namespace voxmelo {

// The whole song in one strip: its envelope, the bar lines, the page the view shows and the
// playback cursor. A click asks for the page under it, the mouse wheel for the next or the
// previous page.
class SongOverviewStrip : public QWidget {
    Q_OBJECT
  public:
    explicit SongOverviewStrip(QWidget* parent);

    // The song's envelope, one peak per binSamples samples, and its length in samples; an
    // empty envelope clears the strip.
    void SetSong(std::vector<std::uint16_t> peaks, std::int64_t binSamples,
                 std::int64_t totalSamples);
    void SetPage(int page, int lastPage);
    void SetBarLines(std::vector<double> samples);
    void SetCursor(std::optional<double> sample);

    // The page whose samples lie under x, within 0 to the last page.
    int PageAt(int x) const;
    // The x of a song sample.
    int XOf(double sample) const;

    static const QColor kEnvelopeColour;
    static const QColor kPageColour;

  signals:
    void pageRequested(int page);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    std::vector<std::uint16_t> peaks_;
    std::int64_t binSamples_ = 1;
    std::int64_t totalSamples_ = 0;
    int page_ = 0;
    int lastPage_ = 0;
    std::vector<double> barLines_;
    std::optional<double> cursor_;
};

}  // namespace voxmelo
