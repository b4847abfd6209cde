// voxmelo-cli create killed with SIGKILL at every moment that matters: on entering each system
// call by which it opens, writes, flushes, closes, renames or removes a file of the work
// folders. Afterwards every output holds its whole previous or its whole new content, and the
// next run replaces what the killed ones left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "creationundo/creation_undo.h"
#include "musicfiles/demo_work_folder.h"
#include "temp_dir.h"
#include "workfiles/work_folder_lock.h"
#include "workfiles/work_paths.h"

namespace voxmelo {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

// The exit code of a child that the system does not let this test trace.
constexpr int kNoTracing = 126;

struct TracedRun {
    int callsSeen = 0;  // file calls under the root, up to the kill
    bool killed = false;
    int exitCode = -1;
    int endingSignal = 0;  // the signal that ended the run, if one did
};

std::string PathAt(pid_t tid, unsigned long long address) {
    std::string path;
    while (path.size() < 4096) {
        errno = 0;
        const long word = ptrace(PTRACE_PEEKDATA, tid, address + path.size(), nullptr);
        if (errno != 0) {
            break;
        }
        const char* bytes = reinterpret_cast<const char*>(&word);
        for (std::size_t i = 0; i < sizeof word; ++i) {
            if (bytes[i] == '\0') {
                return path;
            }
            path.push_back(bytes[i]);
        }
    }
    return path;
}

std::string PathOfDescriptor(pid_t pid, unsigned long long fd) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink(
        "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error);
    return error ? "" : target.string();
}

// Whether the thread stopped on entering a system call that changes or releases a file under
// root.
bool EntersFileCallUnder(pid_t pid, pid_t tid, const std::string& root) {
    user_regs_struct regs{};
    if (ptrace(PTRACE_GETREGS, tid, nullptr, &regs) != 0 ||
        regs.rax != static_cast<unsigned long long>(-ENOSYS)) {
        return false;  // a call's exit
    }
    const auto under = [&](const std::string& path) { return path.starts_with(root); };
    switch (regs.orig_rax) {
        case SYS_open:
        case SYS_creat:
        case SYS_unlink:
            return under(PathAt(tid, regs.rdi));
        case SYS_openat:
        case SYS_unlinkat:
            return under(PathAt(tid, regs.rsi));
        case SYS_rename:
            return under(PathAt(tid, regs.rdi)) || under(PathAt(tid, regs.rsi));
        case SYS_renameat:
        case SYS_renameat2:
            return under(PathAt(tid, regs.rsi)) || under(PathAt(tid, regs.r10));
        case SYS_write:
        case SYS_pwrite64:
        case SYS_writev:
        case SYS_fsync:
        case SYS_fdatasync:
        case SYS_ftruncate:
        case SYS_close:
            return under(PathOfDescriptor(pid, regs.rdi));
        default:
            return false;
    }
}

// The address sanitizer makes every traced run several times slower, and the plain build tries
// every file call and signal; there a spread of calls is tried, and one of the signals, which
// share one handler, stands for all.
#ifdef __SANITIZE_ADDRESS__
constexpr int kKillPointStride = 4;
constexpr int kStoppingSignals[] = {SIGTERM};
#else
constexpr int kKillPointStride = 1;
constexpr int kStoppingSignals[] = {SIGINT, SIGTERM, SIGHUP};
#endif

// The file calls a run is killed at, of the calls it makes: the last always.
std::vector<int> KillPoints(int calls) {
    std::vector<int> points;
    for (int at = 1; at <= calls; at += kKillPointStride) {
        points.push_back(at);
    }
    if (!points.empty() && points.back() != calls) {
        points.push_back(calls);
    }
    return points;
}

// Runs the command-line tool under ptrace and sends it signal on entering its killAt-th file
// call under root; killAt 0 lets it run to its end.
TracedRun RunKilledAt(const std::vector<std::string>& args, const std::string& root, int killAt,
                      int signal = SIGKILL) {
    std::vector<char*> argv;
    for (const auto& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    // LeakSanitizer cannot stop the threads of a traced process to look for leaks.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions = std::string(asan ? asan : "") + ":detect_leaks=0";

    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        setenv("ASAN_OPTIONS", asanOptions.c_str(), 1);
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
            _exit(kNoTracing);
        }
        raise(SIGSTOP);
        execv(argv[0], argv.data());
        _exit(127);
    }
    TracedRun run;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFSTOPPED(status)) {
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }
    ptrace(PTRACE_SETOPTIONS, pid, nullptr,
           PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
    ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
    for (;;) {
        const pid_t tid = waitpid(-1, &status, __WALL);
        if (tid < 0) {
            break;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            if (tid == pid) {
                run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                run.endingSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
                break;
            }
            continue;
        }
        int passOn = 0;
        const int stop = WSTOPSIG(status);
        if (stop == (SIGTRAP | 0x80)) {
            if (!run.killed && EntersFileCallUnder(pid, tid, root) && ++run.callsSeen == killAt) {
                kill(pid, signal);
                run.killed = true;
            }
        } else if (stop != SIGTRAP && stop != SIGSTOP) {
            passOn = stop;  // clone and exec events and the stop of new threads stay here
        }
        ptrace(PTRACE_SYSCALL, tid, nullptr, passOn);
    }
    return run;
}

