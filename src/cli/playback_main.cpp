// voxmelo-playback: the verbs of voxmelo-cli that play sound, in a program of their own so that
// only they load Qt. voxmelo-cli runs it with its own command line.
#include <cstdio>
#include <cstdlib>

#include "cli/helper_main.h"
#include "cli/playback_verbs.h"
#include "cli/record_verbs.h"

int main(int argc, char** argv) {
    using namespace voxmelo;
    const int code = RunHelperProgram(
        argc, argv, {{"play", RunPlay}, {"devices", [](const CliOptions& options) {
                                             return options.input ? RunInputDevices(options)
                                                                  : RunDevices(options);
                                         }}});
    // Everything of ours is closed by now. Qt Multimedia's connection to the sound server is a
    // static whose teardown at exit races with the connection's own thread and can abort the
    // process, so the process ends without running static destructors.
    std::fflush(nullptr);
    std::_Exit(code);
}
