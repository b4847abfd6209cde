#include <QFileDialog>
#include <optional>

#include "app/translation.h"
#include "app/voice_edit_dlg.h"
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
    dialog.setDefaultSuffix("wav");
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        path = dialog.selectedFiles().first().toStdString();
    }
}

}  // namespace

void CVoiceEditDlg::OnMergeChannels() {
    ChooseWaveFile(this, QFileDialog::AcceptOpen, strings::kMergeInput1Filter, m_merge.input1);
    ChooseWaveFile(this, QFileDialog::AcceptOpen, strings::kMergeInput2Filter, m_merge.input2);
    ChooseWaveFile(this, QFileDialog::AcceptSave, strings::kMergeOutputFilter, m_merge.output);
    std::optional<WorkFolderLock> lock;
    if (IsInWorkFolder(m_merge.output, m_workspace.paths())) {
        lock.emplace(m_workspace.paths());
    }
    MergeChannelFiles(m_merge.input1, m_merge.input2, m_merge.output);
}

}  // namespace voxmelo
