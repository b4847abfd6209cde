/*
 * Fills a WorkFolderChoosers with lambdas that each open a modal Qt file dialog over the owner,
 * starting in the home folder, and return the chosen path.
 */
#include "app/work_folder_choosers.h"

#include <QDir>
#include <QFileDialog>

#include "app/translation.h"
#include "res/work_folder_texts.h"

namespace voxmelo {

WorkFolderChoosers FileDialogChoosers() {
    WorkFolderChoosers choosers;
    choosers.recording = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, Tr(strings::kImportSongTitle), QDir::homePath(),
                                            Tr(strings::kRecordingFilter));
    };
    choosers.folder = [](QWidget* owner, const QString& title) {
        return QFileDialog::getExistingDirectory(owner, title, QDir::homePath());
    };
    choosers.newFolder = [](QWidget* owner) {
        QFileDialog files(owner, Tr(strings::kNewWorkFolderTitle), QDir::homePath());
        files.setAcceptMode(QFileDialog::AcceptSave);
        files.setFileMode(QFileDialog::AnyFile);
        files.setOption(QFileDialog::DontConfirmOverwrite);
        // Save mode without overwrite confirmation takes a not-yet-existing name without a prompt;
        // value(0) gives an empty string when nothing is selected.
        return files.exec() == QDialog::Accepted ? files.selectedFiles().value(0) : QString();
    };
    return choosers;
}

}  // namespace voxmelo
