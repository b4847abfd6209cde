/*
 * Parses the command line in two passes. Tokenize splits the arguments into option uses and plain
 * words, resolving each option against the verb seen so far and recording only the first fault
 * instead of throwing. ParseCliOptions then returns at once for help or version, throws any
 * recorded fault, and checks that the verb exists. It applies each option through ApplyOption,
 * which validates and stores the value, then checks required options and argument counts and fills
 * in the default root. OptionNamed lets one spelling mean different options for different verbs,
 * and Spelled formats option names for messages.
 */
#include "cli/cli_options.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>

#include "cli/verb_table.h"
#include "transcription/transcriber.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

namespace {

// An option as the user wrote it, its value taken along.
struct OptionUse {
    // Points into the table returned by Options().
    const OptionSpec* option;
    // The name exactly as typed, short or long, so messages echo the user's spelling.
    std::string spelled;
    std::string value;
};

// The command line cut into options and words, before any verb's rules apply.
struct Tokens {
    std::vector<OptionUse> options;
    std::vector<std::string> words;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;        // "--" came
    std::optional<UsageError> error;  // the first fault; --help and --version outrank it
};

// An option name may mean one thing to one verb and another to the next (--input takes a
// device with record, nothing with devices): the spelling the verb takes wins.
const OptionSpec* OptionNamed(std::string_view name, const VerbSpec* verb) {
    // The first match for any verb, kept so an option the verb does not take still resolves;
    // ParseCliOptions then reports "does not take" rather than "unknown option".
    const OptionSpec* found = nullptr;
    for (const OptionSpec& option : Options()) {
        if (name == option.name || (!option.shortName.empty() && name == option.shortName)) {
            // With no verb yet, the first spelling in the table wins.
            if (verb == nullptr || (verb->options & option.id) != 0) {
                return &option;
            }
            if (found == nullptr) {
                found = &option;
            }
        }
    }
    return found;
}

// A whole number in [lowest, highest], or nothing.
std::optional<int> NumberIn(const std::string& text, int lowest, int highest) {
    int value = 0;
    // The whole text must be digits: "3x" leaves end short of the text's end and gives nothing, as
    // does a leading '+', which from_chars refuses for int.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < lowest ||
        value > highest) {
        return std::nullopt;
    }
    return value;
}

Tokens Tokenize(const std::vector<std::string>& args) {
    Tokens tokens;
    // Set together with tokens.optionsEnded; the local copy drives the loop, the field is kept for
    // the "after --" message.
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // "-" alone names standard input or output: a word, not an option.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            tokens.words.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            tokens.optionsEnded = true;
            continue;
        }
        // Help and version are only noted and parsing goes on, so faults after them are still
        // recorded but never thrown.
        if (arg == "--help" || arg == "-h") {
            tokens.help = true;
            continue;
        }
        if (arg == "--version") {
            tokens.version = true;
            continue;
        }
        // The verb is the first word seen so far; options written before the verb resolve with no
        // verb.
        const VerbSpec* verbOfLine =
            tokens.words.empty() ? nullptr : FindVerb(tokens.words.front());
        // Later faults are dropped so the message names the first problem on the line.
        const auto fault = [&tokens](const std::string& message) {
            if (!tokens.error) {
                tokens.error.emplace(message);
            }
        };
        // Short switches written together, "-qo FILE": each but the last a switch.
        if (!arg.starts_with("--") && arg.size() > 2) {
            std::size_t at = 1;
            for (; at + 1 < arg.size(); ++at) {
                const OptionSpec* option = OptionNamed(std::string("-") + arg[at], verbOfLine);
                if (option == nullptr || !option->value.empty()) {
                    break;
                }
                tokens.options.push_back({option, std::string("-") + arg[at], {}});
            }
            if (at + 1 < arg.size()) {
                fault("unknown option " + arg);
                continue;
            }
            arg = std::string("-") + arg[at];
        }
        // Only long options may carry "=value"; a short "-o=x" goes through the grouped path above
        // instead.
        const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string::npos;
        const std::string name = arg.substr(0, equals);
        const OptionSpec* option = OptionNamed(name, verbOfLine);
        // The unknown option consumes no value, so an argument after it is read as a word or
        // option on its own.
        if (option == nullptr) {
            fault("unknown option " + name);
            continue;
        }
        OptionUse use{option, name, {}};
        // A switch given "=value" is faulted but still recorded; the recorded fault is thrown
        // before any option is applied.
        if (option->value.empty()) {
            if (equals != std::string::npos) {
                fault(name + " takes no value");
            }
        } else if (equals != std::string::npos) {
            use.value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            use.value = args[++i];
        } else {
            // The use is still pushed with an empty value; the recorded fault makes
            // ParseCliOptions throw before ApplyOption can see it.
            fault(name + " needs a value");
        }
        tokens.options.push_back(std::move(use));
    }
    return tokens;
}

