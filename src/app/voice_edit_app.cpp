/*
 * Reads the command line, then sets the application's colours, style and font and either renders a
 * screenshot or runs the dialog. Without a work folder at the default root the user is asked for
 * one first, and quitting there ends with 0. The dialog is built afresh, with its own menus and
 * controllers, each time its work-folder menu names a next root, and the loop ends when it names
 * none. The screenshot path builds the same menus, displays a page, waits for the pitch curve and
 * writes a PNG.
 */
#include "app/voice_edit_app.h"

#include <QEventLoop>
#include <QPushButton>
#include <QSettings>
#include <QStyleFactory>
#include <QTimer>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <stdexcept>

#include "app/analysis_menu.h"
#include "app/bars_menu.h"
#include "app/dialog_kit/dialog_colours.h"
#include "app/dialog_kit/dialog_units.h"
#include "app/export_commands.h"
#include "app/message_boxes.h"
#include "app/recent_work_folders.h"
#include "app/recording_controller.h"
#include "app/recording_panel.h"
#include "app/startup_import.h"
#include "app/startup_work_folder.h"
#include "app/voice_edit_dlg.h"
#include "app/work_folder_menu.h"
#include "noteeditor/note_editor_view.h"
#include "playback/qt/qt_wave_out_device.h"
#include "res/catalogue.h"
#include "res/control_ids.h"
#include "rhythm/tap_clock.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

AppOptions ParseAppOptions(const QStringList& arguments) {
    AppOptions options;
    // Index 0 is the program itself. Only the first argument without a dash becomes the recording:
    // for "prog a.wav b.wav" a.wav is kept and b.wav is skipped.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith("-")) {
            if (!options.recording) {
                options.recording = argument.toStdString();
            }
            continue;
        }
        if (argument != "--root" && argument != "--screenshot" && argument != "--page") {
            throw std::invalid_argument("unknown argument " + argument.toStdString());
        }
        // Each of the three options takes the next argument as its value, so one given last with
        // nothing after it throws.
        if (i + 1 >= arguments.size()) {
            throw std::invalid_argument(argument.toStdString() + " needs a value");
        }
        const std::string value = arguments[++i].toStdString();
        if (argument == "--root") {
            options.root = value;
        } else if (argument == "--page") {
            bool number = false;
            // toInt reports through number whether the whole value is an integer; "2x" is refused
            // here and "-1" by the check below.
            options.screenshotPage = QString::fromStdString(value).toInt(&number);
            if (!number || options.screenshotPage < 0) {
                throw std::invalid_argument("--page needs a page number, not " + value);
            }
        } else {
            options.screenshot = value;
        }
    }
    // An absent or empty --root falls back to the default root; a --root given twice keeps the
    // last.
    if (options.root.empty()) {
        options.root = DefaultWorkRoot();
    }
    return options;
}

CVoiceEditApp::CVoiceEditApp(int& argc, char** argv)
    : QApplication(argc, argv), m_translation(MessagesLanguage()) {
    // The C library words the causes of file errors; without a catalogue they are English too,
    // and LANGUAGE, which it would otherwise follow, chooses nothing.
    if (!m_translation.installed()) {
        std::setlocale(LC_MESSAGES, "C");
    }
}

