// Correcting notes in the song view as a singer does: selecting with clicks and arrows, moving
// with keys and drags, splitting, joining, deleting and adding, undoing and redoing every edit,
// hearing each changed note, and saving; with the pixels of the boxes where the notes are.
#include <QSignalSpy>
#include <QTest>

#include "analysis/create_music.h"
#include "musicfiles/demo_work_folder.h"
#include "noteeditor/note_editor.h"
#include "noteeditor/note_editor_view.h"
#include "noteeditor/note_sounder.h"
#include "notemodel/note_edits.h"
#include "temp_dir.h"
#include "workfiles/byte_source.h"
#include "workfiles/sample_data.h"

namespace voxmelo {

namespace {

// Records each key it is asked to sound instead of playing it, so the tests can compare the tones
// an edit would make.
class HeardKeys final : public NoteSounder {
  public:
    void Sound(int key) override { keys.push_back(key); }
    std::vector<int> keys;
};

// Bars of about 2 s, 16 steps. Rest: bar 0 steps 12 to 15, bar 1 steps 8 to 11,
// bar 2 steps 0 to 3 and 8 to 15.
const std::vector<Note> kNotes = {{0, 0, 4, 60}, {0, 4, 4, 62},  {0, 8, 4, 64},
                                  {1, 0, 8, 67}, {1, 12, 4, 65}, {2, 4, 4, 57}};

// Reads a whole file so the notes files can be compared byte for byte before and after edits and
// saves.
std::vector<std::uint8_t> Bytes(const std::string& path) {
    return testing::ReadBytes(path);
}

}  // namespace

class NoteEditingTest : public QObject {
    Q_OBJECT

  private slots:
    // Gives every test its own work folder. The demo folder is analysed, its notes are replaced by
    // kNotes and saved, so the editor loads exactly those six notes and the files on disk hold
    // them too.
    void init() {
        dir_ = std::make_unique<testing::TempDir>();
        root_ = dir_->path().string();
        WriteDemoWorkFolder(root_);
        paths_ = BuildWorkPaths(root_);
        CreationObserver observer;
        CreateMusicData(RequestForWorkFolder(paths_, 44), observer);
        MusicDataFiles files(paths_);
        NoteModel model = files.Load();
        // The edit is applied to the model directly rather than through the editor. The editor's
        // undo history therefore starts empty, and index 0 is the loaded state.
        ReplaceAll(model, kNotes).Do(model);
        files.Save(model);

        view_ = std::make_unique<NoteEditorView>(PitchCurveCache(dir_->File("cache")));
        view_->resize(900, 460);
        editor_ = std::make_unique<NoteEditor>(*view_, heard_);
        const FileByteSource song(paths_.songPath);
        const SampleData samples = LocateSampleData(song);
        // The song length passed is the sample byte count divided by 88200 bytes per second.
        view_->OpenSong({paths_.songPath, samples.offset, samples.bytes, 0},
                        double(samples.bytes) / 88200);
        editor_->Load(paths_);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        // Bars 1 to 3 across the view.
        view_->axis().ShowAll();
        // Scaling the whole-song span by 6.5 over itself leaves a 6.5 s span. Anchoring at the
        // keyboard's edge, the left end of the time area, keeps the start in place.
        view_->ZoomAt(6.5 / view_->axis().span(), NoteEditorView::kKeyboardWidth);
        view_->setFocus();
        // Cleared so each test sees only the tones its own actions cause.
        heard_.keys.clear();
        // Snapshots of both files before any edit. The tests check that edits alone leave them
        // unchanged and that saving the undone state writes them back identically.
        voice1_ = Bytes(paths_.notesPath);
        voice2_ = Bytes(paths_.octavePath);
    }
    // Torn down in reverse order of construction: the editor was built on the view, and both work
    // on files in the temporary folder, which goes last.
    void cleanup() {
        editor_.reset();
        view_.reset();
        dir_.reset();
    }

