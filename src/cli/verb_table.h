#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "cli/cli_options.h"

namespace voxmelo {

// What the shell offers to complete an option's value or a verb's arguments with.
enum class Completion {
    kNothing,
    kFolder,
    kWavFile,
    kAudioFile,  // every recording import reads
    kMidiFile,
    kCsvFile,
    kScoreFile,  // .musicxml, .mxl
    kAnyFile,
    kAnalysis,  // classic, precise
    kTempo,     // bars, steady
    kVerb,
};

// The options of the command line, one bit each, so that a verb's set is one value.
enum CliOption : std::uint32_t {
    kRootOption = 1u << 0,
    kThreadsOption = 1u << 1,
    kAnalysisOption = 1u << 2,
    kAsSungOption = 1u << 3,
    kOutputOption = 1u << 4,
    kDeviceOption = 1u << 5,
    kQuietOption = 1u << 6,
    kSetOption = 1u << 7,
    kFindOption = 1u << 8,
    kFollowOption = 1u << 9,
    kWriteOption = 1u << 10,
    kTempoOption = 1u << 11,
    kClickTempoOption = 1u << 12,  // record --tempo BPM: the same name, another value
    kBarsOption = 1u << 20,
    kCountInOption = 1u << 13,
    kMeterOption = 1u << 14,
    kInputOption = 1u << 15,
    kNoClickOption = 1u << 16,
    kReplaceOption = 1u << 17,
    kRecoverOption = 1u << 18,
    kInputsOption = 1u << 19,  // devices --input: the same name, no value
    kBpmOption = 1u << 21,
    kShiftBeatsOption = 1u << 22,
};
using OptionSet = std::uint32_t;

struct OptionSpec {
    CliOption id;
    std::string_view name;       // "--root"
    std::string_view shortName;  // "-o", or empty
    std::string_view value;      // what follows it in a usage line, empty for a switch
    Completion completion;       // of its value; the output's comes from the verb
    std::string_view help;
};

using VerbRunner = int (*)(const CliOptions&);

// One verb; an entry names what differs from these defaults (no arguments, no output, run by
// voxmelo-cli itself).
struct VerbSpec {
    std::string_view name;
    std::string_view arguments = "";  // as the usage line shows them, "IN1 IN2 OUT"
    int minArguments = 0;
    int maxArguments = 0;
    Completion argumentCompletion = Completion::kNothing;
    OptionSet options = 0;              // every option the verb takes
    OptionSet required = 0;             // of those, the ones it cannot do without
    std::string_view outputValue = "";  // the output's name in the usage line, "FILE.mid"
    Completion outputCompletion = Completion::kNothing;
    // The program that runs the verb in a process of its own (so that voxmelo-cli loads
    // neither Qt nor the sound file libraries), or empty when voxmelo-cli runs it.
    std::string_view helper = "";
    VerbRunner run = nullptr;  // null for a verb of a helper program, which holds its own runner
    std::string_view summary;  // one line for the list of verbs
    std::string_view help;     // paragraphs separated by blank lines
};

// Every verb, in the order the help and the manual list them.
std::span<const VerbSpec> Verbs();
std::span<const OptionSpec> Options();

const VerbSpec* FindVerb(std::string_view name);

}  // namespace voxmelo