int CVoiceEditApp::InitInstance(const AppOptions& options) {
    // Colours, style and font are set before any dialog is built, so the screenshot gets them too.
    SetDialogBkColor(QColor(80, 200, 0), QColor(0, 0, 0));
    setStyle(QStyleFactory::create("Fusion"));
    setFont(DialogFont(9));
    if (options.screenshot) {
        return TakeScreenshot(options);
    }
    QSettings settings("Voxmelo", "voxmelo");
    RecentWorkFolders recent(settings);
    std::string root = options.root;
    // Only the default root is questioned; any other root goes on to the dialog even without a
    // work folder, and opening it reports the file error.
    if (root == DefaultWorkRoot() && !HoldsWorkFolder(root)) {
        const auto chosen =
            ChooseStartupWorkFolder(root, recent, FileDialogChoosers(), MessageBoxQuestion());
        if (!chosen) {
            return 0;
        }
        root = *chosen;
    }
    // The recording is imported into the chosen root before the first dialog reads its files.
    if (options.recording) {
        ImportRecordingAtStartup(*options.recording, root);
    }
    // The clock and the output device outlive every round of the loop, so each new dialog uses the
    // same ones.
    SystemTapClock clock;
    QtWaveOutDevice device;
    // The dialog opens afresh on a new song or another work folder.
    for (;;) {
        // Only a root that holds a work folder joins the recent list.
        if (HoldsWorkFolder(root)) {
            recent.Remember(QString::fromStdString(root));
        }
        // The menus and controllers are built after the dialog, so at the end of each round they
        // are destroyed before it.
        CVoiceEditDlg dialog(root, clock, device);
        WorkFolderMenu menu(dialog, root, recent, FileDialogChoosers());
        // root is captured by value, so the reopen callback keeps this round's folder even after
        // root is reassigned below.
        RecordingController recording(
            dialog, root, settings, [&menu, root] { menu.Reopen(root); },
            [root] { return ServerRecordingDevices(BuildWorkPaths(root)); });
        ExportCommands exports(dialog, root, FileDialogExportChoosers());
        AnalysisMenu analysis(dialog, settings);
        BarsMenu bars(dialog, settings);
        // The window settings are handed over before DoModal, whose start-up sizes and places the
        // window from them.
        dialog.UseWindowSettings(settings);
        dialog.DoModal();
        // No next root means the dialog ended without asking for another folder, so the
        // application ends with 0.
        if (!menu.NextRoot()) {
            return 0;
        }
        root = *menu.NextRoot();
    }
}

int CVoiceEditApp::TakeScreenshot(const AppOptions& options) {
    // Any message the dialog still shows in this mode is counted, and the check below turns it
    // into exit code 1.
    SetUnattended(true);
    SystemTapClock clock;
    QtWaveOutDevice device;
    CVoiceEditDlg dialog(options.root, clock, device);
    // The picture shows the menu bar the singer sees.
    QSettings settings("Voxmelo", "voxmelo");
    RecentWorkFolders recent(settings);
    WorkFolderMenu menu(dialog, options.root, recent, FileDialogChoosers());
    ExportCommands exports(dialog, options.root, FileDialogExportChoosers());
    AnalysisMenu analysis(dialog, settings);
    BarsMenu bars(dialog, settings);
    // The dialog is set up without a modal loop, and its buttons are clicked in code as a user
    // would.
    dialog.InitDialog();
    static_cast<QPushButton*>(dialog.GetDlgItem(ids::IDC_DISPLAY_WAVE))->click();
    // Each click moves one page on from the first, so --page 3 clicks three times.
    for (int page = 0; page < options.screenshotPage; ++page) {
        static_cast<QPushButton*>(dialog.GetDlgItem(ids::IDC_PAGE_NEXT))->click();
    }
    // The picture shows the sung pitch, which fills in once its analysis is done.
    if (auto* view = dialog.findChild<NoteEditorView*>();
        view != nullptr && view->HasSong() && !view->CurveLoaded()) {
        // A local event loop waits for curveLoaded; the one-minute timer bounds the wait, so a
        // curve that never arrives cannot hang the run, and whichever comes first quits the loop.
        QEventLoop loop;
        QObject::connect(view, &NoteEditorView::curveLoaded, &loop, &QEventLoop::quit);
        QTimer::singleShot(std::chrono::minutes(1), &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (MessagesShown() != 0) {
        std::fprintf(stderr, "voxmelo: no screenshot, the dialog reported an error\n");
        return 1;
    }
    // grab renders the dialog's widgets into a picture; a failed save reports the path and gives
    // exit code 1.
    if (!dialog.grab().save(QString::fromStdString(*options.screenshot), "PNG")) {
        std::fprintf(stderr, "voxmelo: cannot write %s\n", options.screenshot->c_str());
        return 1;
    }
    return 0;
}

}  // namespace voxmelo
