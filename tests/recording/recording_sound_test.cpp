// voxmelo-cli record and latency on the private sound server of tools/test-pulse.sh: null sinks
// as the output and the singer, the singer's monitor as the microphone.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "barred_song.h"
#include "bars/tap_values.h"
#include "cli_run.h"
#include "musicfiles/count_file.h"
#include "musicfiles/demo_work_folder.h"
#include "musicfiles/settings_file.h"
#include "recording/round_trip.h"
#include "sung_song.h"
#include "temp_dir.h"
#include "wav_builder.h"
#include "workfiles/byte_source.h"
#include "workfiles/sample_data.h"
#include "workfiles/work_folder_lock.h"
#include "workfiles/work_paths.h"

namespace voxmelo::testing {
namespace {

// Runs a shell command and returns its output with trailing newlines and spaces stripped, so
// pactl's module number can be pasted into the next command. A failed popen gives an empty string.
std::string Shell(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            text += buffer;
        }
        ::pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// A module of the sound server, unloaded when the test ends.
class Module {
  public:
    // The id is whatever pactl prints. An empty id means the load failed, which loaded() reports.
    explicit Module(const std::string& arguments) : id_(Shell("pactl load-module " + arguments)) {}
    ~Module() { Unload(); }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    // Clearing the id makes a second Unload do nothing, including the destructor's call after an
    // explicit one.
    void Unload() {
        if (!id_.empty()) {
            Shell("pactl unload-module " + id_);
            id_.clear();
        }
    }
    bool loaded() const { return !id_.empty(); }

  private:
    std::string id_;
};

// Finds the sample data in the song file and turns its little-endian 16-bit samples into floats in
// [-1, 1).
std::vector<float> SongSamples(const WorkPaths& paths) {
    const FileByteSource song(paths.songPath);
    const SampleData data = LocateSampleData(song);
    std::vector<std::uint8_t> bytes(data.bytes);
    song.ReadAt(data.offset, bytes);
    std::vector<float> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = float(std::int16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8))) / 32768.0f;
    }
    return samples;
}

