// voxmelo-cli's command line as the verb table shapes it: each verb takes its own options only,
// and every verb answers for itself in --help and `help VERB`.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_run.h"
#include "temp_dir.h"
#include "wav_builder.h"
#include "workfiles/work_paths.h"

namespace voxmelo {
namespace {

using testing::CliRun;
using testing::ReadBytes;
using testing::RunCli;
using testing::TempDir;

class CliVerbTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RunCli(scratch, "demo -q " + root.path().string()).exitCode, 0);
        paths = BuildWorkPaths(root.path().string());
    }
    std::string Root() const { return root.path().string(); }

    TempDir root;
    TempDir scratch;
    WorkPaths paths;
};

// These ran and exited 0 while the option did nothing, so a typo or a wrong verb went unseen.
TEST_F(CliVerbTableTest, AnOptionTheVerbDoesNotTakeIsAUsageErrorNamingTheVerb) {
    struct Case {
        std::string args;
        std::string message;
    };
    const std::string out = scratch.File("out");
    const Case cases[] = {
        {"create --root " + Root() + " -o " + out, "create does not take -o"},
        {"check --root " + Root() + " --as-sung", "check does not take --as-sung"},
        {"check --root " + Root() + " --device foo", "check does not take --device"},
        {"midi --root " + Root() + " --analysis precise -o " + out,
         "midi does not take --analysis"},
        {"render-notes --root " + Root() + " --as-sung -o " + out,
         "render-notes does not take --as-sung"},
        {"notes " + paths.songPath + " --root " + Root(), "notes does not take --root"},
        {"thin --root " + Root() + " --output=" + out, "thin does not take --output"},
        {"demo " + scratch.File("demo") + " --threads 2", "demo does not take --threads"},
        {"init " + scratch.File("init") + " --root " + Root(), "init does not take --root"},
        // Verbs of the helper programs are refused before a helper starts.
        {"play " + paths.songPath + " --root " + Root(), "play does not take --root"},
        {"import " + paths.songPath + " --threads 1 --root " + Root(),
         "import does not take --threads"},
        {"devices --analysis classic", "devices does not take --analysis"},
    };
    const auto notesBefore = ReadBytes(paths.notesPath);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun run = RunCli(scratch, c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("voxmelo-cli: " + c.message + "\n"), std::string::npos) << run.err;
        // The verb's own usage line follows, so the user sees what it does take.
        const std::string verb = c.args.substr(0, c.args.find(' '));
        EXPECT_NE(run.err.find("usage: voxmelo-cli " + verb + " "), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(scratch.File("demo")));
    EXPECT_FALSE(std::filesystem::exists(scratch.File("init")));
    EXPECT_EQ(ReadBytes(paths.notesPath), notesBefore);
}

// Spellings a user of other command-line tools expects: --name=VALUE, -q, and -- before a
// name that starts with a dash.
TEST_F(CliVerbTableTest, EqualsValuesShortQuietAndDoubleDashWork) {
    CliRun run = RunCli(scratch, "check --root=" + Root());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, 7), "length ");

    run = RunCli(scratch, "create -q --root=" + Root() + " --analysis=classic --threads=2");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.substr(0, 3), "M1\n");

    const std::string mid = scratch.File("song.mid");
    run = RunCli(scratch, "midi --root=" + Root() + " --output=" + mid + " -q");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto smf = ReadBytes(mid);
    ASSERT_GE(smf.size(), 4u);
    EXPECT_EQ(std::string(smf.begin(), smf.begin() + 4), "MThd");

    // A work folder whose name starts with a dash: after -- it is an argument, not an option.
    const std::filesystem::path dashed = scratch.path() / "-take";
    run = RunCli(scratch, "demo -q -- " + dashed.string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(dashed / "mftemp976" / "s_wave1.wav"));
    run = RunCli(scratch, "-q demo " + dashed.filename().string());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("demo: unknown option -take"), std::string::npos) << run.err;
    // An option after -- is an argument, and the message says why.
    run = RunCli(scratch, "demo -- " + scratch.File("d") + " -q");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("-q is one too many (after --, -q is no option: put options before --)"),
              std::string::npos)
        << run.err;
    // Every verb names itself in an unknown option, also those of a helper program.
    run = RunCli(scratch, "notes x.wav --bogus");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("notes: unknown option --bogus"), std::string::npos) << run.err;

    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"check --root=", "--root needs a folder, not an empty name"},
        {"check --quiet=yes --root " + Root(), "--quiet takes no value"},
        {"midi --root " + Root() + " -o", "-o needs a value"},
        {"midi --root " + Root(), "midi needs -o FILE.mid"},
        {"render-notes --root " + Root(), "render-notes needs -o FILE.wav"},
        {"create --threads=many --root " + Root(), "--threads needs a number of threads"},
        {"notes", "notes needs RECORDING"},
        {"notes a.wav b.wav", "notes needs RECORDING; b.wav is one too many"},
        {"help create thin", "help takes [VERB]; thin is one too many"},
        {"", "no verb given"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        run = RunCli(scratch, c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("voxmelo-cli: " + c.message + "\n"), std::string::npos) << run.err;
    }
}

// Every verb explains itself the same way through `help VERB` and `VERB --help`, whatever else
// its command line says, and the list of verbs names every one of them.
TEST_F(CliVerbTableTest, EveryVerbHasItsOwnHelp) {
    const CliRun list = RunCli(scratch, "--help");
    ASSERT_EQ(list.exitCode, 0);
    const char* const verbs[] = {"create",       "thin",    "check", "import", "midi",
                                 "render-notes", "notes",   "merge", "demo",   "init",
                                 "play",         "devices", "help"};
    for (const char* verb : verbs) {
        SCOPED_TRACE(verb);
        EXPECT_NE(list.out.find("\n  " + std::string(verb) + " "), std::string::npos) << list.out;
        const CliRun help = RunCli(scratch, std::string("help ") + verb);
        EXPECT_EQ(help.exitCode, 0) << help.err;
        EXPECT_EQ(help.out.rfind("usage: voxmelo-cli " + std::string(verb), 0), 0u) << help.out;
        // --help wins over a command line that would be refused or would write something.
        const CliRun flag = RunCli(scratch, std::string(verb) + " --help --no-such -o x");
        EXPECT_EQ(flag.exitCode, 0) << flag.err;
        EXPECT_EQ(flag.out, help.out);
    }
    // A verb's help lists exactly its options.
    const CliRun midi = RunCli(scratch, "help midi");
    for (const char* option : {"--root DIR", "--as-sung", "-o, --output FILE.mid", "--quiet"}) {
        EXPECT_NE(midi.out.find(option), std::string::npos) << option;
    }
    for (const char* option : {"--analysis", "--threads", "--device"}) {
        EXPECT_EQ(midi.out.find(option), std::string::npos) << option;
    }
    const CliRun unknown = RunCli(scratch, "help sing");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("unknown verb sing"), std::string::npos);
}

}  // namespace
}  // namespace voxmelo
