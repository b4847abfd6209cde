/*
 * Settles the work folder when the one expected at start-up is missing. The loop keeps asking
 * through a StartupQuestion until the user opens the last remembered folder that still exists,
 * picks one, creates one, or quits. HoldsWorkFolder is the test throughout: both the in and out
 * directories must exist. A picked or created folder is added to the recent list before it is
 * returned. A cancelled chooser, a rejected folder or a failed creation asks the question again.
 */
#include "app/startup_work_folder.h"

#include <QMessageBox>
#include <QPushButton>
#include <filesystem>

#include "app/message_boxes.h"
#include "app/recent_work_folders.h"
#include "app/translation.h"
#include "musicfiles/demo_work_folder.h"
#include "res/dialog_texts.h"
#include "res/strings.h"
#include "res/work_folder_texts.h"
#include "workfiles/file_error.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

bool HoldsWorkFolder(const std::string& root) {
    const WorkPaths paths = BuildWorkPaths(root);
    // The error_code overload reports a missing or unreadable path as false instead of throwing.
    std::error_code error;
    return std::filesystem::is_directory(paths.inDir, error) &&
           std::filesystem::is_directory(paths.outDir, error);
}

StartupQuestion MessageBoxQuestion() {
    return [](const QString& missingRoot, const QString& lastRoot) {
        QMessageBox box(QMessageBox::Question, Tr(strings::kProgramName),
                        Tr(strings::kNoWorkFolderAtStart).arg(missingRoot));
        // The button to open the last folder appears only when there is one to open.
        QPushButton* openLast = lastRoot.isEmpty()
                                    ? nullptr
                                    : box.addButton(Tr(strings::kOpenLastButton).arg(lastRoot),
                                                    QMessageBox::AcceptRole);
        QPushButton* choose = box.addButton(Tr(strings::kChooseButton), QMessageBox::ActionRole);
        QPushButton* create = box.addButton(Tr(strings::kCreateButton), QMessageBox::ActionRole);
        QPushButton* quit = box.addButton(Tr(strings::kQuitButton), QMessageBox::RejectRole);
        // Open-last is the default when it exists, else Choose; Escape means Quit.
        box.setDefaultButton(openLast != nullptr ? openLast : choose);
        box.setEscapeButton(quit);
        box.exec();
        // The null check keeps a null clicked button from matching an absent open-last button.
        if (box.clickedButton() == openLast && openLast != nullptr) {
            return StartupChoice::kOpenLast;
        }
        if (box.clickedButton() == choose) {
            return StartupChoice::kChoose;
        }
        // Any other outcome counts as Quit.
        return box.clickedButton() == create ? StartupChoice::kCreate : StartupChoice::kQuit;
    };
}

std::optional<std::string> ChooseStartupWorkFolder(const std::string& missingRoot,
                                                   RecentWorkFolders& recent,
                                                   const WorkFolderChoosers& choosers,
                                                   const StartupQuestion& ask) {
    for (;;) {
        QString lastRoot;
        // The first remembered root that still holds a work folder; empty when none does.
        for (const QString& root : recent.List()) {
            if (HoldsWorkFolder(root.toStdString())) {
                lastRoot = root;
                break;
            }
        }
        switch (ask(QString::fromStdString(missingRoot), lastRoot)) {
            case StartupChoice::kOpenLast:
                return lastRoot.toStdString();
            case StartupChoice::kChoose: {
                const QString root = choosers.folder(nullptr, Tr(strings::kOpenWorkFolderTitle));
                // An empty root is a cancelled chooser; the break leaves the switch and the loop
                // asks again.
                if (root.isEmpty()) {
                    break;
                }
                // A folder without both directories is refused with the same no-work-folder text.
                if (!HoldsWorkFolder(root.toStdString())) {
                    ShowMessageBox(nullptr, Tr(strings::kNoWorkFolderAtStart).arg(root),
                                   Tr(strings::kErrorCaption));
                    break;
                }
                recent.Remember(root);
                return root.toStdString();
            }
            case StartupChoice::kCreate: {
                const QString root = choosers.newFolder(nullptr);
                if (root.isEmpty()) {
                    break;
                }
                try {
                    // An existing work folder is kept as it is; only a folder without one gets an
                    // empty one written.
                    if (!HoldsWorkFolder(root.toStdString())) {
                        WriteEmptyWorkFolder(root.toStdString());
                    }
                } catch (const FileError& error) {
                    ShowMessageBox(nullptr,
                                   QString::fromStdString(error.path() + ": " + error.cause()),
                                   Tr(strings::kErrorCaption));
                    break;
                } catch (const InputError& error) {
                    ShowMessageBox(nullptr, QString::fromUtf8(error.what()),
                                   Tr(strings::kErrorCaption));
                    break;
                }
                recent.Remember(root);
                return root.toStdString();
            }
            // Quitting is the only way the loop ends without a folder.
            case StartupChoice::kQuit:
                return std::nullopt;
        }
    }
}

}  // namespace voxmelo
