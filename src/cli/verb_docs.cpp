/*
 * Builds documentation from the verb and option tables: troff fragments for the man page's verb
 * and option sections, and a bash completion script. Roff, Bold and Italic escape the table text
 * for troff, and ManUsage builds each verb's synopsis from its option bitmask. The completion
 * script is put together in a fixed order. First come the verb list and three generated case
 * functions, then kScriptHead with its placeholders filled in, which opens the _voxmelo_cli
 * function. A generated case on the previous word follows, and then kScriptTail, which closes that
 * function and registers it.
 */
#include "cli/verb_docs.h"

#include <initializer_list>
#include <string_view>

#include "cli/verb_table.h"
#include "transcription/transcriber.h"

namespace voxmelo {

namespace {

// The parts one after another (GCC 12 warns falsely on chains of std::string's operator+).
std::string Cat(std::initializer_list<std::string_view> parts) {
    // Appends the parts in order, so Cat({"a", "", "b"}) gives "ab".
    std::string text;
    for (const std::string_view part : parts) {
        text.append(part);
    }
    return text;
}

// Text for troff: a hyphen is a minus sign in option names, a backslash prints as itself, and a
// line never starts as a request.
std::string Roff(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // troff may print a bare hyphen as a hyphen, so \- keeps option names such as -o as minus
        // signs.
        if (c == '-') {
            out += "\\-";
        } else if (c == '\\') {
            // \e is troff's printable backslash.
            out += "\\e";
        } else {
            out += c;
        }
    }
    // A leading dot or apostrophe would make troff read the line as a request. The zero-width \&
    // in front stops that, so .wav becomes \&.wav.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) {
        out.insert(0, "\\&");
    }
    return out;
}

std::string Bold(std::string_view text) {
    return Cat({"\\fB", Roff(text), "\\fR"});
}
std::string Italic(std::string_view text) {
    return Cat({"\\fI", Roff(text), "\\fR"});
}

std::string_view OptionValue(const OptionSpec& option, const VerbSpec* verb) {
    // For the output option a verb may give its own value name in place of the option's general
    // one; a null verb always gets the general one.
    if (verb != nullptr && option.id == kOutputOption && !verb->outputValue.empty()) {
        return verb->outputValue;
    }
    return option.value;
}

// The verb's usage after its name, in troff: arguments in italics, options in bold.
std::string ManUsage(const VerbSpec& verb) {
    std::string line;
    const auto add = [&line](const std::string& part) {
        line.append(line.empty() ? "" : " ").append(part);
    };
    // Arguments come first, then the options in the order Options() lists them, not in any order
    // of the verb's own.
    if (!verb.arguments.empty()) {
        add(Italic(verb.arguments));
    }
    for (const OptionSpec& option : Options()) {
        // verb.options is a bitmask of option ids, so each option is tested by its own bit.
        if ((verb.options & option.id) == 0) {
            continue;
        }
        // The short name is used when the option has one.
        const std::string_view name = option.shortName.empty() ? option.name : option.shortName;
        const std::string_view value = OptionValue(option, &verb);
        const std::string text = value.empty() ? Bold(name) : Cat({Bold(name), " ", Italic(value)});
        // Options whose bit is also set in verb.required stay bare; the rest are bracketed, so an
        // optional -q becomes [\fB\-q\fR].
        add((verb.required & option.id) != 0 ? text : Cat({"[", text, "]"}));
    }
    return line;
}

// The shell words of every verb or option a predicate picks.
template <typename Range, typename Pick, typename Name>
std::string Words(const Range& range, Pick pick, Name name, std::string_view separator = " ") {
    std::string words;
    for (const auto& item : range) {
        if (pick(item)) {
            // The separator goes only between picked items, so picking nothing gives an empty
            // string.
            words.append(words.empty() ? "" : separator).append(name(item));
        }
    }
    return words;
}

// How the completion script names a kind of value; the file kinds list the endings they take.
std::string_view KindName(Completion completion) {
    // These names must match the kinds handled by _voxmelo_cli_reply in kScriptHead.
    switch (completion) {
        case Completion::kNothing:
            return "nothing";
        case Completion::kFolder:
            return "folder";
        case Completion::kWavFile:
            return "wav";
        case Completion::kAudioFile:
            return "audio";
        case Completion::kMidiFile:
            return "mid";
        case Completion::kCsvFile:
            return "csv";
        case Completion::kScoreFile:
            return "score";
        case Completion::kTempo:
            return "tempo";
        case Completion::kAnyFile:
            return "file";
        case Completion::kAnalysis:
            return "analysis";
        case Completion::kVerb:
            return "verb";
    }
    // Reached only for a value outside the listed enumerators.
    return "nothing";
}