    void keysEditTheSelectionAndEveryEditUndoesAndRedoes() {
        struct Case {
            const char* name;
            std::size_t first, end;  // selected before
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            std::vector<Note> after;
            std::size_t selectedFirst, selectedEnd;
            std::vector<int> heard;
        };
        // Returns kNotes with the note at index i replaced, the expected state after a one-note
        // edit.
        const auto with = [](std::size_t i, Note note) {
            auto notes = kNotes;
            notes[i] = note;
            return notes;
        };
        // Deleting the selection 1 to 3 removes the notes at keys 62 and 64, leaving bar 0 empty
        // after step 3.
        auto deleted = kNotes;
        deleted.erase(deleted.begin() + 1, deleted.begin() + 3);
        // Joining note 0 with note 1 leaves one note of 4 + 4 = 8 steps at key 60.
        auto joined = kNotes;
        joined.erase(joined.begin() + 1);
        joined[0].steps = 8;
        // Selections are half-open: first 1, end 2 is the second note only. An octave is 12 keys,
        // so 67 goes to 79 and 57 to 45. After a delete the selection is empty at the old first
        // index.
        const Case cases[] = {
            {"up a semitone", 1, 2, Qt::Key_Up, {}, with(1, {0, 4, 4, 63}), 1, 2, {63}},
            {"down a semitone", 1, 2, Qt::Key_Down, {}, with(1, {0, 4, 4, 61}), 1, 2, {61}},
            {"up an octave",
             3,
             4,
             Qt::Key_Up,
             Qt::ShiftModifier,
             with(3, {1, 0, 8, 79}),
             3,
             4,
             {79}},
            {"down an octave",
             5,
             6,
             Qt::Key_Down,
             Qt::ShiftModifier,
             with(5, {2, 4, 4, 45}),
             5,
             6,
             {45}},
            {"delete makes rest", 1, 3, Qt::Key_Delete, {}, deleted, 1, 1, {}},
            {"join with the next", 0, 1, Qt::Key_J, {}, joined, 0, 1, {60}},
        };
        for (const Case& c : cases) {
            // Lets queued events run before the next case's selection and key press.
            QTest::qWait(0);
            editor_->Select(c.first, c.end);
            heard_.keys.clear();
            QTest::keyClick(view_.get(), c.key, c.modifiers);
            QVERIFY2(editor_->model()->notes() == c.after, c.name);
            QCOMPARE(editor_->selectionFirst(), c.selectedFirst);
            QCOMPARE(editor_->selectionEnd(), c.selectedEnd);
            QCOMPARE(heard_.keys, c.heard);
            QVERIFY(editor_->Unsaved());
            // Only saving writes the files.
            QCOMPARE(Bytes(paths_.notesPath), voice1_);
            // Undo returns to the loaded notes, which are the saved state, so the unsaved mark
            // clears. Redo must then give the same notes the key did.
            editor_->undoStack().undo();
            QVERIFY2(editor_->model()->notes() == kNotes, c.name);
            QVERIFY(!editor_->Unsaved());
            editor_->undoStack().redo();
            QVERIFY2(editor_->model()->notes() == c.after, c.name);
            // Leaves the stack at index 0 so every case starts from kNotes.
            editor_->undoStack().undo();
        }
        // Nothing selected, or nowhere to go: no edit.
        const int edits = editor_->undoStack().count();
        editor_->Select(0, 0);
        QTest::keyClick(view_.get(), Qt::Key_Up);
        QTest::keyClick(view_.get(), Qt::Key_Delete);
        // Note 4 ends bar 1 and note 5 is in bar 2, so J finds nothing in the same bar to join.
        editor_->Select(4, 5);
        QTest::keyClick(view_.get(), Qt::Key_J);  // the next note is in another bar
        QCOMPARE(editor_->undoStack().count(), edits);
        QCOMPARE(editor_->undoStack().index(), 0);
    }

