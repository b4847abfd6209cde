#pragma once

#include <string>

#include "cli/verb_table.h"

namespace voxmelo {

// "voxmelo-cli midi [--root DIR] [--as-sung] -o FILE.mid [-q]", made from the verb's entry.
std::string UsageLine(const VerbSpec& verb);

// What `voxmelo-cli help VERB` and `voxmelo-cli VERB --help` print.
std::string VerbHelp(const VerbSpec& verb);

// What `voxmelo-cli --help` prints: the verbs, each with its summary.
std::string GeneralHelp();

// The lines printed after a usage error: the verb's usage line when the verb is known.
std::string UsageHint(const std::string& verb);

// `text` broken into lines of at most `width` characters, each after `indent` spaces.
std::string Wrapped(std::string_view text, std::size_t indent, std::size_t width = 79);

}  // namespace voxmelo