// Writes the WAV bytes that MonoWavOf builds to path, as they are.
void WriteWav(const std::string& path, const std::vector<std::int16_t>& samples) {
    const Bytes bytes = MonoWavOf(samples);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class RecordingSoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("PULSE_SERVER") == nullptr) {
            GTEST_SKIP() << "needs the sound server of tools/test-pulse.sh";
        }
        // Sink names carry the process id so that runs going on at the same time get sinks of
        // their own. The program plays into the output sink and records from the mic sink's
        // monitor.
        const std::string tag = std::to_string(::getpid());
        output = "vxout" + tag;
        mic = "vxmic" + tag;
        outputSink = std::make_unique<Module>("module-null-sink sink_name=" + output);
        micSink = std::make_unique<Module>("module-null-sink sink_name=" + mic);
        ASSERT_TRUE(outputSink->loaded() && micSink->loaded());
        root = scratch.File("root");
        WriteEmptyWorkFolder(root);
        paths = BuildWorkPaths(root);
        // Voxmelo's settings (the measured round trip) stay in the test's own folder.
        environment = "XDG_CONFIG_HOME=" + scratch.File("config") + " ";
    }

    // Builds the record command line: the environment prefix, the work root, the mic sink's
    // monitor as input and the output sink, then the options given.
    std::string Record(const std::string& options) const {
        return environment + VOXMELO_CLI + " record -q --root " + root + " --input " + mic +
               ".monitor --output " + output + " " + options;
    }

    // The singer started in the background, then waited for until it listens.
    std::string Singer(const std::string& arguments) const {
        // The ready file is the last word of the arguments. The singer runs in the background, and
        // the shell loop checks every 0.05 s until that file exists; a later wait reaps the
        // singer.
        const std::string ready = arguments.substr(arguments.rfind(' ') + 1);
        return std::string(VOXMELO_SINGER) + " " + output + ".monitor " + mic + " " + arguments +
               " & until [ -e " + ready + " ]; do sleep 0.05; done; ";
    }

    // Measures the delay through the singer, records it singing `song` to the click and
    // creates: the share of sung notes written at their pitch on their step (F).
    double SungTakeScore(const BarredSong& song, const std::string& tag) {
        // As a singer does: the delay measured first, with the microphone hearing the speaker.
        const CliRun measured =
            RunCommand(scratch, Singer("--echo 12 " + scratch.File("echoing" + tag)) + environment +
                                    VOXMELO_CLI + " latency -q --input " + mic +
                                    ".monitor --output " + output + "; wait");
        // Each failing step prints its error and scores 0, so the caller may try another take.
        if (measured.exitCode != 0) {
            std::printf("take %s: %s\n", tag.c_str(), measured.err.c_str());
            return 0;
        }
        // The singer's 96, 4 and 1 match the record options of tempo 96, meter 4 and count-in 1.
        const CliRun run = RunCommand(
            scratch, Singer(scratch.File("song.wav") + " 96 4 1 " + scratch.File("singing" + tag)) +
                         Record("--tempo 96 --bars 9 --count-in 1 --meter 4") + "; wait");
        if (run.exitCode != 0) {
            std::printf("take %s: %s\n", tag.c_str(), run.err.c_str());
            return 0;
        }
        const CliRun created = RunCli(scratch, "create -q --analysis precise --root " + root);
        if (created.exitCode != 0) {
            std::printf("take %s: %s\n", tag.c_str(), created.err.c_str());
            return 0;
        }
        // The music command prints the notes as text. Only lines with four comma-separated
        // integers count, read as bar, step, steps and MIDI pitch.
        const CliRun table = RunCli(scratch, "music --root " + root);
        if (table.exitCode != 0) {
            std::printf("take %s: %s\n", tag.c_str(), table.err.c_str());
            return 0;
        }
        struct Written {
            int bar, step, midi;
            bool used = false;
        };
        std::vector<Written> written;
        std::istringstream lines(table.out);
        std::string line;
        while (std::getline(lines, line)) {
            int bar = 0, step = 0, steps = 0, midi = 0;
            if (std::sscanf(line.c_str(), "%d,%d,%d,%d", &bar, &step, &steps, &midi) == 4) {
                written.push_back({bar, step, midi});
            }
        }
        int matched = 0;
        for (std::size_t i = 0; i < song.notes.size(); ++i) {
            // The sung semitone is moved by whole octaves into the range 36 to 73: 80 becomes 68
            // and 30 becomes 42.
            int midi = song.notes[i].semitone;
            while (midi < 36)
                midi += 12;
            while (midi > 73)
                midi -= 12;
            for (Written& w : written) {
                // Written bars and steps count from 1 while the song's count from 0. The used flag
                // lets each written note match only one sung note.
                if (!w.used && w.bar == song.noteBars[i] + 1 && w.step == song.noteSteps[i] + 1 &&
                    w.midi == midi) {
                    w.used = true;
                    ++matched;
                    break;
                }
            }
        }
        // F is twice the matches divided by the sung plus the written notes. For example, 40
        // matches with 45 sung and 44 written give 80/89, about 0.899.
        const double f = 2.0 * matched / double(song.notes.size() + written.size());
        std::printf("exact pitch at the right step: F %.3f (%d of %zu sung, %zu written)\n", f,
                    matched, song.notes.size(), written.size());
        return f;
    }

    TempDir scratch;
    std::string output, mic, root, environment;
    std::unique_ptr<Module> outputSink, micSink;
    WorkPaths paths;
};

// A melody with harmonics, to find in the recording.
std::vector<std::int16_t> KnownSong(double seconds) {
    std::vector<MeantNote> notes;
    // Notes start every half second from 0.2 s and last 0.45 s each. The pitch climbs a semitone
    // each time from 55 and wraps after 12, so an onset at 0.7 gives 55 + 1 = 56.
    for (double onset = 0.2; onset + 0.5 < seconds; onset += 0.5) {
        notes.push_back({onset, 0.45, 55 + int(onset * 2) % 12, 1.0});
    }
    Voice voice;
    voice.level = 9000;
    voice.noise = 0.002;
    return SingSong(notes, voice, seconds);
}

