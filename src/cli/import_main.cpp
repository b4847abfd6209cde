// voxmelo-import: the verbs of voxmelo-cli that decode recordings (import, notes), in a program
// of their own so that only it loads the decoding and resampling libraries. voxmelo-cli runs it
// with its own command line.
#include "cli/helper_main.h"
#include "cli/verbs.h"

int main(int argc, char** argv) {
    using namespace voxmelo;
    return RunHelperProgram(argc, argv, {{"import", RunImport}, {"notes", RunNotes}});
}
