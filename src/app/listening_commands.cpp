/*
 * Turns the three listening commands into calls on the playback, tap and note-editor controllers,
 * all held by reference from the window that owns this object. OnListen asks the tap controller
 * whether taps may go, starts the song, then arms a new round of taps and, on a fresh start, lets
 * the player take them. OnListenRhythm plays the practice mix or warns that it is missing.
 * OnListenNotes writes the notes practice file, either from the current edits or from the work
 * folder, and then plays it.
 */
#include "app/listening_commands.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <filesystem>

#include "app/creation_options.h"
#include "app/message_boxes.h"
#include "app/note_editor_controller.h"
#include "app/playback_controller.h"
#include "app/tap_controller.h"
#include "app/translation.h"
#include "practice/notes_practice.h"
#include "res/catalogue.h"
#include "res/string_table.h"
#include "res/workbench_texts.h"
#include "workfiles/atomic_file.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workspace/workspace.h"

namespace voxmelo {

ListeningCommands::ListeningCommands(Workspace& workspace, const CreationOptions& options,
                                     PlaybackController& playback, TapController& tapping,
                                     NoteEditorController& noteEditing,
                                     std::string notesPracticePath, QWidget& window)
    : QObject(&window),
      workspace_(workspace),
      options_(options),
      playback_(playback),
      tapping_(tapping),
      noteEditing_(noteEditing),
      notesPracticePath_(std::move(notesPracticePath)),
      window_(window) {}

void ListeningCommands::OnListen() {
    // Read before the checks and Start below, so it reflects the state when the command arrived:
    // taps count as dropped only if nothing was playing and taps were left unused.
    const bool dropsTaps = !playback_.IsPlaying() && workspace_.taps().HoldsUnusedTaps();
    // When the tap controller does not let the taps go, nothing is started and nothing is armed.
    if (!tapping_.MayDiscardTaps()) {
        return;
    }
    const StartOutcome outcome = playback_.Start(workspace_.paths().songPath);
    // A refused start emits nothing and leaves the taps unarmed; every other outcome goes on to
    // arm them.
    if (outcome == StartOutcome::kRefused) {
        return;
    }
    // Dropped taps of "Tap the bars" give the rhythm of count.bin back.
    if (dropsTaps && !options_.needRhythm) {
        emit tapsDropped();
    }
    tapping_.Arm();
    // Only a fresh start listens for taps; any other outcome that was not refused arms the
    // controller without it.
    if (outcome == StartOutcome::kStarted) {
        playback_.ListenForTaps();
    }
}

void ListeningCommands::OnListenRhythm() {
    const std::string& mix = workspace_.paths().mixPath;
    std::error_code error;
    // The error_code overload does not throw, and a path whose check fails counts as missing.
    if (!std::filesystem::exists(mix, error)) {
        ReportMessage(&window_, QString::fromStdString(
                                    FormatText(Tr(strings::kNoPracticeMix).toStdString(), {mix})));
        return;
    }
    playback_.Start(mix);
}

void ListeningCommands::OnListenNotes() {
    // Returns at once while something plays, leaving the practice file as it is.
    if (playback_.IsPlaying()) {
        return;
    }
    // The cache folder may not exist yet on a fresh account.
    QDir().mkpath(QFileInfo(QString::fromStdString(notesPracticePath_)).absolutePath());
    try {
        // The notes as they are now, edits included.
        if (const std::optional<PlacedMusic> notes = noteEditing_.PlacedNotes()) {
            const FileByteSource song(workspace_.paths().songPath);
            AtomicFileWriter out(notesPracticePath_);
            WriteNotesPractice(song, *notes, out);
            // Commit is the step that settles the written output at notesPracticePath_, here with
            // Flush::kNone.
            out.Commit(AtomicFileWriter::Flush::kNone);
        } else {
            RenderNotesPractice(workspace_.paths(), notesPracticePath_);
        }
    } catch (const InputError& error) {
        // The failure appears on the feedback line and is also rethrown, so playback never starts
        // on a file that failed.
        emit feedback(Tr(strings::kNotesPracticeFailed).arg(QString::fromUtf8(error.what())));
        throw;
    }
    playback_.Start(notesPracticePath_);
}

}  // namespace voxmelo
