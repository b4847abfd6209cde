/*
 * Asks in turn for two input wave files and an output file, then merges the inputs into the
 * output. Each dialog writes its member path only when accepted, so a cancelled dialog keeps the
 * earlier choice, and all three paths carry over to the next run.
 */
#include "app/merge_command.h"

#include <QFileDialog>
#include <optional>

#include "app/translation.h"
#include "merge/merge_channels.h"
#include "res/dialog_texts.h"
#include "workfiles/work_folder_lock.h"

namespace voxmelo {

namespace {

// One file dialog of the merge tool. OK replaces path with the chosen file; Cancel keeps it.
void ChooseWaveFile(QWidget* owner, QFileDialog::AcceptMode mode, const char* filter,
                    std::string& path) {
    const bool open = mode == QFileDialog::AcceptOpen;
    QFileDialog dialog(owner, Tr(open ? strings::kOpenCaption : strings::kSaveAsCaption));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(Tr(filter));
    // A name typed without a suffix gets .wav added.
    dialog.setDefaultSuffix("wav");
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        path = dialog.selectedFiles().first().toStdString();
    }
}

}  // namespace

void MergeCommand::OnMergeChannels() {
    ChooseWaveFile(&window_, QFileDialog::AcceptOpen, strings::kMergeInput1Filter, input1_);
    ChooseWaveFile(&window_, QFileDialog::AcceptOpen, strings::kMergeInput2Filter, input2_);
    ChooseWaveFile(&window_, QFileDialog::AcceptSave, strings::kMergeOutputFilter, output_);
    std::optional<WorkFolderLock> lock;
    // The lock is taken only when the output lies in the work folder; the optional releases it
    // when the method returns or throws.
    if (IsInWorkFolder(output_, paths_)) {
        lock.emplace(paths_);
    }
    MergeChannelFiles(input1_, input2_, output_);
}

}  // namespace voxmelo