std::vector<Bytes> Contents(const std::vector<std::string>& files) {
    std::vector<Bytes> contents;
    for (const auto& file : files) {
        contents.push_back(ReadBytes(file));
    }
    return contents;
}

bool AnyTemporaryFile(const WorkPaths& paths) {
    for (const auto& dir : {paths.inDir, paths.outDir}) {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path().filename().string().ends_with(".partial")) {
                return true;
            }
        }
    }
    return false;
}

// A work folder of four bars whose outputs hold content of their own, and the creation's
// outputs after a clean run.
class KillCreate : public ::testing::Test {
  protected:
    void SetUp() override {
        DemoSong song = StandardDemoSong();
        song.melody.resize(16);
        WriteDemoWorkFolder(root.path().string(), song);
        paths = BuildWorkPaths(root.path().string());
        outputs = {paths.mixPath, paths.beatPath, paths.notesPath, paths.octavePath};
        create = {VOXMELO_CLI, "create", "--quiet",           "--threads",
                  "2",         "--root", root.path().string()};
        // count.bin is both read and written; the others start with content of their own.
        before = {{'o', 'l', 'd', ' ', 'm', 'i', 'x'},
                  ReadBytes(paths.beatPath),
                  {'o', 'l', 'd', ' ', 't', 'e', 'x', 't'},
                  {'o', 'l', 'd', ' ', 'm', 'a', 'p'}};
        Restore();
        const TracedRun whole = RunKilledAt(create, Under(), 0);
        ASSERT_NE(whole.exitCode, kNoTracing) << "the system refuses ptrace to this test";
        ASSERT_EQ(whole.exitCode, 0);
        ASSERT_FALSE(whole.killed);
        after = Contents(outputs);
        killPoints = whole.callsSeen;
    }

    void Restore() const {
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            WriteBytes(outputs[i], before[i]);
        }
    }
    std::string Under() const { return root.path().string() + "/"; }

    void ExpectWholeOutputs() const {
        const std::vector<Bytes> now = Contents(outputs);
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            EXPECT_TRUE(now[i] == before[i] || now[i] == after[i]) << outputs[i] << " is partial";
        }
    }

    TempDir root;
    WorkPaths paths;
    std::vector<std::string> outputs;
    std::vector<std::string> create;
    std::vector<Bytes> before;
    std::vector<Bytes> after;
    int killPoints = 0;
};

