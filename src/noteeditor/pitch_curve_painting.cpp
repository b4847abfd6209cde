/*
 * Draws the sung pitch over the key rows, clipped to them, in one of two ways chosen by how many
 * pitch frames fall on each pixel. Below two frames per pixel, consecutive voiced frames are
 * joined into polylines. Further out, each pixel column gets a vertical stroke from the lowest to
 * the highest pitch that the curve's detail levels report for it.
 */
#include "noteeditor/pitch_curve_painting.h"

#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "noteeditor/note_view_geometry.h"
#include "noteeditor/song_layers.h"
#include "noteeditor/time_axis.h"
#include "workfiles/song_rate.h"

namespace voxmelo {

namespace {

// This is the number of pitch frames per second of song.
constexpr double kFramesPerSecond = double(kSongRate) / PitchCurve::kSongSamplesPerFrame;

}  // namespace

void PaintPitchCurve(QPainter& painter, const PitchCurveLayer& curve,
                     const NoteViewGeometry& geometry, const TimeAxis& axis, const QColor& colour) {
    const QRect rows = geometry.RowsRect();
    painter.save();
    painter.setClipRect(rows);
    // For example, 0.01 s per pixel times frames per second gives the frames that each pixel
    // covers.
    const double framesPerPixel = axis.SecondsPerPixel() * kFramesPerSecond;
    if (framesPerPixel < 2.0) {
        // Close up: a line through every voiced frame, broken where the voice stops. Drawn
        // without antialiasing: wide antialiased strokes cost more than a frame may take.
        painter.setPen(QPen(colour, 2.0));
        const auto& points = curve.points;
        const auto byFrame = [](const PitchPoint& p, double frame) { return p.frame < frame; };
        // The search reaches one frame beyond each side, so segments entering or leaving the view
        // are still drawn.
        auto it = std::lower_bound(points.begin(), points.end(),
                                   axis.start() * kFramesPerSecond - 1, byFrame);
        const double endFrame = (axis.start() + axis.span()) * kFramesPerSecond + 1;
        std::vector<QPointF> run;
        const auto drawRun = [&] {
            // A single-frame run is widened to a 1-pixel segment, so it shows as a dot.
            if (run.size() == 1) {
                run.push_back(run.front() + QPointF(1, 0));
            }
            painter.drawPolyline(run.data(), int(run.size()));
            run.clear();
        };
        std::uint32_t previous = 0;
        for (; it != points.end() && it->frame <= endFrame; ++it) {
            // A gap in frame numbers means the voice stopped, so the run ends there. previous is
            // only compared once the run holds a point.
            if (!run.empty() && it->frame != previous + 1) {
                drawRun();
            }
            run.emplace_back(geometry.XOf(PitchCurve::SecondsOfFrame(it->frame)),
                             geometry.YOfKey(it->midi));
            previous = it->frame;
        }
        if (!run.empty()) {
            drawRun();
        }
    } else {
        // Far out: per pixel the lowest to the highest pitch sung, from the levels of detail.
        painter.setPen(QPen(colour, 1.0));
        const std::size_t level = curve.pitch.LevelFor(framesPerPixel);
        std::vector<QLineF> strokes;
        for (int x = rows.left(); x <= rows.right(); ++x) {
            const double from = geometry.SecondsAt(x) * kFramesPerSecond;
            const double to = geometry.SecondsAt(x + 1) * kFramesPerSecond;
            // Columns lying wholly before the song's start are skipped, and partial columns clamp
            // to frame 0.
            if (to <= 0) {
                continue;
            }
            const auto range = curve.pitch.Over(std::size_t(std::max(0.0, from)),
                                                std::size_t(std::max(0.0, to)), level);
            if (!range.empty()) {
                // Higher pitch gives a smaller y. The half-pixel margins keep a flat range visible
                // as a short stroke.
                strokes.emplace_back(x + 0.5, geometry.YOfKey(range.high) - 0.5, x + 0.5,
                                     geometry.YOfKey(range.low) + 0.5);
            }
        }
        painter.drawLines(strokes.data(), int(strokes.size()));
    }
    // Restoring removes the clip and pen, so later layers draw over the whole viewport.
    painter.restore();
}

}  // namespace voxmelo
