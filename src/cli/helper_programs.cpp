#include "cli/helper_programs.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace voxmelo {

namespace {

// Where a helper program lies relative to the folder of this executable, in search order.
constexpr const char* kPlaces[] = {".", "../libexec/voxmelo"};

}  // namespace

int ExecHelperProgram(const char* program, char** argv) {
    // The executable's own location, never a search of PATH that the environment could steer.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        std::fprintf(stderr, "voxmelo-cli: cannot find its own location: %s\n",
                     error.message().c_str());
        return 1;
    }
    int lastError = ENOENT;
    for (const char* place : kPlaces) {
        const std::filesystem::path path = self.parent_path() / place / program;
        ::execv(path.c_str(), argv);
        lastError = errno;
    }
    std::fprintf(stderr, "voxmelo-cli: cannot start %s beside %s: %s\n", program, self.c_str(),
                 std::strerror(lastError));
    return 1;
}

}  // namespace voxmelo
