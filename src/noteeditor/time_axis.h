#pragma once

namespace voxmelo {

// The part of the song a view shows across its width: from `start` for `span` seconds. Zooming
// keeps the instant under the mouse where it is; the span stays between the shortest span (or
// the song, when shorter) and the whole song, and the view stays within the song.
class TimeAxis {
  public:
    static constexpr double kShortestSpan = 2.0;

    void SetSong(double seconds);
    void SetWidth(int pixels);

    double songSeconds() const { return song_; }
    double start() const { return start_; }
    double span() const { return span_; }
    int width() const { return width_; }

    double XOf(double seconds) const { return (seconds - start_) * width_ / span_; }
    double SecondsAt(double x) const { return start_ + x * span_ / width_; }
    double SecondsPerPixel() const { return span_ / width_; }

    // Shows the whole song.
    void ShowAll();
    // Multiplies the span by factor (below 1 zooms in), keeping the instant at x in place.
    void Zoom(double factor, double x);
    void ScrollTo(double start);
    // Scrolls by whole views until seconds is in sight, for following the playback.
    void BringIntoView(double seconds);

  private:
    double Longest() const;
    double Shortest() const;
    void Clamp();

    double song_ = 0.0;
    double start_ = 0.0;
    double span_ = 1.0;
    int width_ = 1;
};

}  // namespace voxmelo