TEST_F(RecordingSoundTest, ASongSungIntoTheMicrophoneIsInTheRecordingWhole) {
    const std::vector<std::int16_t> song = KnownSong(7.0);
    WriteWav(scratch.File("song.wav"), song);
    // The singer comes in once the recording has surely started.
    const std::string singer =
        "(sleep 3; paplay --device=" + mic + " " + scratch.File("song.wav") + ") & ";
    // paplay starts 3 s in, playing into the mic sink whose monitor the record command reads.
    const CliRun run =
        RunCommand(scratch, singer + Record("--tempo 120 --bars 7 --count-in 0") + "; wait");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<float> recorded = SongSamples(paths);
    ASSERT_GT(recorded.size(), song.size());
    // The lag where the song lies in the recording, then the normalised cross-correlation there.
    std::vector<float> sung(song.begin(), song.end());
    for (float& s : sung) {
        s /= 32768.0f;
    }
    double bestScore = -1;
    std::size_t bestLag = 0;
    // Every lag is tried, but only every 64th sample is used to keep the search cheap. The full
    // correlation is then taken at the best lag.
    for (std::size_t lag = 0; lag + sung.size() <= recorded.size(); lag += 1) {
        double dot = 0;
        for (std::size_t i = 0; i < sung.size(); i += 64) {
            dot += double(sung[i]) * recorded[lag + i];
        }
        if (dot > bestScore) {
            bestScore = dot;
            bestLag = lag;
        }
    }
    double dot = 0, songPower = 0, recordedPower = 0;
    for (std::size_t i = 0; i < sung.size(); ++i) {
        dot += double(sung[i]) * recorded[bestLag + i];
        songPower += double(sung[i]) * sung[i];
        recordedPower += double(recorded[bestLag + i]) * recorded[bestLag + i];
    }
    // Once normalised, the correlation is 1 for the same shape at any gain, so the recording's
    // level does not matter.
    const double correlation = dot / std::sqrt(songPower * recordedPower);
    std::printf("normalised cross-correlation %.4f at %.3f s\n", correlation,
                double(bestLag) / 44100);
    EXPECT_GE(correlation, 0.95);
    // Nothing dropped: every 5 ms where the song sounds, the recording sounds as well.
    constexpr std::size_t kWindow = 220;
    // Windows are 220 frames long, 5 ms at 44100, and hop by half a window. Only windows whose
    // song energy is above 220·1e-4, a mean square of 1e-4, are checked, and the recording must
    // hold at least a quarter of that energy there.
    for (std::size_t first = 0; first + kWindow <= sung.size(); first += kWindow / 2) {
        double songEnergy = 0, recordedEnergy = 0;
        for (std::size_t i = first; i < first + kWindow; ++i) {
            songEnergy += double(sung[i]) * sung[i];
            recordedEnergy += double(recorded[bestLag + i]) * recorded[bestLag + i];
        }
        if (songEnergy > kWindow * 1e-4) {
            ASSERT_GT(recordedEnergy, songEnergy * 0.25) << "a gap at " << double(first) / 44100;
        }
    }
}

TEST_F(RecordingSoundTest, ClicksHeardBackLieOnTheStoredBarStarts) {
    // The loopback feeds the output sink's monitor into the mic sink with 20 ms of latency, so the
    // clicks that record plays come back into its own recording.
    Module loopback("module-loopback source=" + output + ".monitor sink=" + mic +
                    " latency_msec=20 adjust_time=0");
    const std::string latency =
        environment + VOXMELO_CLI + " latency --input " + mic + ".monitor --output " + output;
    // A loopback just loaded holds half a second until it settles: the first run lets it.
    RunCommand(scratch, latency);
    // A loaded machine can change the loopback's delay between the measurement and the take,
    // as no sound card's changes: a few measured takes are allowed.
    double best = 1e9;
    // Each take gets a fresh root and a fresh latency measurement. The loop stops once one take
    // has all its clicks within 10 ms.
    for (int take = 1; take <= 3 && best > 10.0; ++take) {
        root = scratch.File("clicks" + std::to_string(take));
        WriteEmptyWorkFolder(root);
        paths = BuildWorkPaths(root);
        const CliRun measured = RunCommand(scratch, latency);
        ASSERT_EQ(measured.exitCode, 0) << measured.err;
        std::printf("latency: %s\n%s", measured.out.c_str(), measured.err.c_str());
        const CliRun run = RunCommand(scratch, Record("--tempo 100 --bars 8 --count-in 1"));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<float> recorded = SongSamples(paths);
        // The stored beat table gives the eight bar starts in seconds, one for each bar of --bars
        // 8.
        const std::vector<double> starts = bars::BarStartsOfBeats(LoadBeatTable(paths.beatPath), 0);
        ASSERT_EQ(starts.size(), 8u);
        double worst = 0;
        for (double start : starts) {
            const auto at = std::int64_t(std::llround(start * 44100));
            // Each click is searched for within 0.1 s, or 4410 frames, either side of its bar
            // start. The distance is turned into milliseconds by dividing frames by 44.1.
            const std::int64_t onset = recording::ClickOnset(recorded, at - 4410, at + 4410);
            ASSERT_GE(onset, 0) << start;
            worst = std::max(worst, std::fabs(double(onset - at) / 44.1));
        }
        std::printf("take %d: farthest click from its bar start: %.2f ms\n", take, worst);
        best = std::min(best, worst);
    }
    EXPECT_LE(best, 10.0);
}

