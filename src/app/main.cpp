#include <cstdio>
#include <stdexcept>

#include "app/voice_edit_app.h"

int main(int argc, char** argv) {
    voxmelo::CVoiceEditApp app(argc, argv);
    voxmelo::AppOptions options;
    try {
        options = voxmelo::ParseAppOptions(app.arguments());
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "voxmelo: %s\nusage: voxmelo [--root DIR] [--screenshot FILE.png]\n",
                     error.what());
        return 2;
    }
    return app.InitInstance(options);
}