TEST_F(KillCreate, EveryOutputIsWholeWhereverTheRunIsKilled) {
    EXPECT_GE(killPoints, 40);
    RecordProperty("kill_points", killPoints);

    for (const int killAt : KillPoints(killPoints)) {
        SCOPED_TRACE("killed at file call " + std::to_string(killAt));
        // What the previous kills left behind stays, for this run to cope with.
        Restore();
        const TracedRun run = RunKilledAt(create, Under(), killAt);
        ASSERT_TRUE(run.killed);
        ExpectWholeOutputs();
    }

    WriteBytes(
        paths.outDir + ".voice1.bin." + std::to_string(testing::EndedProcessId()) + "-0.partial",
        {'l', 'e', 'f', 't', 'o', 'v', 'e', 'r'});
    Restore();
    const TracedRun clean = RunKilledAt(create, Under(), 0);
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_EQ(Contents(outputs), after);
    EXPECT_FALSE(AnyTemporaryFile(paths));
}

// Ctrl+C, a terminal that closes, a polite kill: whatever file call the run is entering, it
// ends by that signal with every output whole and no temporary file of its own left.
TEST_F(KillCreate, SignalsAtEveryFileCallLeaveNoTemporaryFile) {
    for (const int signal : kStoppingSignals) {
        for (const int killAt : KillPoints(killPoints)) {
            SCOPED_TRACE(std::string(strsignal(signal)) + " at file call " +
                         std::to_string(killAt));
            Restore();
            const TracedRun run = RunKilledAt(create, Under(), killAt, signal);
            ASSERT_TRUE(run.killed);
            // Past the last swap nothing is left to undo and the run may end before the signal.
            EXPECT_TRUE(run.endingSignal == signal || run.exitCode == 0);
            ExpectWholeOutputs();
            EXPECT_FALSE(AnyTemporaryFile(paths));
        }
    }
}

// A signal between two of the four swaps once left a new mix beside the previous note text: the
// set as a whole is the previous one or the new one, never a mix of two creations.
TEST_F(KillCreate, SignalsNeverLeaveFilesOfTwoCreations) {
    for (const int signal : kStoppingSignals) {
        for (const int killAt : KillPoints(killPoints)) {
            SCOPED_TRACE(std::string(strsignal(signal)) + " at file call " +
                         std::to_string(killAt));
            Restore();
            const TracedRun run = RunKilledAt(create, Under(), killAt, signal);
            ASSERT_TRUE(run.killed);
            const std::vector<Bytes> now = Contents(outputs);
            EXPECT_TRUE(now == before || now == after) << "files of two creations";
        }
    }
}

// The set of files a creation replaces, in place and as kept for an undo.
class KillUndo : public ::testing::Test {
  protected:
    void SetUp() override {
        // Fourteen bars, so that the rhythm can be thinned.
        DemoSong song = StandardDemoSong();
        const auto melody = song.melody;
        song.melody.insert(song.melody.end(), melody.begin(), melody.end());
        WriteDemoWorkFolder(root.path().string(), song);
        paths = BuildWorkPaths(root.path().string());
        inPlace = {paths.mixPath, paths.beatPath, paths.notesPath, paths.octavePath,
                   paths.placedBarsPath};
        for (const auto& path : inPlace) {
            kept.push_back(KeptCreationFolder(paths) +
                           std::filesystem::path(path).filename().string());
        }
        // A creation, then a thinning that keeps its set.
        ASSERT_EQ(RunKilledAt(Cli({"create"}), Under(), 0).exitCode, 0);
        first = Contents(inPlace);
        ASSERT_EQ(RunKilledAt(Cli({"thin"}), Under(), 0).exitCode, 0);
        second = Contents(inPlace);
        ASSERT_EQ(Contents(kept), first);
        for (std::size_t i = 0; i < inPlace.size(); ++i) {
            ASSERT_NE(first[i], second[i]) << inPlace[i];
        }
    }

    std::vector<std::string> Cli(std::vector<std::string> args) const {
        args.insert(args.begin(), VOXMELO_CLI);
        for (const char* more : {"--quiet", "--root"}) {
            args.push_back(more);
        }
        args.push_back(root.path().string());
        return args;
    }
    std::string Under() const { return root.path().string() + "/"; }

    // The second set in place and the first kept, as new files.
    void Restore() const {
        std::error_code error;
        std::filesystem::remove_all(KeptCreationFolder(paths), error);
        std::filesystem::create_directories(KeptCreationFolder(paths));
        for (std::size_t i = 0; i < inPlace.size(); ++i) {
            std::filesystem::remove(inPlace[i]);
            WriteBytes(inPlace[i], second[i]);
            WriteBytes(kept[i], first[i]);
        }
    }

