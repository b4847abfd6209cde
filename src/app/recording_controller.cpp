/*
 * Adds "Record a song" to the dialog's first menu and runs the recording panel from it. At
 * start-up it offers to save a take a recording left spooled. Both paths end by calling the reopen
 * callback once a take has been saved as the song.
 */
#include "app/recording_controller.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

#include "app/message_boxes.h"
#include "app/recording_panel.h"
#include "app/translation.h"
#include "app/voice_edit_dlg.h"
#include "musicfiles/meter_file.h"
#include "recording/take_saving.h"
#include "recording/take_spool.h"
#include "res/dialog_texts.h"
#include "res/recording_texts.h"
#include "res/strings.h"
#include "workfiles/song_rate.h"
#include "workfiles/work_folder_lock.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

RecordingController::RecordingController(CVoiceEditDlg& dialog, std::string root,
                                         QSettings& settings, Reopen reopen, MakeDevices devices)
    : QObject(&dialog),
      dialog_(dialog),
      root_(std::move(root)),
      settings_(settings),
      reopen_(std::move(reopen)),
      devices_(std::move(devices)) {
    // The first action of the first menu bar found on the dialog is taken as the File menu.
    QMenu* file = dialog_.findChild<QMenuBar*>()->actions().first()->menu();
    auto* record = new QAction(Tr(strings::kRecordSongItem), file);
    record->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(record, &QAction::triggered, this, &RecordingController::OpenPanel);
    // The item goes before the menu's first item, or is appended when the menu is empty.
    file->insertAction(file->actions().isEmpty() ? nullptr : file->actions().first(), record);
    // A zero-delay shot runs after the constructor returns and the event loop turns, so the
    // question appears over a shown dialog.
    QTimer::singleShot(0, this, &RecordingController::OfferLeftTake);
}

void RecordingController::OpenPanel() {
    if (!dialog_.Unsaved().MayDrop(&dialog_, Tr(strings::kRecordSongTitle))) {
        return;
    }
    const WorkPaths paths = BuildWorkPaths(root_);
    // Sixteen steps per bar is the 4/4 value kept when the meter file cannot be read.
    int stepsPerBar = 16;
    try {
        stepsPerBar = StepsPerBar(LoadMeterByte(paths.meterPath));
    } catch (const std::exception&) {
        // No meter file yet: 4/4, as for an empty one.
    }
    RecordingPanel panel(&dialog_, paths, settings_, devices_(), stepsPerBar);
    if (panel.exec() == QDialog::Accepted) {
        ShowMessageBox(&dialog_, panel.report(), Tr(strings::kProgramName));
        reopen_();
    }
}

void RecordingController::OfferLeftTake() {
    const WorkPaths paths = BuildWorkPaths(root_);
    const std::optional<recording::SpooledTake> take = recording::FindSpooledTake(paths);
    // The length shown is frames divided by rate, so a take without a positive rate is not
    // offered.
    if (!take || take->rate <= 0) {
        return;
    }
    const auto answer = QMessageBox::question(
        &dialog_, Tr(strings::kRecordSongTitle),
        Tr(strings::kRecoverTakeQuestion).arg(double(take->frames) / take->rate, 0, 'f', 1),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // No deletes the spooled take; Cancel or closing the box leaves it to be offered again at the
    // next start.
    if (answer == QMessageBox::No) {
        recording::DiscardSpooledTake(paths);
        return;
    }
    if (answer != QMessageBox::Yes) {
        return;
    }
    try {
        // The folder lock is held while the take is saved and released when the try block ends.
        const WorkFolderLock lock(paths);
        const recording::SavedTake saved = recording::SaveSpooledTake(paths, lock);
        QString text = Tr(strings::kTakeSaved)
                           .arg(double(saved.song.frames) / kSongRate, 0, 'f', 1)
                           .arg(saved.taps);
        // A non-empty keptFolder means an earlier song was moved aside, so the message names where
        // it went.
        if (!saved.keptFolder.empty()) {
            text += "\n\n" + Tr(strings::kReplacedSongKept)
                                 .arg(QString::fromStdString(saved.keptFolder),
                                      QString::fromStdString(paths.outDir));
        }
        ShowMessageBox(&dialog_, text, Tr(strings::kProgramName));
        reopen_();
    } catch (const std::exception& error) {
        ShowMessageBox(&dialog_, QString::fromStdString(error.what()), Tr(strings::kErrorCaption));
    }
}

}  // namespace voxmelo
