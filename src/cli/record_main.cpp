// voxmelo-record: the verbs of voxmelo-cli that record (record, latency), in a program of their
// own so that only it talks to the sound server's inputs and loads the conversion libraries.
// voxmelo-cli runs it with its own command line.
#include <cstdio>
#include <cstdlib>

#include "cli/helper_main.h"
#include "cli/record_verbs.h"

int main(int argc, char** argv) {
    using namespace voxmelo;
    return RunHelperProgram(argc, argv, {{"record", RunRecord}, {"latency", RunLatency}});
}