// Bash kept as one string, in which @AUDIO@, @VALUE_OPTIONS@ and @ANALYSES@ are placeholders that
// CompletionScript fills. It stops inside _voxmelo_cli, after the loop that finds the verb by
// skipping the value of each value-taking option, whether the value comes as a separate word or
// after =.
constexpr std::string_view kScriptHead =
    R"sh(# bash completion for voxmelo-cli, made from its verb table when it was built.
# It needs no completion framework: plain compgen, names with spaces kept whole.

# The word as the shell will pass it: quotes and backslashes taken out.
_voxmelo_cli_dequote() {
    local word=$1 plain="" i
    case $word in
        \'*) word=${word#\'}; printf '%s' "${word%\'}"; return ;;
        \"*) word=${word#\"}; printf '%s' "${word%\"}"; return ;;
    esac
    for ((i = 0; i < ${#word}; i++)); do
        if [[ ${word:i:1} == \\ ]]; then
            ((i++))
        fi
        plain+=${word:i:1}
    done
    printf '%s' "$plain"
}

# COMPREPLY for a value of KIND starting with WORD; folders come along with files so that the
# user can walk into them.
_voxmelo_cli_reply() {
    local kind=$1 word=$2 name ending endings=""
    COMPREPLY=()
    case $kind in
        nothing) return ;;
        analysis) mapfile -t COMPREPLY < <(compgen -W "@ANALYSES@" -- "$word"); return ;;
        tempo) mapfile -t COMPREPLY < <(compgen -W "bars steady" -- "$word"); return ;;
        verb) mapfile -t COMPREPLY < <(compgen -W "$_voxmelo_cli_verbs" -- "$word"); return ;;
        folder) ;;
        wav) endings="wav" ;;
        audio) endings="@AUDIO@" ;;
        mid) endings="mid midi" ;;
        csv) endings="csv" ;;
        score) endings="musicxml mxl" ;;
        file) endings="*" ;;
    esac
    compopt -o filenames 2>/dev/null
    while IFS= read -r name; do
        ending=${name##*.}
        if [[ -d $name || $endings == "*" ||
              ($name == *.* && " $endings " == *" ${ending,,} "*) ]]; then
            COMPREPLY+=("$name")
        fi
    done < <(compgen -f -- "$word")
}

_voxmelo_cli() {
    local cur prev verb="" word i ended=""
    cur=$(_voxmelo_cli_dequote "${COMP_WORDS[COMP_CWORD]}")
    prev=${COMP_WORDS[COMP_CWORD-1]}
    # --option=VALUE: the shell splits the word at "=".
    if [[ $cur == = ]]; then
        prev=${COMP_WORDS[COMP_CWORD-1]}
        cur=""
    elif [[ $prev == = ]]; then
        prev=${COMP_WORDS[COMP_CWORD-2]}
    else
        [[ $prev == -* && $cur != -* ]] || prev=""
    fi
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -n $ended ]]; then
            [[ -n $verb ]] || verb=$word
            continue
        fi
        case $word in
            --) ended=1 ;;
            @VALUE_OPTIONS@)
                if [[ ${COMP_WORDS[i+1]} == = ]]; then ((i += 2)); else ((i++)); fi ;;
            -?*) [[ ${COMP_WORDS[i+1]} == = ]] && ((i += 2)) ;;
            *) [[ -n $verb ]] || verb=$word ;;
        esac
    done
)sh";

// Finishes _voxmelo_cli after the generated case on $prev. With no verb yet it offers --help,
// --version or verb names. After a verb, a dash word gets that verb's options; any other word gets
// the verb's argument kind. Words after -- are never completed as options.
constexpr std::string_view kScriptTail = R"sh(    if [[ -z $verb ]]; then
        if [[ $cur == -* && -z $ended ]]; then
            mapfile -t COMPREPLY < <(compgen -W "--help --version" -- "$cur")
        else
            _voxmelo_cli_reply verb "$cur"
        fi
        return
    fi
    if [[ $cur == -* && -z $ended ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$(_voxmelo_cli_options "$verb") --help" -- "$cur")
        return
    fi
    _voxmelo_cli_reply "$(_voxmelo_cli_arguments "$verb")" "$cur"
}
complete -F _voxmelo_cli voxmelo-cli
)sh";

std::string Replaced(std::string text, std::string_view key, const std::string& value) {
    // Only the first occurrence is replaced. Each key appears once in kScriptHead and must be
    // there, since replace at npos throws std::out_of_range.
    const std::size_t at = text.find(key);
    return text.replace(at, key.size(), value);
}

