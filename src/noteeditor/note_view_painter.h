#pragma once

class QPainter;

namespace voxmelo {

struct NoteViewContent;
class NoteViewGeometry;
class TimeAxis;

// Draws the note view's layers over its one time axis, bottom to top: the key rows, the bar
// and step grid, the bar lines of the taps, the bars the note text cannot hold, the notes, the
// proposed bar lines, the sung pitch, the loudness, the keyboard, the playback cursor and what
// the loading says.
class NoteViewPainter {
  public:
    NoteViewPainter(QPainter& painter, const NoteViewContent& shown,
                    const NoteViewGeometry& geometry, const TimeAxis& axis)
        : painter_(painter), shown_(shown), geometry_(geometry), axis_(axis) {}

    void Paint() const;

  private:
    void Rows() const;
    void Grid() const;
    void TapLines() const;
    void ProposedLines() const;
    void UnwrittenBars() const;
    void Notes() const;
    void Envelope() const;
    void Keyboard() const;
    void Cursor() const;
    void Status() const;

    QPainter& painter_;
    const NoteViewContent& shown_;
    const NoteViewGeometry& geometry_;
    const TimeAxis& axis_;
};

}  // namespace voxmelo
