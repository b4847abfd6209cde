#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace voxmelo {

// How the user picks files and folders; each gives an empty string when cancelled. Tests put
// answers in place of the file dialogs.
struct WorkFolderChoosers {
    std::function<QString(QWidget* owner)> recording;
    std::function<QString(QWidget* owner, const QString& title)> folder;
    // A folder to create: a name that does not exist yet is taken as it is.
    std::function<QString(QWidget* owner)> newFolder;
};

// The standard file dialogs.
WorkFolderChoosers FileDialogChoosers();

}  // namespace voxmelo
