#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "app/work_folder_choosers.h"

namespace voxmelo {

class RecentWorkFolders;

// Whether root holds the two work folders.
bool HoldsWorkFolder(const std::string& root);

enum class StartupChoice { kOpenLast, kChoose, kCreate, kQuit };

// Asks what to do when there is no work folder at missingRoot; lastRoot, when not empty, is a
// recent work folder that can be opened.
using StartupQuestion =
    std::function<StartupChoice(const QString& missingRoot, const QString& lastRoot)>;

// The question in a message box with a button for each choice.
StartupQuestion MessageBoxQuestion();

// At start-up without a work folder: asks until the user opens a recent folder, chooses one
// that holds a work folder or creates a new, empty one (remembered among the recent), or
// quits (nothing).
std::optional<std::string> ChooseStartupWorkFolder(const std::string& missingRoot,
                                                   RecentWorkFolders& recent,
                                                   const WorkFolderChoosers& choosers,
                                                   const StartupQuestion& ask);

}  // namespace voxmelo