    // One whole set in place and the other kept, whatever an interrupted run left once the
    // next run in the folder has finished it.
    void ExpectWholeSets() const {
        {
            const WorkFolderLock lock(paths);
            FinishInterruptedUndo(paths, lock);
        }
        const auto now = Contents(inPlace);
        const auto nowKept = Contents(kept);
        EXPECT_TRUE((now == first && nowKept == second) || (now == second && nowKept == first));
    }

    TempDir root;
    WorkPaths paths;
    std::vector<std::string> inPlace;
    std::vector<std::string> kept;
    std::vector<Bytes> first;
    std::vector<Bytes> second;
};

TEST_F(KillUndo, OneWholeSetIsInPlaceWhereverAnUndoIsKilled) {
    Restore();
    const TracedRun whole = RunKilledAt(Cli({"undo"}), Under(), 0);
    ASSERT_NE(whole.exitCode, kNoTracing) << "the system refuses ptrace to this test";
    ASSERT_EQ(whole.exitCode, 0);
    EXPECT_EQ(Contents(inPlace), first);
    EXPECT_EQ(Contents(kept), second);
    EXPECT_GE(whole.callsSeen, 8);
    for (const int killAt : KillPoints(whole.callsSeen)) {
        SCOPED_TRACE("killed at file call " + std::to_string(killAt));
        Restore();
        const TracedRun run = RunKilledAt(Cli({"undo"}), Under(), killAt);
        ASSERT_TRUE(run.killed);
        // Each file is whole, before the next run finishes the swaps.
        const auto now = Contents(inPlace);
        for (std::size_t i = 0; i < inPlace.size(); ++i) {
            EXPECT_TRUE(now[i] == first[i] || now[i] == second[i]) << inPlace[i];
        }
        ExpectWholeSets();
    }
}

// SIGINT, SIGTERM and SIGHUP wait while an undo swaps: whatever file call they come on, the
// folder holds one whole set at once, with no journal left for a later run to finish.
TEST_F(KillUndo, SignalsNeverLeaveFilesOfTwoCreations) {
    Restore();
    const int calls = RunKilledAt(Cli({"undo"}), Under(), 0).callsSeen;
    for (const int signal : kStoppingSignals) {
        for (const int killAt : KillPoints(calls)) {
            SCOPED_TRACE(std::string(strsignal(signal)) + " at file call " +
                         std::to_string(killAt));
            Restore();
            const TracedRun run = RunKilledAt(Cli({"undo"}), Under(), killAt, signal);
            ASSERT_TRUE(run.killed);
            const auto now = Contents(inPlace);
            const auto nowKept = Contents(kept);
            EXPECT_TRUE((now == first && nowKept == second) || (now == second && nowKept == first))
                << "files of two creations";
            EXPECT_FALSE(std::filesystem::exists(KeptCreationFolder(paths) + "undo.journal"));
        }
    }
}

// An undo killed outright between its swaps: the next run that takes the lock finishes it,
// a reader too, so that no reader sees files of two creations and no undo is needed twice.
TEST_F(KillUndo, TheNextRunOfAnyVerbFinishesAKilledUndo) {
    Restore();
    const int calls = RunKilledAt(Cli({"undo"}), Under(), 0).callsSeen;
    for (const char* reader : {"music", "midi"}) {
        for (const int killAt : KillPoints(calls)) {
            SCOPED_TRACE(std::string(reader) + " after a kill at file call " +
                         std::to_string(killAt));
            Restore();
            ASSERT_TRUE(RunKilledAt(Cli({"undo"}), Under(), killAt).killed);
            std::vector<std::string> args = {reader};
            if (std::string(reader) == "midi") {
                args = {"midi", "-o", root.path().string() + "/out.mid"};
            }
            EXPECT_EQ(RunKilledAt(Cli(args), Under(), 0).exitCode, 0);
            const auto now = Contents(inPlace);
            const auto nowKept = Contents(kept);
            EXPECT_TRUE((now == first && nowKept == second) || (now == second && nowKept == first))
                << "the reader saw files of two creations";
            EXPECT_FALSE(std::filesystem::exists(KeptCreationFolder(paths) + "undo.journal"));
        }
    }
}

