#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace voxmelo {

struct CliOptions {
    std::string verb;
    std::vector<std::string> arguments;  // what follows the verb, options taken out
    std::string root;                    // --root DIR, else the Wine drive C
    std::optional<std::string> device;   // --device NAME
    int threads = 0;                     // --threads N, 0: one per core
    bool quiet = false;                  // -q, --quiet
    std::string analysis;                // --analysis NAME; empty: the verb's own choice
    std::optional<std::string> output;   // -o FILE, --output FILE
    std::optional<std::string> set;      // --set FILE
    bool asSung = false;                 // --as-sung
    bool steadyTempo = false;            // --tempo steady (else bars)
    bool find = false;                   // --find
    int follow = 0;                      // --follow N, 0 when not given
    bool write = false;                  // --write
    double barsTempo = 0.0;              // bars --bpm BPM, 0 when not given
    int shiftBeats = 0;                  // --shift-beats N
    double tempo = 0;                    // --tempo BPM
    int bars = 0;                        // --bars N
    int countIn = 1;                     // --count-in N
    int meter = 0;                       // --meter 3|4, 0: as sta.pmt says
    std::optional<std::string> input;    // --input NAME (record, latency); devices --input
    bool noClick = false;                // --no-click
    bool replace = false;                // --replace
    bool recover = false;                // --recover
    bool help = false;                   // -h, --help: nothing else is checked
    bool version = false;                // --version
};

// A command line that the verb table does not allow, with the message for the user; `verb` is
// the verb it was meant for when that is known, so that its usage line can follow.
class UsageError : public std::invalid_argument {
  public:
    explicit UsageError(const std::string& message, std::string verb = {})
        : std::invalid_argument(message), verb_(std::move(verb)) {}
    const std::string& verb() const { return verb_; }

  private:
    std::string verb_;
};

// Reads a command line against the verb table: options anywhere (before "--", which ends them),
// "--name=VALUE" or "--name VALUE", each allowed only for the verbs that take it. Throws
// UsageError on a malformed one: an unknown verb or option, an option the verb does not take, a
// missing, empty or malformed value, too few or too many arguments. With --help or --version
// only the verb is read.
CliOptions ParseCliOptions(const std::vector<std::string>& args);

}  // namespace voxmelo
