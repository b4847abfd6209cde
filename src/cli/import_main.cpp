// voxmelo-import: the import verb of voxmelo-cli, in a program of its own so that only it loads
// the sound file and resampling libraries. voxmelo-cli runs it with its own command line.
#include "cli/helper_main.h"
#include "cli/verbs.h"

int main(int argc, char** argv) {
    using namespace voxmelo;
    return RunHelperProgram(argc, argv, {{"import", RunImport}});
}