// Options are applied in line order, so when one is given twice the last value stands; each bad
// value throws a UsageError tagged with the verb.
void ApplyOption(const OptionUse& use, CliOptions& options) {
    switch (use.option->id) {
        case kRootOption:
            if (use.value.empty()) {
                throw UsageError("--root needs a folder, not an empty name", options.verb);
            }
            options.root = use.value;
            break;
        case kThreadsOption: {
            const std::string& text = use.value;
            // Parsed straight into options.threads; zero passes, and a negative or non-numeric
            // value throws.
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), options.threads);
            if (error != std::errc() || end != text.data() + text.size() || options.threads < 0) {
                throw UsageError("--threads needs a number of threads", options.verb);
            }
            break;
        }
        case kAnalysisOption:
            // The names are joined as a phrase: three names a, b, c give "a, b or c", and two give
            // "a or b".
            if (const auto names = transcription::AnalysisNames();
                std::find(names.begin(), names.end(), use.value) == names.end()) {
                std::string list;
                for (std::size_t i = 0; i < names.size(); ++i) {
                    list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
                }
                throw UsageError("--analysis needs " + list, options.verb);
            }
            options.analysis = use.value;
            break;
        case kAsSungOption:
            options.asSung = true;
            break;
        case kTempoOption:
            // kTempoOption and kClickTempoOption share the spelling --tempo; OptionNamed picks
            // between them by verb.
            if (use.value != "bars" && use.value != "steady") {
                throw UsageError("--tempo needs bars or steady", options.verb);
            }
            options.steadyTempo = use.value == "steady";
            break;
        case kOutputOption:
            if (use.value.empty()) {
                throw UsageError(use.spelled + " needs a file, not an empty name", options.verb);
            }
            options.output = use.value;
            break;
        case kSetOption:
            if (use.value.empty()) {
                throw UsageError("--set needs a file, not an empty name", options.verb);
            }
            options.set = use.value;
            break;
        case kDeviceOption:
            options.device = use.value;
            break;
        case kQuietOption:
            options.quiet = true;
            break;
        case kFindOption:
            options.find = true;
            break;
        case kFollowOption: {
            const std::string& text = use.value;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), options.follow);
            // At least two taps, the minimum TapperLateness takes.
            if (error != std::errc() || end != text.data() + text.size() || options.follow < 2) {
                throw UsageError("--follow needs a number of taps, at least 2", options.verb);
            }
            break;
        }
        case kWriteOption:
            options.write = true;
            break;
        case kBpmOption: {
            const std::string& text = use.value;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), options.barsTempo);
            if (error != std::errc() || end != text.data() + text.size() || options.barsTempo < 20.0 ||
                options.barsTempo > 300.0) {
                throw UsageError("--bpm needs beats a minute, 20 to 300", options.verb);
            }
            break;
        }
        case kShiftBeatsOption: {
            const std::string& text = use.value;
            // A leading '+' is skipped because from_chars refuses it, so "+3" and "3" both give 3.
            const char* first = text.data() + (text.starts_with('+') ? 1 : 0);
            const auto [end, error] =
                std::from_chars(first, text.data() + text.size(), options.shiftBeats);
            if (error != std::errc() || end != text.data() + text.size() ||
                std::abs(options.shiftBeats) > 16) {
                throw UsageError("--shift-beats needs a number of beats, -16 to 16", options.verb);
            }
            break;
        }
        case kClickTempoOption: {
            const std::string& text = use.value;
            double tempo = 0;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), tempo);
            // The comparisons are negated so that a NaN, which from_chars accepts for a double,
            // fails; infinity fails the upper bound.
            if (error != std::errc() || end != text.data() + text.size() || !(tempo >= 40) ||
                !(tempo <= 200)) {
                throw UsageError("--tempo needs 40 to 200 beats a minute", options.verb);
            }
            options.tempo = tempo;
            break;
        }
        case kBarsOption: {
            const std::optional<int> bars = NumberIn(use.value, 1, 95);
            if (!bars) {
                throw UsageError("--bars needs 1 to 95 bars", options.verb);
            }
            options.bars = *bars;
            break;
        }
        case kCountInOption: {
            const std::optional<int> bars = NumberIn(use.value, 0, 2);
            if (!bars) {
                throw UsageError("--count-in needs 0, 1 or 2 bars", options.verb);
            }
            options.countIn = *bars;
            break;
        }
        case kMeterOption: {
            const std::optional<int> beats = NumberIn(use.value, 3, 4);
            if (!beats) {
                throw UsageError("--meter needs 3 or 4 beats a bar", options.verb);
            }
            options.meter = *beats;
            break;
        }
        case kInputOption:
            if (use.value.empty()) {
                throw UsageError("--input needs a device name", options.verb);
            }
            options.input = use.value;
            break;
        case kInputsOption:
            // Sets input to empty; as options apply in line order, whichever of --input and this
            // comes last stands.
            options.input = "";
            break;
        case kNoClickOption:
            options.noClick = true;
            break;
        case kReplaceOption:
            options.replace = true;
            break;
        case kRecoverOption:
            options.recover = true;
            break;
    }
}

