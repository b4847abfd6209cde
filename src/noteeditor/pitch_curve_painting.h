#pragma once

class QColor;
class QPainter;

namespace voxmelo {

struct PitchCurveLayer;
class NoteViewGeometry;
class TimeAxis;

// The sung pitch over the note view's rows, clipped to them: close up a line through every
// voiced frame, far out per pixel the span from the lowest to the highest pitch sung.
void PaintPitchCurve(QPainter& painter, const PitchCurveLayer& curve,
                     const NoteViewGeometry& geometry, const TimeAxis& axis, const QColor& colour);

}  // namespace voxmelo