// A shell function mapping a verb to one word per verb.
template <typename Value>
std::string CaseFunction(std::string_view name, Value value) {
    // Writes one case arm per verb, in Verbs() order; a verb not in the table matches no arm and
    // echoes nothing.
    std::string text = Cat({name, "() {\n    case $1 in\n"});
    for (const VerbSpec& verb : Verbs()) {
        text += Cat({"        ", verb.name, ") echo \"", value(verb), "\" ;;\n"});
    }
    return text + "    esac\n}\n\n";
}

}  // namespace

std::string ManPageVerbs() {
    std::string text;
    for (const VerbSpec& verb : Verbs()) {
        // .TP starts an indented paragraph tagged by the bold verb name.
        text += Cat({".TP\n.B ", Roff(verb.name), "\n"});
        // A verb with neither arguments nor options gets no usage line.
        if (const std::string usage = ManUsage(verb); !usage.empty()) {
            text += Cat({usage, "\n.br\n"});
        }
        text += Cat({Roff(verb.help), "\n"});
    }
    return text;
}

std::string ManPageOptions() {
    std::string text;
    for (const OptionSpec& option : Options()) {
        text += ".TP\n";
        if (!option.shortName.empty()) {
            text += Cat({Bold(option.shortName), ", "});
        }
        text += Bold(option.name);
        if (!option.value.empty()) {
            text += Cat({" ", Italic(option.value)});
        }
        // Lists, joined by spaces, every verb whose option bitmask includes this option.
        const std::string verbs = Words(
            Verbs(), [&](const VerbSpec& verb) { return (verb.options & option.id) != 0; },
            [](const VerbSpec& verb) { return Bold(verb.name); });
        text += Cat({"\n", Roff(option.help), " Taken by: ", verbs, ".\n"});
    }
    return text;
}

std::string CompletionScript() {
    const auto all = [](const auto&) { return true; };
    std::string head(kScriptHead);
    head =
        Replaced(head, "@AUDIO@",
                 "wav flac ogg oga opus mp3 mp2 m4a aac mp4 3gp aif aiff au snd caf wma ac3 webm "
                 "mka mkv");
    // Joined with | into one bash case pattern, for example --tempo|--bars, listing both names of
    // each option that takes a value.
    const std::string valueOptions = Words(
        Options(), [](const OptionSpec& option) { return !option.value.empty(); },
        [](const OptionSpec& option) {
            return option.shortName.empty() ? std::string(option.name)
                                            : Cat({option.name, "|", option.shortName});
        },
        "|");
    head = Replaced(head, "@VALUE_OPTIONS@", valueOptions);
    head = Replaced(
        head, "@ANALYSES@",
        Words(transcription::AnalysisNames(), all, [](const std::string& name) { return name; }));

    // Defined first because the verb kind in _voxmelo_cli_reply reads it.
    std::string script =
        Cat({"_voxmelo_cli_verbs=\"",
             Words(Verbs(), all, [](const VerbSpec& verb) { return std::string(verb.name); }),
             "\"\n\n"});
    // Here the names are separated by spaces, because compgen -W takes a word list, not a pattern.
    script += CaseFunction("_voxmelo_cli_options", [](const VerbSpec& verb) {
        return Words(
            Options(), [&](const OptionSpec& option) { return (verb.options & option.id) != 0; },
            [](const OptionSpec& option) {
                return option.shortName.empty() ? std::string(option.name)
                                                : Cat({option.name, " ", option.shortName});
            });
    });
    script += CaseFunction("_voxmelo_cli_arguments", [](const VerbSpec& verb) {
        return std::string(KindName(verb.argumentCompletion));
    });
    // Lets the files offered for the output option depend on the verb at completion time.
    script += CaseFunction("_voxmelo_cli_output", [](const VerbSpec& verb) {
        return std::string(KindName(verb.outputCompletion));
    });
    // The head comes after the generated functions and opens _voxmelo_cli, so the case added below
    // lands inside that function.
    script += head;

    // The value after an option: the output's files depend on the verb.
    script += "    case $prev in\n";
    for (const OptionSpec& option : Options()) {
        if (option.value.empty()) {
            continue;
        }
        const std::string names = option.shortName.empty()
                                      ? std::string(option.name)
                                      : Cat({option.name, "|", option.shortName});
        // The output option's kind is looked up for the current verb when completion runs; every
        // other option has a fixed kind.
        const std::string kind = option.id == kOutputOption
                                     ? "\"$(_voxmelo_cli_output \"$verb\")\""
                                     : std::string(KindName(option.completion));
        script += Cat({"        ", names, ") _voxmelo_cli_reply ", kind, " \"$cur\"; return ;;\n"});
    }
    script += "    esac\n";
    // The tail closes the function and registers it for voxmelo-cli.
    return script + std::string(kScriptTail);
}

}  // namespace voxmelo