// The name of an option in a message, with its value as the verb's usage line shows it.
std::string Spelled(const OptionSpec& option, const VerbSpec& verb) {
    // The short name is preferred when the option has one.
    const std::string_view name = option.shortName.empty() ? option.name : option.shortName;
    // For the output option a verb may show its own value name in place of the table's.
    const std::string_view value =
        option.id == kOutputOption && !verb.outputValue.empty() ? verb.outputValue : option.value;
    return std::string(name) + (value.empty() ? "" : " " + std::string(value));
}

}  // namespace

CliOptions ParseCliOptions(const std::vector<std::string>& args) {
    Tokens tokens = Tokenize(args);
    CliOptions options;
    options.help = tokens.help;
    options.version = tokens.version;
    if (!tokens.words.empty()) {
        options.verb = tokens.words.front();
        options.arguments.assign(tokens.words.begin() + 1, tokens.words.end());
    }
    // Returning here before any fault is thrown lets --help or --version work on an otherwise bad
    // line.
    if (options.help || options.version) {
        return options;
    }
    const VerbSpec* verb = options.verb.empty() ? nullptr : FindVerb(options.verb);
    if (tokens.error) {
        // Unknown-option faults name the verb when there is a valid one, as in "bars: unknown
        // option --x"; other faults are thrown as recorded.
        if (verb != nullptr && std::string_view(tokens.error->what()).starts_with("unknown")) {
            throw UsageError(options.verb + ": " + tokens.error->what(), options.verb);
        }
        throw *tokens.error;
    }
    if (options.verb.empty()) {
        throw UsageError("no verb given");
    }
    if (verb == nullptr) {
        throw UsageError("unknown verb " + options.verb);
    }
    // Option ids are bit flags, so the given options gather in one mask to test against
    // verb->required.
    OptionSet given = 0;
    for (const OptionUse& use : tokens.options) {
        // An option resolved by its spelling for some other verb ends here.
        if ((verb->options & use.option->id) == 0) {
            throw UsageError(options.verb + " does not take " + use.spelled, options.verb);
        }
        ApplyOption(use, options);
        given |= use.option->id;
    }
    // Required options are checked only after every given option has been applied and validated.
    for (const OptionSpec& option : Options()) {
        if ((verb->required & option.id) != 0 && (given & option.id) == 0) {
            throw UsageError(options.verb + " needs " + Spelled(option, *verb), options.verb);
        }
    }
    const int count = static_cast<int>(options.arguments.size());
    if (count > verb->maxArguments) {
        // The first argument past the limit is the one named: with a maximum of 1 and arguments
        // {a, b}, it is b.
        const std::string extra = options.arguments[std::size_t(verb->maxArguments)];
        const std::string takes = verb->maxArguments == 0 ? std::string(" takes no arguments")
                                  : verb->minArguments == verb->maxArguments
                                      ? " needs " + std::string(verb->arguments)
                                      : " takes " + std::string(verb->arguments);
        // After "--" a word that looks like an option is an argument all the same.
        const std::string after =
            tokens.optionsEnded && extra.starts_with("-")
                ? " (after --, " + extra + " is no option: put options before --)"
                : "";
        throw UsageError(options.verb + takes + "; " + extra + " is one too many" + after,
                         options.verb);
    }
    if (count < verb->minArguments) {
        throw UsageError(options.verb + " needs " + std::string(verb->arguments), options.verb);
    }
    // Only when no --root was given, since an empty --root value already threw in ApplyOption.
    if (options.root.empty()) {
        options.root = DefaultWorkRoot();
    }
    return options;
}

}  // namespace voxmelo
