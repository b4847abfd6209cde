#pragma once

#include <optional>
#include <string>
#include <vector>

namespace voxmelo {

struct CliOptions {
    std::string verb;
    std::vector<std::string> arguments;  // what follows the verb, options taken out
    std::string root;                    // --root DIR, else the Wine drive C
    std::optional<std::string> device;   // --device NAME
    int threads = 0;                     // --threads N, 0: one per core
    bool quiet = false;                  // --quiet
    bool precise = false;                // --analysis precise (else classic)
    std::optional<std::string> output;   // -o FILE, --output FILE
    std::optional<std::string> set;      // --set FILE
    bool asSung = false;                 // --as-sung
};

// Throws std::invalid_argument with a message for the user on a malformed command line: an
// unknown option, a missing or empty value, arguments to a verb that takes none.
CliOptions ParseCliOptions(const std::vector<std::string>& args);

extern const char* const kCliUsage;

}  // namespace voxmelo
