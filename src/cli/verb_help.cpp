/*
 * Builds voxmelo-cli's help texts from the verb and option tables. UsageLine walks Options() in
 * table order and renders each option a verb takes through OptionWithValue. VerbHelp adds the
 * verb's wrapped help and one wrapped paragraph per option, and GeneralHelp lists every verb with
 * its summary. RunHelp, the help verb's runner, prints one of these.
 */
#include "cli/verb_help.h"

#include <cstdio>

#include "cli/cli_options.h"

namespace voxmelo {

namespace {

// Gives the short name when there is one (plus the long one if bothNames), then the value, with
// the output's value taken from the verb. For midi this is "-o FILE.mid" in the usage line and
// "-o, --output FILE.mid" in the help.
std::string OptionWithValue(const OptionSpec& option, const VerbSpec& verb, bool bothNames) {
    std::string text;
    if (!option.shortName.empty()) {
        text = std::string(option.shortName);
        if (bothNames) {
            text.append(", ").append(option.name);
        }
    } else {
        text = std::string(option.name);
    }
    const std::string_view value =
        option.id == kOutputOption && !verb.outputValue.empty() ? verb.outputValue : option.value;
    if (!value.empty()) {
        text.append(" ").append(value);
    }
    return text;
}

}  // namespace

// Greedy wrap on single spaces: runs of spaces collapse, an overlong word gets a line of its own,
// and the result ends in a newline ("\n" alone for empty text). At indent 6 a 3-letter word ends
// at column 9, and a 5-letter word then fits because 9 + 1 + 5 = 15 ≤ 79.
std::string Wrapped(std::string_view text, std::size_t indent, std::size_t width) {
    std::string out;
    std::size_t column = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(' '), text.size());
        const std::string_view word = text.substr(0, end);
        // The last word has no space after it, so only the word is removed.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (word.empty()) {
            continue;
        }
        if (column == 0) {
            out.append(indent, ' ');
            column = indent;
        } else if (column + 1 + word.size() > width) {
            out += "\n";
            out.append(indent, ' ');
            column = indent;
        } else {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
    }
    return out + "\n";
}

// Required options print bare and the rest in brackets: devices gives "voxmelo-cli devices [-q]
// [--input]".
std::string UsageLine(const VerbSpec& verb) {
    std::string line = "voxmelo-cli ";
    line.append(verb.name);
    if (!verb.arguments.empty()) {
        line.append(" ").append(verb.arguments);
    }
    for (const OptionSpec& option : Options()) {
        if ((verb.options & option.id) == 0) {
            continue;
        }
        const std::string text = OptionWithValue(option, verb, false);
        if ((verb.required & option.id) != 0) {
            line.append(" ").append(text);
        } else {
            line.append(" [").append(text).append("]");
        }
    }
    return line;
}

std::string VerbHelp(const VerbSpec& verb) {
    std::string text = "usage: " + UsageLine(verb) + "\n\n" + Wrapped(verb.help, 0);
    if (verb.options != 0) {
        text += "\noptions:\n";
        for (const OptionSpec& option : Options()) {
            if ((verb.options & option.id) != 0) {
                text += "  " + OptionWithValue(option, verb, true) + "\n" + Wrapped(option.help, 6);
            }
        }
    }
    return text;
}

std::string GeneralHelp() {
    std::string text =
        "usage: voxmelo-cli VERB [ARGUMENTS] [options]\n"
        "       voxmelo-cli help VERB | --help | --version\n\n"
        "verbs:\n";
    for (const VerbSpec& verb : Verbs()) {
        std::string name = "  " + std::string(verb.name);
        // Pads to 16 columns so the summaries line up ("  create" gets 8 spaces); a name of 13 or
        // more characters gets a single space.
        name.resize(std::max<std::size_t>(name.size() + 1, 16), ' ');
        text += name + std::string(verb.summary) + "\n";
    }
    text += '\n';
    text += Wrapped(
        "Each verb takes only its own options (voxmelo-cli help VERB lists "
        "them); --root=DIR works as --root DIR does, -- ends the options.",
        0);
    return text;
}

std::string UsageHint(const std::string& verb) {
    if (const VerbSpec* found = FindVerb(verb)) {
        return "usage: " + UsageLine(*found) + "\n";
    }
    return "usage: voxmelo-cli VERB [ARGUMENTS] [options] (voxmelo-cli --help lists the verbs)\n";
}

int RunHelp(const CliOptions& options) {
    if (options.arguments.empty()) {
        std::fputs(GeneralHelp().c_str(), stdout);
        return 0;
    }
    const VerbSpec* verb = FindVerb(options.arguments.front());
    if (verb == nullptr) {
        // UsageHint("") finds no verb, so the generic hint follows; exit code 2 marks the usage
        // error.
        std::fprintf(stderr, "voxmelo-cli: unknown verb %s\n%s", options.arguments.front().c_str(),
                     UsageHint("").c_str());
        return 2;
    }
    std::fputs(VerbHelp(*verb).c_str(), stdout);
    return 0;
}

}  // namespace voxmelo
