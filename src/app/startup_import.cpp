/*
 * Asks before replacing the work folder's song with a recording, imports it while holding the
 * folder's lock and reports the outcome in a message box.
 */
#include "app/startup_import.h"

#include <QMessageBox>
#include <QString>
#include <exception>

#include "app/message_boxes.h"
#include "app/translation.h"
#include "res/work_folder_texts.h"
#include "songimport/song_import.h"
#include "workfiles/file_error.h"
#include "workfiles/work_folder_lock.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

bool ImportRecordingAtStartup(const std::string& recording, const std::string& root) {
    const WorkPaths paths = BuildWorkPaths(root);
    const QString name = QString::fromStdString(recording);
    const QString caption = Tr(strings::kImportSongTitle);
    // The song of a work folder is the user's work: it is replaced only on their word.
    const auto answer = QMessageBox::question(
        nullptr, caption,
        Tr(strings::kImportRecordingQuestion).arg(name, QString::fromStdString(paths.songPath)),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // No is the default; any answer but Yes returns false before touching the folder.
    if (answer != QMessageBox::Yes) {
        return false;
    }
    QString failure;
    try {
        // The lock is held only for the import and is released before any message box.
        const WorkFolderLock lock(paths);
        ImportSong(recording, paths);
    } catch (const FileError& error) {
        // A FileError is shown as its path and cause; any other exception by its text.
        failure = QString::fromStdString(error.path() + ": " + error.cause());
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // A non-empty failure means the import threw.
    if (!failure.isEmpty()) {
        ShowMessageBox(nullptr, failure, caption);
        return false;
    }
    ShowMessageBox(nullptr,
                   Tr(strings::kSongImported)
                       .arg(name, QString::fromStdString(paths.songPath),
                            QString::fromStdString(paths.outDir)),
                   caption);
    return true;
}

}  // namespace voxmelo
