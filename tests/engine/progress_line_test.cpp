/*
 * Tests that ProgressLine shows carriage-return updates only when it is not quiet, writes to a
 * terminal, and has run for at least a second. It is driven with an injected clock and writes into
 * a temporary file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "cli/progress_line.h"

namespace voxmelo {
namespace {

// What a run of updates over `seconds` leaves in the line's output.
std::string Shown(bool quiet, bool terminal, int seconds) {
    std::FILE* out = std::tmpfile();
    auto now = std::chrono::steady_clock::time_point{};
    {
        ProgressLine line("creating", quiet, out, terminal, [&] { return now; });
        for (int second = 0; second <= seconds; ++second) {
            now = std::chrono::steady_clock::time_point{} + std::chrono::seconds(second);
            // Dividing by max(seconds, 1) avoids 0 / 0 in the zero-second run.
            line.Update(double(second) / std::max(seconds, 1));
        }
    }
    // ftell gives the number of bytes written, and rewind returns to the start to read them back.
    std::string text(static_cast<std::size_t>(std::ftell(out)), '\0');
    std::rewind(out);
    text.resize(std::fread(text.data(), 1, text.size(), out));
    std::fclose(out);
    return text;
}

// A 60-minute import once wrote 2,220 carriage-return updates into a log file.
TEST(ProgressLine, AppearsOnlyOnATerminalAndOnlyAfterASecond) {
    struct Case {
        const char* name;
        bool quiet;
        bool terminal;
        int seconds;
        std::string shown;
    };
    // A two-second run updates at 0%, 50% and 100%. Only the updates from one second on appear,
    // and the line ends with a newline.
    const Case cases[] = {
        {"a long run on a terminal", false, true, 2, "\rcreating:  50%\rcreating: 100%\n"},
        {"a long run into a file or a pipe", false, false, 2, ""},
        {"a quiet run", true, true, 2, ""},
        {"a run under a second", false, true, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shown(c.quiet, c.terminal, c.seconds), c.shown);
    }
}

}  // namespace
}  // namespace voxmelo