    void arrowsSelectAndShiftExtends() {
        struct Step {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            std::size_t first, end;
        };
        // With nothing selected the first note in sight is taken.
        const Step steps[] = {
            {Qt::Key_Right, {}, 0, 1},
            {Qt::Key_Right, {}, 1, 2},
            {Qt::Key_Right, Qt::ShiftModifier, 1, 3},
            {Qt::Key_Right, Qt::ShiftModifier, 1, 4},
            {Qt::Key_Left, Qt::ShiftModifier, 1, 3},
            {Qt::Key_Left, {}, 1, 2},
            {Qt::Key_Left, Qt::ShiftModifier, 0, 2},
            {Qt::Key_Left, {}, 0, 1},
            {Qt::Key_Left, {}, 0, 1},
        };
        // Starting from an empty selection, the rows trace one path. Right takes note 0,
        // Shift+Right grows the end to 3 then 4, Shift+Left shrinks it again, and a plain Left at
        // note 0 keeps 0 to 1.
        editor_->Select(0, 0);
        for (const Step& step : steps) {
            QTest::keyClick(view_.get(), step.key, step.modifiers);
            QCOMPARE(editor_->selectionFirst(), step.first);
            QCOMPARE(editor_->selectionEnd(), step.end);
        }
        // Moving a selection of three moves all three.
        editor_->Select(0, 3);
        // Shift+Up is an octave: the selected 60 and 64 become 72 and 76, while note 3, outside
        // the range 0 to 3, keeps 67.
        QTest::keyClick(view_.get(), Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(editor_->model()->notes()[0].key, 72);
        QCOMPARE(editor_->model()->notes()[2].key, 76);
        QCOMPARE(editor_->model()->notes()[3].key, 67);
    }

    void clicksSelectAndTheBoxesShowIt() {
        // Taken once before any edit, so the last checks read the same pixel after the note has
        // moved off it.
        const QPoint second = Centre(1);
        QImage image = Grab();
        QCOMPARE(QColor(image.pixel(second)), NoteEditorView::kNoteColour);
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, second);
        QCOMPARE(editor_->selectionFirst(), std::size_t(1));
        QCOMPARE(editor_->selectionEnd(), std::size_t(2));
        // The click both selects note 1 and sounds its key 62.
        QCOMPARE(heard_.keys, std::vector<int>{62});
        image = Grab();
        QCOMPARE(QColor(image.pixel(second)), NoteEditorView::kSelectedNoteColour);
        QCOMPARE(QColor(image.pixel(Centre(0))), NoteEditorView::kNoteColour);
        // The box covers its steps and its row: the pixels just outside are no note's.
        const QRectF box = view_->NoteRect(view_->notes()[1]);
        QVERIFY(QColor(image.pixel(QPoint(int(box.center().x()), int(box.top()) - 2))) !=
                NoteEditorView::kSelectedNoteColour);
        QVERIFY(QColor(image.pixel(QPoint(int(box.center().x()), int(box.bottom()) + 2))) !=
                NoteEditorView::kSelectedNoteColour);

        // Shift+click extends from the current first note to the clicked one, giving notes 1 to 3
        // as the range 1 to 4.
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::ShiftModifier, Centre(3));
        QCOMPARE(editor_->selectionFirst(), std::size_t(1));
        QCOMPARE(editor_->selectionEnd(), std::size_t(4));
        // A click on no note drops the selection.
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, {},
                          QPoint(int(StepX(0, 12.5)), int(view_->YOfKey(80))));
        // The click, halfway through step 12 of bar 0 at key 80, lands in that bar's rest and
        // above its notes, so the selection becomes empty.
        QCOMPARE(editor_->selectionEnd(), editor_->selectionFirst());