// A kept set that no creation kept is refused naming its file, and nothing changes.
TEST_F(KillUndo, ADamagedKeptSetIsRefusedWithNothingChanged) {
    const std::string keptCount = KeptCreationFolder(paths) + "count.bin";
    const std::string keptNotes = KeptCreationFolder(paths) + "voice1.bin";
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string named;
    };
    const Case cases[] = {
        {"a folder for voice1.bin",
         [&] {
             std::filesystem::remove(keptNotes);
             std::filesystem::create_directory(keptNotes);
         },
         keptNotes},
        {"a named pipe for voice1.bin",
         [&] {
             std::filesystem::remove(keptNotes);
             ::mkfifo(keptNotes.c_str(), 0600);
         },
         keptNotes},
        {"a link out of the folder",
         [&] {
             std::filesystem::remove(keptNotes);
             std::filesystem::create_symlink("/etc/hostname", keptNotes);
         },
         keptNotes},
        {"a count.bin of the wrong size", [&] { WriteBytes(keptCount, Bytes(1000, 1)); },
         keptCount},
        {"an empty folder",
         [&] {
             std::filesystem::remove_all(KeptCreationFolder(paths));
             std::filesystem::create_directory(KeptCreationFolder(paths));
         },
         keptCount},
        {"a link for the folder",
         [&] {
             std::filesystem::remove_all(KeptCreationFolder(paths));
             std::filesystem::create_directory_symlink(root.path() / "elsewhere",
                                                       root.path() / "mftemp977/.voxmelo-undo");
             std::filesystem::create_directory(root.path() / "elsewhere");
         },
         KeptCreationFolder(paths)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restore();
        std::error_code ignored;
        std::filesystem::remove_all(root.path() / "elsewhere", ignored);
        c.damage();
        const std::string out = root.path().string() + "/undo.err";
        const std::string command =
            std::string(VOXMELO_CLI) + " undo --root " + root.path().string() + " 2>" + out;
        EXPECT_NE(std::system(command.c_str()), 0);
        const auto err = ReadBytes(out);
        const std::string said(err.begin(), err.end());
        std::string named = c.named;
        while (named.back() == '/') {
            named.pop_back();
        }
        EXPECT_NE(said.find(named), std::string::npos) << said;
        EXPECT_EQ(Contents(inPlace), second);
    }
}

// A creation killed anywhere leaves a whole set kept: the one it was replacing, or the one kept
// before it, never a mixture; and the next undo puts a whole set in place.
TEST_F(KillUndo, ACreationKilledAnywhereKeepsAWholeSet) {
    WriteBytes(paths.settingsPath, {60, 0, 0, 1, 0, 0});
    Restore();
    const TracedRun whole = RunKilledAt(Cli({"create"}), Under(), 0);
    ASSERT_EQ(whole.exitCode, 0);
    const auto third = Contents(inPlace);
    for (const int killAt : KillPoints(whole.callsSeen)) {
        SCOPED_TRACE("killed at file call " + std::to_string(killAt));
        Restore();
        ASSERT_TRUE(RunKilledAt(Cli({"create"}), Under(), killAt).killed);
        const auto nowKept = Contents(kept);
        EXPECT_TRUE(nowKept == first || nowKept == second);
        ASSERT_EQ(RunKilledAt(Cli({"undo"}), Under(), 0).exitCode, 0);
        const auto now = Contents(inPlace);
        EXPECT_TRUE(now == first || now == second);
        for (const auto& entry : std::filesystem::directory_iterator(paths.outDir)) {
            EXPECT_FALSE(entry.path().filename().string().starts_with(".voxmelo-undo."))
                << entry.path() << " is left over";
        }
    }
    EXPECT_NE(third, second);
}

}  // namespace
}  // namespace voxmelo
