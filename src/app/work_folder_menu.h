#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <string>

#include "app/work_folder_choosers.h"

class QMenu;

namespace voxmelo {

class CVoiceEditDlg;
class RecentWorkFolders;

// The File menu's work-folder items on the dialog: "Import a song..." (and a recording dropped
// on the window), "Open work folder..." with the recent folders. A new
// song or another folder closes the dialog so that it opens afresh on NextRoot().
class WorkFolderMenu : public QObject {
  public:
    WorkFolderMenu(CVoiceEditDlg& dialog, std::string root, RecentWorkFolders& recent,
                   WorkFolderChoosers choosers);

    // The root to open the dialog on next; nothing unless the dialog closed for it.
    const std::optional<std::string>& NextRoot() const { return nextRoot_; }

    void ImportSong(const QString& recording);
    void OpenWorkFolder(const QString& root);
    // Closes the dialog so that it opens afresh on root.
    void Reopen(const std::string& root);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void AddItems();
    void FillRecentMenu();
    void ReportError(const QString& text);

    CVoiceEditDlg& dialog_;
    std::string root_;
    RecentWorkFolders& recent_;
    WorkFolderChoosers choosers_;
    QMenu* recentMenu_ = nullptr;
    std::optional<std::string> nextRoot_;
};

}  // namespace voxmelo
