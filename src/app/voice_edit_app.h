#pragma once

#include <QApplication>
#include <optional>
#include <string>

#include "app/translation.h"

namespace voxmelo {

struct AppOptions {
    std::string root;                       // the folder holding mftemp976/ and mftemp977/
    std::optional<std::string> screenshot;  // render the displayed dialog to this PNG and exit
    int screenshotPage = 0;                 // the page shown in the screenshot
    std::optional<std::string> recording;   // to import at start-up, as the desktop opens one
};

// Reads --root DIR, --screenshot FILE.png, --page N and a recording (the first of the files a
// desktop hands over; the others are left); throws std::invalid_argument with a message
// for the user.
AppOptions ParseAppOptions(const QStringList& arguments);

// The application: it runs the one dialog and ends when the dialog ends.
class CVoiceEditApp : public QApplication {
  public:
    CVoiceEditApp(int& argc, char** argv);

    // Returns the process's exit code.
    int InitInstance(const AppOptions& options);

  private:
    int TakeScreenshot(const AppOptions& options);

    // The language of LC_ALL, LC_MESSAGES or LANG, as the command line's.
    Translation m_translation;
};

}  // namespace voxmelo