        // Up moves the box a row up.
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, second);
        // Raises note 1 from 62 to 63. Centre(1) is recomputed from the moved note, so its y is
        // smaller than the old centre's.
        QTest::keyClick(view_.get(), Qt::Key_Up);
        image = Grab();
        QVERIFY(QColor(image.pixel(second)) != NoteEditorView::kSelectedNoteColour);
        QCOMPARE(QColor(image.pixel(Centre(1))), NoteEditorView::kSelectedNoteColour);
        QVERIFY(Centre(1).y() < second.y());
    }

    void dragsMoveThePitchAndTheEdges() {
        struct Case {
            const char* name;
            std::size_t note;
            QPointF from;  // as a share of the box: 0 the left edge, 1 the right
            // x counts steps to the right and y counts rows upward, since the release subtracts
            // the row height from the press's y.
            QPointF to;    // in rows and steps from the press
            Note after;
        };
        // Presses at 2% or 98–99% of the width grab an edge; presses at the middle grab the whole
        // note. Note 2 spans steps 8 to 11, so its right edge two steps on gives 6 steps. Note 5
        // starts at step 4, so two steps back gives start 2 and 6 steps, over bar 2's empty steps.
        const Case cases[] = {
            {"up two rows", 1, {0.5, 0.5}, {0, 2}, {0, 4, 4, 64}},
            {"down three rows", 5, {0.5, 0.5}, {0, -3}, {2, 4, 4, 54}},
            {"right edge two steps on", 2, {0.98, 0.5}, {2, 0}, {0, 8, 6, 64}},
            {"right edge a step back", 3, {0.99, 0.5}, {-1, 0}, {1, 0, 7, 67}},
            {"left edge two steps back", 5, {0.02, 0.5}, {-2, 0}, {2, 2, 6, 57}},
            {"left edge a step on", 1, {0.02, 0.5}, {1, 0}, {0, 5, 3, 62}},
        };
        // Pixels per step and per row; a higher key has a smaller y, so row is positive.
        const double step = StepX(0, 1) - StepX(0, 0);
        const double row = view_->YOfKey(60) - view_->YOfKey(61);
        for (const Case& c : cases) {
            const QRectF box = view_->NoteRect(view_->notes()[c.note]);
            const QPoint press(int(box.left() + c.from.x() * box.width()),
                               int(box.top() + c.from.y() * box.height()));
            const QPoint release(int(press.x() + c.to.x() * step), int(press.y() - c.to.y() * row));
            heard_.keys.clear();
            QTest::mousePress(view_->viewport(), Qt::LeftButton, {}, press);
            // A move to the midpoint before the final one makes the drag arrive through movement
            // events rather than jump from press to release.
            QTest::mouseMove(view_->viewport(), (press + release) / 2);
            QTest::mouseMove(view_->viewport(), release);
            QTest::mouseRelease(view_->viewport(), Qt::LeftButton, {}, release);
            QVERIFY2(editor_->model()->notes()[c.note] == c.after, c.name);
            // The last sound is the note's key after the drag, also when only an edge moved.
            QCOMPARE(heard_.keys.back(), c.after.key);
            // Each case is undone at once, so the next case's boxes and indices are those of
            // kNotes.
            editor_->undoStack().undo();
            QVERIFY2(editor_->model()->notes() == kNotes, c.name);
        }
        // An edge dragged over the next note changes nothing.
        const QRectF box = view_->NoteRect(view_->notes()[0]);
        const QPoint press(int(box.right() - 1), int(box.center().y()));
        QTest::mousePress(view_->viewport(), Qt::LeftButton, {}, press);
        QTest::mouseMove(view_->viewport(), press + QPoint(int(3 * step), 0));
        QTest::mouseRelease(view_->viewport(), Qt::LeftButton, {},
                            press + QPoint(int(3 * step), 0));
        QVERIFY(editor_->model()->notes() == kNotes);
        QCOMPARE(editor_->undoStack().index(), 0);
        QCOMPARE(view_->NoteRect(view_->notes()[0]), box);
    }

    void splitsAddsAndPlaysWhereTheMouseIs() {
        // S near the line between steps 2 and 3 of bar 2's long note.
        QTest::mouseMove(view_->viewport(), QPoint(int(StepX(1, 3.2)), int(view_->YOfKey(67))));
        // The mouse is at step 3.2 of bar index 1, inside note 3 (steps 0 to 7 at key 67). The
        // split falls on step 3, leaving notes of 3 and 5 steps.
        QTest::keyClick(view_.get(), Qt::Key_S);
        QVERIFY(editor_->model()->notes()[3] == (Note{1, 0, 3, 67}));
        QVERIFY(editor_->model()->notes()[4] == (Note{1, 3, 5, 67}));
        editor_->undoStack().undo();

        // Insert over rest steps at the pitch under the mouse: a beat long, or to the next note.
        QTest::mouseMove(view_->viewport(), QPoint(int(StepX(1, 9.5)), int(view_->YOfKey(70))));
        // That bar is silent at steps 8 to 11. From step 9, the next note at step 12 limits the
        // new note to 3 steps, and it takes index 4 in time order.
        QTest::keyClick(view_.get(), Qt::Key_Insert);
        QVERIFY(editor_->model()->notes()[4] == (Note{1, 9, 3, 70}));
        QCOMPARE(heard_.keys.back(), 70);
        editor_->undoStack().undo();

        QSignalSpy play(view_.get(), &NoteEditorView::playFromRequested);
        const QPoint rest(int(StepX(2, 0.5)), int(view_->YOfKey(55)));
        // A double click in bar 2's rest adds a note instead of asking to play. It fills steps 0
        // to 3, up to note 5 at step 4, at key 55, and becomes index 5.
        QTest::mouseDClick(view_->viewport(), Qt::LeftButton, {}, rest);
        QVERIFY(editor_->model()->notes()[5] == (Note{2, 0, 4, 55}));
        QCOMPARE(play.count(), 0);
        // On a note a double click plays from there.
        QTest::mouseDClick(view_->viewport(), Qt::LeftButton, {}, Centre(1));
        QCOMPARE(play.count(), 1);
        // The requested time is the signal's first argument and must match the clicked x within
        // 0.01 s.
        QVERIFY(std::abs(play.at(0).at(0).toDouble() - view_->SecondsAt(Centre(1).x())) < 0.01);
    }

    void savingWritesTheFilesAndTheUnsavedMarkFollows() {
        QSignalSpy unsaved(editor_.get(), &NoteEditor::unsavedChanged);
        editor_->Select(0, 1);
        QTest::keyClick(view_.get(), Qt::Key_Up);
        // The one edit emits the signal once, carrying true.
        QCOMPARE(unsaved.count(), 1);
        QCOMPARE(unsaved.last().at(0).toBool(), true);
        editor_->Save();
        QVERIFY(!editor_->Unsaved());
        QCOMPARE(unsaved.last().at(0).toBool(), false);
        // Saving writes the raised key: the bytes differ from the snapshot, and a fresh load reads
        // 61.
        QVERIFY(Bytes(paths_.notesPath) != voice1_);
        MusicDataFiles files(paths_);
        QCOMPARE(files.Load().notes()[0].key, 61);
        // Undoing past the save is an unsaved edit again; saving it gives the old bytes back.
        editor_->undoStack().undo();
        // Saving the original notes again must reproduce both snapshot files exactly.
        QVERIFY(editor_->Unsaved());
        editor_->Save();
        QCOMPARE(Bytes(paths_.notesPath), voice1_);
        QCOMPARE(Bytes(paths_.octavePath), voice2_);
    }

  private:
    // The x of a (fractional) step of a bar.
    double StepX(int bar, double step) const {
        // Interpolates between the bar's start and end, so step 8 of 16 is halfway between them
        // and fractional steps such as 12.5 land between grid lines.
        const BarGrid& grid = view_->grid();
        return view_->XOf(grid.BarStart(bar) +
                          (grid.BarEnd(bar) - grid.BarStart(bar)) * step / grid.stepsPerBar());
    }
    // Renders the viewport into an image so single pixels can be compared with the view's colours.
    QImage Grab() { return view_->viewport()->grab().toImage(); }
    // Recomputed from the view's current note on every call, so after an edit it follows the moved
    // box.
    QPoint Centre(std::size_t note) const {
        return view_->NoteRect(view_->notes()[note]).center().toPoint();
    }

    std::unique_ptr<testing::TempDir> dir_;
    std::string root_;
    WorkPaths paths_;
    // Declared before view_ and editor_, so it is destroyed after them.
    HeardKeys heard_;
    std::unique_ptr<NoteEditorView> view_;
    std::unique_ptr<NoteEditor> editor_;
    // Bytes of the notes and octave files as init saved them, before any test edit.
    std::vector<std::uint8_t> voice1_;
    std::vector<std::uint8_t> voice2_;
};

}  // namespace voxmelo

// Creates the application and runs each private slot as a test, with init before it and cleanup
// after it.
QTEST_MAIN(voxmelo::NoteEditingTest)
#include "note_editing_test.moc"
