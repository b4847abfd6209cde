#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <QStringList>

#include "app/voice_edit_app.h"

namespace {

constexpr const char* kUsage =
    "usage: voxmelo [--root DIR] [RECORDING] [--screenshot FILE.png [--page N]]\n";

}  // namespace

int main(int argc, char** argv) {
    // Answered before Qt starts, so that they need no display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("voxmelo %s\n", VOXMELO_VERSION);
            return 0;
        }
    }
    // Read before Qt starts too, so that a usage error needs no display; Qt's own options
    // are left to the environment (QT_QPA_PLATFORM and friends).
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    voxmelo::AppOptions options;
    try {
        options = voxmelo::ParseAppOptions(arguments);
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "voxmelo: %s\n%s", error.what(), kUsage);
        return 2;
    }
    // A screenshot needs no screen: without a display Qt would abort, so it draws offscreen.
    const auto unset = [](const char* name) {
        const char* value = std::getenv(name);
        return value == nullptr || *value == '\0';
    };
    if (options.screenshot && unset("DISPLAY") && unset("WAYLAND_DISPLAY") &&
        unset("QT_QPA_PLATFORM")) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    voxmelo::CVoiceEditApp app(argc, argv);
    return app.InitInstance(options);
}
