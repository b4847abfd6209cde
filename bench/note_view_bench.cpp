// The song view on a generated 60-minute song with its music data, on the offscreen platform:
// the time to the first paint, the time until the pitch curve is drawn (without a cache, and
// beside it the analysis alone on the same song), and the paint time of every frame while
// zooming from the whole song to 5 s and scrolling along it.
//   note_view_bench [MINUTES]
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "analysis/create_music.h"
#include "analysis/precise/precise_analysis.h"
#include "bench_song.h"
#include "noteeditor/note_editor.h"
#include "noteeditor/note_editor_view.h"
#include "noteeditor/note_sounder.h"
#include "workfiles/byte_source.h"
#include "workfiles/sample_data.h"
#include "workfiles/work_paths.h"

namespace {

using namespace voxmelo;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Notes the end of the first paint of a widget.
class FirstPaint : public QObject {
  public:
    std::optional<Clock::time_point> done;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done) {
            painting_ = true;
        }
        return false;
    }
    // Called after the event loop ran: a paint that began has ended.
    void Check() {
        if (painting_ && !done) {
            done = Clock::now();
        }
    }

  private:
    bool painting_ = false;
};

class Silence final : public NoteSounder {
  public:
    void Sound(int) override {}
};

double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 60;
    QApplication app(argc, argv);

    const auto root = std::filesystem::temp_directory_path() / "voxmelo-song-view-bench";
    std::filesystem::remove_all(root);
    bench::WriteBenchWorkFolder(root.string(), minutes * 60);
    const WorkPaths paths = BuildWorkPaths(root.string());
    CreationObserver observer;
    CreateMusicData(RequestForWorkFolder(paths, 44), observer);
    const FileByteSource song(paths.songPath);
    const SampleData samples = LocateSampleData(song);
    const SongSource source{paths.songPath, samples.offset, samples.bytes, 0};
    const double seconds = double(samples.bytes) / 2 / 44100;

    // The analysis alone, as a creation runs it on one thread.
    const Clock::time_point analysisStart = Clock::now();
    precise::TranscribeSong(song, samples.offset, samples.offset + samples.bytes, 0);
    const double analysisMs = MsSince(analysisStart);

    const auto cache = (root / "cache").string();
    const Clock::time_point start = Clock::now();
    NoteEditorView view{PitchCurveCache(cache)};
    FirstPaint firstPaint;
    view.viewport()->installEventFilter(&firstPaint);
    view.resize(1280, 480);
    Silence silence;
    NoteEditor editor(view, silence);
    view.OpenSong(source, seconds);
    editor.Load(paths);
    view.show();
    while (!firstPaint.done) {
        app.processEvents();
        firstPaint.Check();
    }
    const double firstPaintMs =
        std::chrono::duration<double, std::milli>(*firstPaint.done - start).count();
    while (!view.CurveLoaded()) {
        app.processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    const double curveMs = MsSince(start);

    // A second opening reads the curve from the cache.
    const Clock::time_point reopen = Clock::now();
    NoteEditorView again{PitchCurveCache(cache)};
    again.OpenSong(source, seconds);
    while (!again.CurveLoaded()) {
        app.processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    const double cachedMs = MsSince(reopen);

    std::vector<double> frames;
    const auto frame = [&] {
        QElapsedTimer timer;
        timer.start();
        view.viewport()->repaint();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
    };
    const double middle = view.RowsRect().center().x();
    while (view.axis().span() > 5.0) {
        view.ZoomAt(0.9, middle);
        frame();
    }
    for (int i = 0; i < 400; ++i) {
        view.ScrollToSeconds(view.axis().start() + view.axis().span() * 0.05 * (i < 200 ? 1 : 50));
        frame();
    }
    while (view.axis().span() < seconds) {
        view.ZoomAt(1.0 / 0.9, middle);
        frame();
    }
    std::printf("first_paint_ms=%.1f curve_ready_ms=%.0f frame_p95_ms=%.2f\n", firstPaintMs,
                curveMs, Percentile(frames, 0.95));
    std::fprintf(stderr,
                 "song %.0f s; analysis alone %.0f ms (curve %.2f times it); cached curve %.0f ms; "
                 "%zu notes; %zu frames, median %.2f ms, max %.2f ms\n",
                 seconds, analysisMs, curveMs / analysisMs, cachedMs,
                 editor.model()->notes().size(), frames.size(), Percentile(frames, 0.5),
                 Percentile(frames, 1.0));
    std::filesystem::remove_all(root);
    return 0;
}
