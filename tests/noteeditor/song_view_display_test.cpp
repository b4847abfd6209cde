// The song view as a singer sees it: it opens at once and fills in the envelope and the sung
// pitch; Ctrl+wheel zooms around the mouse, the wheel and the scroll bar scroll; the cursor is
// followed; a double click asks to play from there.
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "noteeditor/note_editor_view.h"
#include "sung_song.h"
#include "temp_dir.h"
#include "wav_builder.h"

namespace voxmelo {

namespace {

using testing::MeantNote;

// Notes far apart in pitch and time, so that each one's pixels are its own.
const std::vector<MeantNote> kSung = {{0.5, 0.8, 57}, {1.6, 0.8, 64}, {2.7, 1.0, 50}};
constexpr double kSongSeconds = 4.0;

bool IsCurve(QRgb pixel) {
    const QColor c(pixel);
    const QColor want = NoteEditorView::kCurveColour;
    return std::abs(c.red() - want.red()) < 40 && std::abs(c.green() - want.green()) < 40 &&
           std::abs(c.blue() - want.blue()) < 40;
}

// Curve pixels in the column at x between rows y0 and y1.
int CurvePixels(const QImage& image, int x, int y0, int y1) {
    int count = 0;
    for (int y = std::max(0, y0); y <= std::min(image.height() - 1, y1); ++y) {
        count += IsCurve(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

}  // namespace

class SongViewDisplayTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        dir_ = std::make_unique<testing::TempDir>();
        songPath_ = dir_->File("s_wave1.wav");
        testing::Voice voice;
        voice.scoop = 0.0;
        testing::WriteBytes(songPath_,
                            testing::MonoWavOf(testing::SingSong(kSung, voice, kSongSeconds)));
        view_ = std::make_unique<NoteEditorView>(PitchCurveCache(dir_->File("cache")));
        view_->resize(840, 420);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    }
    void cleanup() {
        view_.reset();
        dir_.reset();
    }

    void drawsTheSungPitchOnTheRowsOfTheSungNotes() {
        Open();
        QTRY_VERIFY(view_->CurveLoaded());
        QTRY_VERIFY(view_->EnvelopeLoaded());
        // Close up a line through the frames; far out (a narrow view of the whole song) one
        // stroke per pixel from the levels of detail.
        for (const auto& [width, factor] : {std::pair{840, 1.0}, {840, 0.5}, {200, 1.0}}) {
            view_->resize(width, 420);
            view_->axis().ShowAll();
            view_->ZoomAt(factor, NoteEditorView::kKeyboardWidth);
            const QImage image = view_->viewport()->grab().toImage();
            for (const MeantNote& note : kSung) {
                const double middle = note.onset + note.duration / 2;
                if (middle >= view_->axis().start() + view_->axis().span()) {
                    continue;
                }
                const int x = int(view_->XOf(middle));
                const int y = int(view_->YOfKey(note.semitone));
                QVERIFY2(
                    CurvePixels(image, x, y - 2, y + 2) > 0,
                    qPrintable(QString("no curve at %1 s, key %2").arg(middle).arg(note.semitone)));
                // Nowhere else in that column: not an octave off, not spread over the rows.
                QCOMPARE(
                    CurvePixels(image, x, 0, y - 8) + CurvePixels(image, x, y + 8, image.height()),
                    0);
            }
            // The rests hold no pitch.
            const int rest = int(view_->XOf(1.45));
            QCOMPARE(CurvePixels(image, rest, 0, image.height()), 0);
        }
    }

    void opensAtOnceAndAnnouncesTheCurveUntilItIsThere() {
        QSignalSpy curve(view_.get(), &NoteEditorView::curveLoaded);
        Open();
        QVERIFY(!view_->CurveLoaded());
        // Painting before anything arrived draws the rows and the keyboard.
        const QImage early = view_->viewport()->grab().toImage();
        QCOMPARE(early.size(), view_->viewport()->size());
        QTRY_COMPARE(curve.count(), 1);
        // The second view of the same song finds the curve in the cache.
        NoteEditorView again{PitchCurveCache(dir_->File("cache"))};
        QSignalSpy cached(&again, &NoteEditorView::curveLoaded);
        again.OpenSong({songPath_, 44, std::uint64_t(kSongSeconds * 44100) * 2, 0}, kSongSeconds);
        QTRY_COMPARE(cached.count(), 1);
        QVERIFY(std::filesystem::exists(dir_->File("cache")));
    }

    void ctrlWheelZoomsAroundTheMouseAndTheWheelScrolls() {
        Open();
        QCOMPARE(view_->axis().span(), kSongSeconds);
        const QPoint at(NoteEditorView::kKeyboardWidth + 400, 100);
        const double under = view_->SecondsAt(at.x());
        Wheel(at, 120, Qt::ControlModifier);
        QCOMPARE(view_->axis().span(), kSongSeconds * 0.8);
        QVERIFY(std::abs(view_->SecondsAt(at.x()) - under) < 1e-9);
        for (int i = 0; i < 10; ++i) {
            Wheel(at, 120, Qt::ControlModifier);
        }
        QCOMPARE(view_->axis().span(), TimeAxis::kShortestSpan);
        const double start = view_->axis().start();
        Wheel(at, -120, Qt::NoModifier);
        QVERIFY(std::abs(view_->axis().start() - (start + 0.2)) < 1e-9);
        QCOMPARE(view_->horizontalScrollBar()->value(),
                 int(std::lround(view_->axis().start() * 1000)));
        view_->horizontalScrollBar()->setValue(0);
        QCOMPARE(view_->axis().start(), 0.0);
        view_->horizontalScrollBar()->setValue(view_->horizontalScrollBar()->maximum());
        QCOMPARE(view_->axis().start() + view_->axis().span(), kSongSeconds);
        for (int i = 0; i < 20; ++i) {
            Wheel(at, -120, Qt::ControlModifier);
        }
        QCOMPARE(view_->axis().span(), kSongSeconds);
        QCOMPARE(view_->axis().start(), 0.0);
    }

    void followsTheCursorAndPlaysFromADoubleClick() {
        Open();
        view_->ZoomAt(0.5, NoteEditorView::kKeyboardWidth);
        view_->SetCursor(1.0);
        QCOMPARE(view_->axis().start(), 0.0);
        view_->SetCursor(2.5);
        QVERIFY(view_->axis().start() <= 2.5 && 2.5 < view_->axis().start() + view_->axis().span());
        QVERIFY(view_->axis().start() > 0.0);
        const QImage image = view_->viewport()->grab().toImage();
        QCOMPARE(QColor(image.pixel(int(view_->XOf(2.5)), 30)), NoteEditorView::kCursorColour);

        QSignalSpy play(view_.get(), &NoteEditorView::playFromRequested);
        const QPoint at(int(view_->XOf(3.0)), view_->EnvelopeRect().center().y());
        QTest::mouseDClick(view_->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(play.count(), 1);
        QVERIFY(std::abs(play.at(0).at(0).toDouble() - 3.0) < view_->axis().SecondsPerPixel());
    }

  private:
    void Open() {
        view_->OpenSong({songPath_, 44, std::uint64_t(kSongSeconds * 44100) * 2, 0}, kSongSeconds);
    }
    void Wheel(QPoint at, int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(at, view_->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view_->viewport(), &event);
    }

    std::unique_ptr<testing::TempDir> dir_;
    std::string songPath_;
    std::unique_ptr<NoteEditorView> view_;
};

}  // namespace voxmelo

QTEST_MAIN(voxmelo::SongViewDisplayTest)
#include "song_view_display_test.moc"
