// voxmelo-cli-docs: writes, at build time, what is made from the verb table for installing:
//   voxmelo-cli-docs man TEMPLATE OUT   the manual page, its @VERBS@ and @OPTIONS@ lines filled
//   voxmelo-cli-docs completion OUT     the bash completion script
#include <fstream>
#include <iostream>
#include <string>

#include "cli/verb_docs.h"

namespace {

bool Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << path << ": cannot be written\n";
    }
    return static_cast<bool>(out);
}

std::string FilledTemplate(const std::string& path) {
    std::ifstream in(path);
    std::string filled;
    for (std::string line; std::getline(in, line);) {
        if (line == "@VERBS@") {
            filled += voxmelo::ManPageVerbs();
        } else if (line == "@OPTIONS@") {
            filled += voxmelo::ManPageOptions();
        } else {
            filled += line + "\n";
        }
    }
    return filled;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "man" && argc == 4) {
        if (!std::ifstream(argv[2])) {
            std::cerr << argv[2] << ": cannot be read\n";
            return 1;
        }
        return Write(argv[3], FilledTemplate(argv[2])) ? 0 : 1;
    }
    if (what == "completion" && argc == 3) {
        return Write(argv[2], voxmelo::CompletionScript()) ? 0 : 1;
    }
    std::cerr << "usage: voxmelo-cli-docs man TEMPLATE OUT | completion OUT\n";
    return 2;
}
