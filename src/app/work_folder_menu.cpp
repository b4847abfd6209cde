/*
 * Adds song import and work-folder opening to the dialog's File menu, and treats one dropped local
 * file as a recording to import. Each successful path ends in Reopen, which records the folder in
 * nextRoot_ and asks the dialog to close so it can be rebuilt on that folder. Both actions first
 * let the dialog's unsaved-changes guard refuse. Engine failures are turned into a message by
 * Failure and shown in an error box.
 */
#include "app/work_folder_menu.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <filesystem>

#include "app/message_boxes.h"
#include "app/recent_work_folders.h"
#include "app/startup_work_folder.h"
#include "app/translation.h"
#include "app/voice_edit_dlg.h"
#include "musicfiles/demo_work_folder.h"
#include "res/dialog_texts.h"
#include "res/strings.h"
#include "res/work_folder_texts.h"
#include "res/workbench_texts.h"
#include "songimport/song_import.h"
#include "workfiles/file_error.h"
#include "workfiles/work_folder_lock.h"

namespace voxmelo {

namespace {

QString Native(const std::string& path) {
    return QString::fromStdString(path);
}

// Runs work that may fail on the engine's errors; returns the message of the failure, or an
// empty string.
template <typename Work>
QString Failure(Work&& work) {
    // The destructor restores the cursor, so it is put back even when the work throws.
    struct WaitCursor {
        WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    };
    try {
        const WaitCursor wait;
        work();
        return {};
    } catch (const FileError& error) {
        // A FileError is shown as its path and cause joined by a colon, and any other
        // std::exception as its what() text.
        return Native(error.path()) + ": " + Native(error.cause());
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

// Whether the folder holds taps or music data, which an imported song does not belong to.
bool HoldsMusic(const WorkPaths& paths) {
    if (std::filesystem::exists(paths.notesPath)) {
        return true;
    }
    try {
        // A non-zero second entry in the beat table counts as music data, and a table that fails
        // to load counts as none.
        return LoadBeatTable(paths.beatPath)[1] != 0;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

WorkFolderMenu::WorkFolderMenu(CVoiceEditDlg& dialog, std::string root, RecentWorkFolders& recent,
                               WorkFolderChoosers choosers)
    : dialog_(dialog), root_(std::move(root)), recent_(recent), choosers_(std::move(choosers)) {
    AddItems();
    // Drops on the dialog reach eventFilter, which handles DragEnter and Drop for it.
    dialog_.setAcceptDrops(true);
    dialog_.installEventFilter(this);
}

void WorkFolderMenu::AddItems() {
    auto* menuBar = dialog_.findChild<QMenuBar*>();
    // The menu bar's first menu is taken as File. The new items go before its first item, or are
    // appended when that menu is empty.
    QMenu* file = menuBar->actions().first()->menu();
    QAction* exit = file->actions().isEmpty() ? nullptr : file->actions().first();

    auto* importSong = new QAction(Tr(strings::kImportSongItem), file);
    importSong->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(importSong, &QAction::triggered, this, [this] {
        const QString recording = choosers_.recording(&dialog_);
        if (!recording.isEmpty()) {
            ImportSong(recording);
        }
    });
    auto* openFolder = new QAction(Tr(strings::kOpenWorkFolderItem), file);
    openFolder->setShortcut(QKeySequence::Open);
    connect(openFolder, &QAction::triggered, this, [this] {
        const QString root = choosers_.folder(&dialog_, Tr(strings::kOpenWorkFolderTitle));
        if (!root.isEmpty()) {
            OpenWorkFolder(root);
        }
    });
    recentMenu_ = new QMenu(Tr(strings::kRecentWorkFoldersMenu), file);
    // The submenu is refilled whenever it opens, so the list stays current. The call below sets
    // its initial enabled state.
    connect(recentMenu_, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
    FillRecentMenu();

    file->insertAction(exit, importSong);
    file->insertAction(exit, openFolder);
    file->insertMenu(exit, recentMenu_);
    file->insertSeparator(exit);
}

void WorkFolderMenu::FillRecentMenu() {
    recentMenu_->clear();
    for (const QString& root : recent_.List()) {
        connect(recentMenu_->addAction(root), &QAction::triggered, this,
                [this, root] { OpenWorkFolder(root); });
    }
    // An empty list leaves the submenu disabled rather than opening onto nothing.
    recentMenu_->setEnabled(!recentMenu_->isEmpty());
}

void WorkFolderMenu::ImportSong(const QString& recording) {
    if (!dialog_.Unsaved().MayDrop(&dialog_, Tr(strings::kImportAction))) {
        return;
    }
    // Imports always go into the current folder root_. HoldsMusic is read before the import, so
    // the message can pick the text that names the output folder.
    const WorkPaths paths = BuildWorkPaths(root_);
    const bool hadMusic = HoldsMusic(paths);
    SongImportResult result;
    const QString failure = Failure([&] {
        // The lock is held only around the import itself and is released before any message box
        // appears.
        const WorkFolderLock lock(paths);
        result = voxmelo::ImportSong(recording.toStdString(), paths);
    });
    if (!failure.isEmpty()) {
        ReportError(failure);
        return;
    }
    QString text = hadMusic
                       ? Tr(strings::kSongImported)
                             .arg(recording, Native(paths.songPath), Native(paths.outDir))
                       : Tr(strings::kSongImportedFresh).arg(recording, Native(paths.songPath));
    // What was changed on the way (cut short, lowered) is told with the news.
    for (const std::string& notice : result.notices) {
        text += "\n\n" + QString::fromStdString(notice);
    }
    ShowMessageBox(&dialog_, text, Tr(strings::kProgramName));
    // Reopen closes the dialog so it loads the same folder again, now with the imported song.
    Reopen(root_);
}

void WorkFolderMenu::OpenWorkFolder(const QString& root) {
    if (!dialog_.Unsaved().MayDrop(&dialog_, Tr(strings::kOpenFolderAction))) {
        return;
    }
    const std::string folder = root.toStdString();
    // A folder that no longer exists is dropped from the recent list before the error is reported.
    if (!std::filesystem::exists(folder)) {
        recent_.Forget(root);
        ReportError(Tr(strings::kWorkFolderGone).arg(root));
        return;
    }
    // A non-work folder is turned into one only with the user's consent. A write failure stops
    // here, before the folder is remembered.
    if (!HoldsWorkFolder(folder)) {
        const auto answer = QMessageBox::question(&dialog_, Tr(strings::kProgramName),
                                                  Tr(strings::kNotAWorkFolder).arg(root));
        if (answer != QMessageBox::Yes) {
            return;
        }
        if (const QString failure = Failure([&] { WriteEmptyWorkFolder(folder); });
            !failure.isEmpty()) {
            ReportError(failure);
            return;
        }
    }
    recent_.Remember(root);
    Reopen(folder);
}

bool WorkFolderMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &dialog_) {
        return false;
    }
    if (event->type() == QEvent::DragEnter) {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        const auto urls = drag->mimeData()->urls();
        // Only a drag carrying exactly one local file is taken. Anything else returns false and
        // falls through to the dialog's own handling.
        if (urls.size() == 1 && urls.first().isLocalFile()) {
            drag->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const auto urls = drop->mimeData()->urls();
        if (urls.size() == 1 && urls.first().isLocalFile()) {
            drop->acceptProposedAction();
            // Imported once the drop is over, as the import shows boxes and may close the
            // window.
            const QString recording = urls.first().toLocalFile();
            // A zero-delay timer runs the import from the event loop, after this drop handler has
            // returned.
            QTimer::singleShot(0, this, [this, recording] { ImportSong(recording); });
            return true;
        }
    }
    return false;
}

void WorkFolderMenu::Reopen(const std::string& root) {
    nextRoot_ = root;
    dialog_.CloseAfterAsking();
}

void WorkFolderMenu::ReportError(const QString& text) {
    ShowMessageBox(&dialog_, text, Tr(strings::kErrorCaption));
}

}  // namespace voxmelo
