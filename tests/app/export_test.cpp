// File > "Export MIDI..." and "Export score...": the notes as the song view shows them, an edit
// not saved yet included, read back by MuseScore 3 and mido.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest/QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "analysis/create_music.h"
#include "app/export_commands.h"
#include "app_harness.h"
#include "noteeditor/note_editor.h"
#include "noteeditor/note_editor_view.h"
#include "notemodel/music_table.h"
#include "res/control_ids.h"
#include "res/export_texts.h"
#include "res/work_folder_texts.h"

using namespace voxmelo;
using namespace voxmelo::testing;

namespace {

// Looks in the first menu of the dialog's menu bar for an item whose text equals the given UTF-8
// string exactly. Returns nullptr when none matches.
QAction* FileItem(CVoiceEditDlg& dialog, const char* text) {
    QMenu* file = dialog.findChild<QMenuBar*>()->actions().first()->menu();
    for (QAction* action : file->actions()) {
        if (action->text() == QString::fromUtf8(text)) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace

class ExportTest : public QObject {
    Q_OBJECT
  private:
    // clock_ and files_ live as long as the test object, so exported files from all slots land in
    // one temporary directory.
    FakeTapClock clock_;
    TempDir files_;

  private slots:
    void exportedMidiHoldsTheMusicData() {
        WorkRoot root;
        // The chosen name has no suffix, and the checks expect .mid to be appended.
        const std::string chosen = files_.File("song");  // the suffix is added
        ExportChoosers answers;
        // ExportChoosers replaces the file chooser with a lambda returning a fixed path, so no
        // file dialog opens.
        answers.midiFile = [&](QWidget*, const QString&) { return QString::fromStdString(chosen); };
        auto dialog = StartDialog(root, clock_);
        ExportCommands exports(*dialog, root.root(), answers);
        ModalAnswerer answerer;

        // An export before any creation fails to read notesPath, shows that error in the box and
        // writes no file.
        FileItem(*dialog, strings::kExportMidiItem)->trigger();
        QCOMPARE(answerer.boxes.back().text,
                 QString::fromStdString(root.paths.notesPath + ": No such file or directory"));
        QVERIFY(!std::filesystem::exists(chosen + ".mid"));

        CreationObserver observer;
        // Once CreateMusicData has filled the folder, the export reports its note and bar counts.
        // The file must start with the MIDI header chunk id MThd.
        CreateMusicData(RequestForWorkFolder(root.paths, 44), observer);
        FileItem(*dialog, strings::kExportMidiItem)->trigger();
        QCOMPARE(answerer.boxes.back().text,
                 QString::fromStdString("12 notes in 7 bars written to " + chosen + ".mid."));
        const auto midi = ReadBytes(chosen + ".mid");
        QCOMPARE(std::string(midi.begin(), midi.begin() + 4), std::string("MThd"));
        QVERIFY(dialog->isVisible());
    }

    // A note moved up and not saved: the score holds it as shown, MuseScore reads it so, and
    // the files on disk keep the note where it was.
    void theScoreHoldsTheNotesAsShownWithAnEditNotSaved() {
        WorkRoot root;
        CreationObserver observer;
        CreateMusicData(RequestForWorkFolder(root.paths, 44), observer);
        const auto notesOnDisk = root.Read(root.paths.notesPath);
        const std::string chosen = files_.File("edited.musicxml");
        ExportChoosers answers;
        answers.scoreFile = [&](QWidget*, const QString&) {
            return QString::fromStdString(chosen);
        };
        auto dialog = StartDialog(root, clock_);
        ExportCommands exports(*dialog, root.root(), answers);
        ModalAnswerer answerer;
        ClickItem(*dialog, ids::IDC_DISPLAY_WAVE);
        auto& editor = *dialog->findChild<NoteEditor*>();
        auto& view = *dialog->findChild<NoteEditorView*>();
        QVERIFY(editor.HasMusic());
        view.setFocus();
        editor.Select(0, 1);
        const int before = editor.model()->notes()[0].key;
        // Up raises the selected first note's key by one in the model only. Unsaved confirms the
        // change has not reached disk.
        QTest::keyClick(&view, Qt::Key_Up);
        QCOMPARE(editor.model()->notes()[0].key, before + 1);
        QVERIFY(editor.Unsaved());

        FileItem(*dialog, strings::kExportScoreItem)->trigger();
        QVERIFY(answerer.boxes.back().text.contains(strings::kExportedUnsavedEdits));
        QCOMPARE(root.Read(root.paths.notesPath), notesOnDisk);

        const std::string table = files_.File("shown.csv");
        // The notes as the view holds them go to a table, which the checker script compares with
        // what it reads back from the exported score.
        std::ofstream(table) << FormatMusicTable(editor.model()->notes());
        const std::string command = std::string("/usr/bin/python3 ") + VOXMELO_SCORE_CHECK +
                                    " --check " + chosen + " " + table + " " +
                                    std::to_string(editor.model()->stepsPerBar()) + " " +
                                    files_.path().string();
        const int status = std::system(command.c_str());
        // WEXITSTATUS extracts the exit code from the wait status that system returns. 77 skips
        // the test because MuseScore 3 is missing, and any other non-zero code fails it.
        if (WEXITSTATUS(status) == 77) {
            QSKIP("MuseScore 3 is not installed");
        }
        QCOMPARE(WEXITSTATUS(status), 0);
    }
};

QTEST_MAIN(ExportTest)
#include "export_test.moc"
