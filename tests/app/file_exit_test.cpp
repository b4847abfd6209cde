// File > Exit ends the process at once, with exit status 0, from inside the open dialog and
// while a song plays: no stop, no close handler. The checks run at the process's exit; any
// other way out of this program is a failure.
#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app_harness.h"
#include "playback/qt/qt_wave_out_device.h"
#include "res/control_ids.h"

using namespace voxmelo;
using namespace voxmelo::testing;

namespace {

WorkRoot* g_workRoot = nullptr;  // never destroyed: the process ends from inside the dialog
std::string g_settingsPath;
std::string g_root;

void CheckAtExit() {
    const SettingsBytes saved = LoadSettings(g_settingsPath);
    std::filesystem::remove_all(g_root);
    if (saved[1] != 77) {
        std::fprintf(stderr, "File > Exit did not save the settings\n");
        std::_Exit(3);
    }
    std::fprintf(stderr, "File > Exit ended the process with the settings saved\n");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    g_workRoot = new WorkRoot();
    WorkRoot* root = g_workRoot;
    g_settingsPath = root->paths.settingsPath;
    g_root = root->root();
    std::atexit(CheckAtExit);

    std::optional<QtWaveOutDevice> server;
    if (std::getenv("PULSE_SERVER") != nullptr) {
        server.emplace();
    }
    HeardDevice device(server ? static_cast<WaveOutDevice&>(*server) : SilentDevice());
    FakeTapClock clock;
    auto dialog = StartDialog(*root, clock, device);
    ClickItem(*dialog, ids::IDC_DISPLAY_WAVE);
    ClickItem(*dialog, ids::IDC_LISTEN);
    if (!device.IsOpen()) {
        std::fprintf(stderr, "the song did not start\n");
        return 1;
    }
    auto* noise = qobject_cast<QScrollBar*>(dialog->GetDlgItem(ids::IDC_NOISE_LEVEL));
    noise->setValue(76);
    noise->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    for (QAction* action : dialog->findChildren<QAction*>()) {
        if (action->text() == "&Exit") {
            action->trigger();
        }
    }
    std::fprintf(stderr, "File > Exit returned\n");
    return 1;
}
