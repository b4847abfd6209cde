// Input without end: standard input past the longest song is refused with the limit named and
// no more than it read; taps far past the song are refused before anything is made from them.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "cli_run.h"
#include "songimport/recording_input.h"
#include "temp_dir.h"
#include "workfiles/little_endian.h"
#include "workfiles/work_paths.h"

namespace voxmelo {
namespace {

using testing::CliRun;
using testing::ReadBytes;
using testing::RunCli;
using testing::RunCommand;
using testing::Slurp;
using testing::TempDir;
using testing::WriteBytes;

// Feeds SOURCE to the command's standard input and counts what the command took.
std::string CountingFeed(const std::string& source, const std::string& count) {
    return "python3 -c 'import os, sys\n"
           "src = open(sys.argv[1], \"rb\", buffering=0)\n"
           "n = 0\n"
           "try:\n"
           "    while True:\n"
           "        block = src.read(1 << 20)\n"
           "        while block:\n"
           "            done = os.write(1, block)\n"
           "            n += done\n"
           "            block = block[done:]\n"
           "except (BrokenPipeError, OSError):\n"
           "    pass\n"
           "open(sys.argv[2], \"w\").write(str(n))\n' " +
           source + " " + count;
}

TEST(StandardInput, AStreamWithoutEndIsRefusedAtTheLongestSong) {
    TempDir root;
    TempDir scratch;
    ASSERT_EQ(RunCli(scratch, "init -q " + root.path().string()).exitCode, 0);
    const std::string count = scratch.File("taken");
    struct Case {
        std::string source;
        std::string verb;
    };
    const Case cases[] = {
        {"/dev/zero", "import -q --root " + root.path().string() + " -"},
        {"/dev/urandom", "notes -q -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source + " into " + c.verb);
        const auto start = std::chrono::steady_clock::now();
        const CliRun run = RunCommand(scratch, CountingFeed(c.source, count) +
                                                   " | TMPDIR=" + scratch.path().string() + " " +
                                                   VOXMELO_CLI + " " + c.verb);
        // Seconds on an idle machine; a loaded one gets room.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(3));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("standard input: holds more than " +
                               std::to_string(kLongestStandardInputBytes >> 20) + " MiB"),
                  std::string::npos)
            << run.err;
        const std::uint64_t taken = std::stoull(Slurp(count));
        EXPECT_LE(taken, kLongestStandardInputBytes + (4u << 20));
        EXPECT_FALSE(std::filesystem::exists(BuildWorkPaths(root.path().string()).songPath));
    }
}

// Taps hours past a song of seconds once made `bars --follow` allocate until the kernel
// killed it; the rhythm gate refuses them first, naming count.bin, within a small address
// space.
// 1 GB of address space: the program, its libraries and threads, and nothing the taps ask
// for. The address sanitizer reserves terabytes up front, so there only the refusal is checked.
#ifdef __SANITIZE_ADDRESS__
constexpr const char* kAddressSpaceCap = "";
#else
constexpr const char* kAddressSpaceCap = "ulimit -v 1048576; ";
#endif

TEST(RhythmGate, TapsFarPastTheSongAreRefusedBeforeAnythingIsAllocated) {
    TempDir root;
    TempDir scratch;
    ASSERT_EQ(RunCli(scratch, "demo -q " + root.path().string()).exitCode, 0);
    const WorkPaths paths = BuildWorkPaths(root.path().string());
    auto count = ReadBytes(paths.beatPath);
    const std::uint32_t taps[] = {1000, 3000, 2000000000u / 4, 2000000000u};
    for (std::size_t i = 0; i < 4; ++i) {
        WriteLe32(count.data() + 4 * (i + 1), taps[i]);
    }
    for (std::size_t i = 5; i < count.size() / 4; ++i) {
        WriteLe32(count.data() + 4 * i, 0);
    }
    WriteBytes(paths.beatPath, count);
    const std::string r = " --root " + root.path().string();
    for (const std::string verb : {"bars --follow 3", "bars --follow 4 --write", "create"}) {
        SCOPED_TRACE(verb);
        const CliRun run = RunCommand(
            scratch, kAddressSpaceCap + std::string(VOXMELO_CLI) + " " + verb + " -q" + r);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(run.err.rfind(paths.beatPath + ": ", 0), 0u) << run.err;
    }
    EXPECT_EQ(ReadBytes(paths.beatPath), count);
}

}  // namespace
}  // namespace voxmelo
