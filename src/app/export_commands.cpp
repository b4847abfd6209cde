/*
 * Adds "Export MIDI" and "Export score" items to the dialog's File menu. Each one asks for a
 * target file through the ExportChoosers and writes the notes with an ExportWriter matched to the
 * file's ending. ShownSource takes the notes from the NoteEditor model under the dialog when there
 * is one, and otherwise loads them from the work folder's files. Export runs WriteExport under a
 * wait cursor, then shows either the failure or the note and bar counts. The constructor adds the
 * items at once, so the dialog's menu bar and File menu must already exist.
 */
#include "app/export_commands.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <array>

#include "app/message_boxes.h"
#include "app/translation.h"
#include "app/voice_edit_dlg.h"
#include "export/export_source.h"
#include "export/export_writer.h"
#include "export/sung_pickup.h"
#include "export/work_folder_export.h"
#include "noteeditor/note_editor.h"
#include "res/dialog_texts.h"
#include "res/export_texts.h"
#include "res/strings.h"
#include "res/work_folder_texts.h"
#include "workfiles/file_error.h"
#include "workfiles/output_file.h"

namespace voxmelo {

namespace {

// Endings WriterForPath may match for each export; a score file may end in either of the score
// ids.
constexpr std::array<std::string_view, 2> kScoreWriters = {"mxl", "musicxml"};
constexpr std::array<std::string_view, 1> kMidiWriters = {"midi"};

}  // namespace

ExportChoosers FileDialogExportChoosers() {
    ExportChoosers choosers;
    choosers.midiFile = [](QWidget* owner, const QString& suggested) {
        return QFileDialog::getSaveFileName(owner, Tr(strings::kExportMidiTitle), suggested,
                                            Tr(strings::kMidiFilter));
    };
    choosers.scoreFile = [](QWidget* owner, const QString& suggested) {
        return QFileDialog::getSaveFileName(owner, Tr(strings::kExportScoreTitle), suggested,
                                            Tr(strings::kScoreFilter));
    };
    return choosers;
}

ExportCommands::ExportCommands(CVoiceEditDlg& dialog, std::string root, ExportChoosers choosers)
    : dialog_(dialog), root_(std::move(root)), choosers_(std::move(choosers)) {
    AddItems();
}

void ExportCommands::AddItems() {
    auto* menuBar = dialog_.findChild<QMenuBar*>();
    // The File menu is taken to be the menu of the first action on the dialog's menu bar.
    QMenu* file = menuBar->actions().first()->menu();
    // Between separators, above the one before Exit.
    const auto actions = file->actions();
    QAction* exit = actions.isEmpty() ? nullptr : actions.last();
    // A separator just before the last action (Exit) is reused as the anchor; otherwise one is
    // inserted before Exit, or appended when the menu is empty.
    QAction* anchor = actions.size() >= 2 && actions[actions.size() - 2]->isSeparator()
                          ? actions[actions.size() - 2]
                          : file->insertSeparator(exit);
    auto* exportMidi = new QAction(Tr(strings::kExportMidiItem), file);
    connect(exportMidi, &QAction::triggered, this, [this] {
        // An empty answer means the chooser was cancelled, and nothing is written.
        const QString chosen = choosers_.midiFile(&dialog_, QDir::home().filePath("song.mid"));
        if (!chosen.isEmpty()) {
            ExportMidi(chosen);
        }
    });
    auto* exportScore = new QAction(Tr(strings::kExportScoreItem), file);
    connect(exportScore, &QAction::triggered, this, [this] {
        const QString chosen =
            choosers_.scoreFile(&dialog_, QDir::home().filePath("song.musicxml"));
        if (!chosen.isEmpty()) {
            ExportScore(chosen);
        }
    });
    // Inserting before the anchor gives the order: new separator, Export MIDI, Export score,
    // anchor separator, Exit.
    file->insertSeparator(anchor);
    file->insertAction(anchor, exportMidi);
    file->insertAction(anchor, exportScore);
}

ExportSource ExportCommands::ShownSource() const {
    const WorkPaths paths = BuildWorkPaths(root_);
    const auto* editor = dialog_.findChild<NoteEditor*>();
    // Without an editor, or with an editor that has no model, the export uses the work folder's
    // saved files.
    if (editor == nullptr || editor->model() == nullptr) {
        return LoadExportSource(paths);
    }
    ExportSource source = SourceOfModel(*editor->model(), WorkFolderTitle(paths));
    // Only the model path adds the pickup here; the sung notes before the first bar join the
    // editor's notes.
    AddSungPickup(source, paths);
    return source;
}

void ExportCommands::ExportMidi(const QString& file) {
    // "song" becomes "song.mid", while "song.txt" keeps its ending; Export then falls back to the
    // midi writer.
    Export(QFileInfo(file).suffix().isEmpty() ? file + ".mid" : file, "midi");
}

void ExportCommands::ExportScore(const QString& file) {
    // An ending that no score writer matches gets .musicxml appended, so "song.txt" becomes
    // "song.txt.musicxml".
    const bool known = WriterForPath(file.toStdString(), kScoreWriters) != nullptr;
    Export(known ? file : file + ".musicxml", "score");
}

void ExportCommands::Export(QString path, std::string_view writerId) {
    const std::string target = path.toStdString();
    // Any writerId other than "score" is treated as MIDI; when the ending matches no writer, the
    // writer is chosen by id.
    const ExportWriter* writer = writerId == "score" ? WriterForPath(target, kScoreWriters)
                                                     : WriterForPath(target, kMidiWriters);
    if (writer == nullptr) {
        writer = WriterWithId(writerId == "score" ? "musicxml" : "midi");
    }
    const auto* editor = dialog_.findChild<NoteEditor*>();
    // Read before writing, so the message can say that edits not yet saved went into the file.
    const bool unsaved = editor != nullptr && editor->Unsaved();
    ExportResult result;
    QString failure;
    // The catches below make restoreOverrideCursor run after a failed write as well.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        result =
            WriteExport(ShownSource(), *writer, {}, target, WorkFilesOf(BuildWorkPaths(root_)));
    } catch (const FileError& error) {
        // A FileError is reported with its path and cause; any other std::exception is reported
        // with its text alone.
        failure = QString::fromStdString(error.path() + ": " + error.cause());
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        ShowMessageBox(&dialog_, failure, Tr(strings::kErrorCaption));
        return;
    }
    // The note count shown includes the pickup notes.
    QString text = Tr(strings::kScoreExported)
                       .arg(result.notes + result.pickupNotes)
                       .arg(result.bars)
                       .arg(path);
    if (unsaved) {
        text += "\n\n" + Tr(strings::kExportedUnsavedEdits);
    }
    ShowMessageBox(&dialog_, text, Tr(strings::kProgramName));
}

}  // namespace voxmelo