TEST_F(RecordingSoundTest, ASongSungToTheClickIsCreatedWithoutTaps) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "under the address sanitizer the singer cannot keep time with the click";
#endif
    std::mt19937 random(26);
    SongShape shape;
    shape.bars = 8;
    shape.rubato = 0;
    shape.timingWobble = 0.01;
    shape.wholeBarRests = 0;
    shape.pickupSteps = 0;
    shape.phrasePickups = 0;
    const double tempo = 96;
    BarredSong song = ComposeBarredSong(shape, tempo, random);
    // The melody from the first bar's start: the singer comes in on it.
    const double first = song.barTimes.front();
    // Onsets are shifted so that the sung file starts at the first bar, and the file runs to the
    // song's end plus 0.5 s.
    for (MeantNote& note : song.sung) {
        note.onset -= first;
    }
    Voice voice;
    voice.level = 9000;
    WriteWav(scratch.File("song.wav"), SingSong(song.sung, voice, song.seconds - first + 0.5));
    // The test's singer is a process of its own whose delay a loaded machine can change between
    // the measurement and the take, as no singer's does: a few takes are allowed.
    double best = 0;
    // Tries up to three takes in fresh roots, keeping the best score, until one reaches 0.93.
    for (int take = 1; take <= 3 && best < 0.93; ++take) {
        root = scratch.File("take" + std::to_string(take));
        WriteEmptyWorkFolder(root);
        paths = BuildWorkPaths(root);
        best = std::max(best, SungTakeScore(song, std::to_string(take)));
    }
    EXPECT_GE(best, 0.93);
}

