#pragma once

#include <string>

namespace voxmelo {

// The manual's VERBS section: each verb a tag of its own, its usage on the first line below it,
// then what it does; troff source.
std::string ManPageVerbs();

// The manual's options, each with the verbs that take it; troff source.
std::string ManPageOptions();

// The bash completion script for voxmelo-cli. It needs no completion framework: plain compgen,
// names with spaces kept whole, after each option the files that option takes.
std::string CompletionScript();

}  // namespace voxmelo