TEST_F(RecordingSoundTest, AMicrophoneThatGoesAwayOrCtrlCKeepsWhatWasRecorded) {
    for (const bool unplug : {true, false}) {
        root = scratch.File(unplug ? "unplugged" : "interrupted");
        WriteEmptyWorkFolder(root);
        paths = BuildWorkPaths(root);
        const std::string command = Record("--tempo 120 --bars 40 --count-in 0");
        // The child runs record through sh with env, so the environment assignment prefix applies,
        // and sends its stderr to err.txt. If execl fails, the child exits with 127.
        const pid_t pid = ::fork();
        if (pid == 0) {
            const std::string redirected = command + " 2>" + scratch.File("err.txt");
            ::execl("/bin/sh", "sh", "-c", ("exec env " + redirected).c_str(), nullptr);
            ::_exit(127);
        }
        // Once the first two seconds are on the disk, however long the start took.
        const std::string spool = root + "/mftemp977/.voxmelo-take/take.wav";
        // Checks every 50 ms, for up to 30 s, until the spool file holds more than 2·44100·4
        // bytes.
        for (int wait = 0; wait < 600; ++wait) {
            std::error_code error;
            // file_size with an error_code returns the largest uintmax_t on failure, which would
            // pass the size test, so the error must be checked too.
            if (std::filesystem::file_size(spool, error) > 2 * 44100 * 4 && !error) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Unloading the mic sink takes the input away while record is running. Otherwise record
        // gets SIGINT, as Ctrl-C would send.
        if (unplug) {
            micSink->Unload();
        } else {
            ::kill(pid, SIGINT);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        const std::string err = Slurp(scratch.File("err.txt"));
        ASSERT_TRUE(WIFEXITED(status)) << err;
        // An unplugged input exits with 1 and says failed, and an interrupt exits with 0 and says
        // stopped. Both runs say what they keep.
        EXPECT_EQ(WEXITSTATUS(status), unplug ? 1 : 0) << err;
        EXPECT_NE(err.find(unplug ? "failed" : "stopped"), std::string::npos) << err;
        EXPECT_NE(err.find("keeping the"), std::string::npos) << err;
        const double seconds = double(SongSamples(paths).size()) / 44100;
        // The kept recording must be at least the two seconds waited for, and less than 20 s of
        // the 40 bars asked for.
        EXPECT_GE(seconds, 2.0) << err;
        EXPECT_LT(seconds, 20.0) << err;
        if (unplug) {
            // The mic sink is loaded again so the interrupt case can record from it.
            micSink = std::make_unique<Module>("module-null-sink sink_name=" + mic);
        }
    }
}

TEST_F(RecordingSoundTest, RefusalsSayWhyAndChangeNothing) {
    // Every refusal must leave the beat table as it was.
    const std::string before = Slurp(paths.beatPath);
    struct Case {
        std::string command;
        int exitCode;
        std::string says;
    };
    const std::string cli = environment + VOXMELO_CLI + " record -q --root " + root;
    const Case cases[] = {
        {cli + " --tempo 100 --bars 4 --input nothing-here", 1,
         "no sound input named nothing-here"},
        {cli + " --tempo 100 --bars 4 --output " + output + " --input " + mic +
             ".monitor --replace",
         kWorkFolderBusyExitCode, "another run is working on"},
        {cli + " --tempo 300 --bars 4", 2, "--tempo needs 40 to 200"},
        {cli + " --bars 4", 2, "record needs --tempo"},
    };
    for (const Case& c : cases) {
        std::optional<WorkFolderLock> held;
        // For the busy case, a shared lock on the work folder is held while record runs. It is
        // released when held goes out of scope.
        if (c.exitCode == kWorkFolderBusyExitCode) {
            held.emplace(paths, WorkFolderLock::Access::kShared);
        }
        const CliRun run = RunCommand(scratch, c.command);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.command << "\n" << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    EXPECT_EQ(Slurp(paths.beatPath), before);
}

TEST_F(RecordingSoundTest, ASongWithMusicDataIsReplacedOnlyWhenAskedAndKept) {
    // The demo data plus create gives the folder music data, so record without --replace must
    // refuse and leave the song as it was.
    WriteDemoWorkFolder(root);
    ASSERT_EQ(RunCli(scratch, "create -q --root " + root).exitCode, 0);
    const std::string oldSong = Slurp(paths.songPath);
    const CliRun refused =
        RunCommand(scratch, Record("--tempo 120 --bars 2 --count-in 0") + " </dev/null");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("add --replace"), std::string::npos) << refused.err;
    EXPECT_TRUE(Slurp(paths.songPath) == oldSong);
    const CliRun replaced =
        RunCommand(scratch, Record("--tempo 120 --bars 2 --count-in 0 --replace"));
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_TRUE(Slurp(paths.songPath) != oldSong);
    // The kept folder's path is read from the message, up to the ".\n" that ends it. That folder
    // must hold the old song as s_wave1.wav.
    const std::size_t at = replaced.err.find("kept with its rhythm and music data in ");
    ASSERT_NE(at, std::string::npos) << replaced.err;
    const std::size_t from = at + std::strlen("kept with its rhythm and music data in ");
    const std::string kept = replaced.err.substr(from, replaced.err.find(".\n", from) - from);
    EXPECT_TRUE(Slurp(kept + "s_wave1.wav") == oldSong);
}

TEST_F(RecordingSoundTest, DevicesListsTheInputsDefaultFirst) {
    // With the mic monitor set as the default source, devices --input must list it first, each
    // line starting with the name and a tab.
    Shell("pactl set-default-source " + mic + ".monitor");
    const CliRun run = RunCli(scratch, "devices --input");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with(mic + ".monitor\t")) << run.out;
    EXPECT_NE(run.out.find(output + ".monitor\t"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace voxmelo::testing
