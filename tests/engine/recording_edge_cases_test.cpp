// Recordings that are cut short, whose length is only estimated, that peak above full scale,
// that come through a pipe, that a decoding library would talk about: imported as the user
// means them, with a notice when something was changed on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"
#include "musicfiles/demo_work_folder.h"
#include "recording_files.h"
#include "temp_dir.h"
#include "workfiles/work_paths.h"

namespace voxmelo {
namespace {

using testing::CliRun;
using testing::ReadBytes;
using testing::RunCommand;
using testing::RunTool;
using testing::TempDir;
using testing::WriteBytes;

class RecordingImport : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteDemoWorkFolder(root.path().string());
        paths = BuildWorkPaths(root.path().string());
    }
    // voxmelo-cli import with --quiet: only notices and errors are printed.
    CliRun Import(const std::string& input) {
        return RunCommand(scratch, "timeout 60 " + std::string(VOXMELO_CLI) + " import --quiet " +
                                       input + " --root " + root.path().string());
    }
    TempDir root;
    TempDir scratch;
    WorkPaths paths;
};

void KeepBytes(const std::string& path, std::size_t count) {
    auto bytes = ReadBytes(path);
    bytes.resize(count);
    WriteBytes(path, bytes);
}

void KeepShare(const std::string& path, double share) {
    KeepBytes(path, static_cast<std::size_t>(double(ReadBytes(path).size()) * share));
}

// One rule for every format: a recording that holds less than the length it states (more
// than a tenth of a second less), or whose data breaks off, becomes the song of what it
// holds, with a notice. A truncated WAV once imported without a word and a truncated FLAC
// was refused.
TEST_F(RecordingImport, ACutShortRecordingBecomesTheSongOfWhatItHoldsWithANotice) {
    struct Case {
        const char* name;
        std::string file;
        std::function<void(const std::string&)> make;
        std::string held;  // what the notice says it holds; empty: checked by length only
        double heldSeconds;
    };
    const Case cases[] = {
        {"wav 16-bit mono", "cut.wav",
         [](const std::string& p) {
             RunTool("sox -n -r 44100 -c 1 -b 16 " + p + " synth 10 sine 440 gain -6");
             KeepBytes(p, 44 + 2 * 44100 * 4);
         },
         "4.00 s", 4.0},
        {"wav float stereo 48 kHz", "cut-float.wav",
         [](const std::string& p) {
             RunTool("sox -n -r 48000 -c 2 -b 32 -e floating-point " + p +
                     " synth 10 sine 440 gain -6");
             KeepBytes(p, 58 + 8 * 48000 * 4);  // sox adds a fact chunk to float files
         },
         "4.00 s", 4.0},
        {"flac cut in a frame", "cut.flac",
         [](const std::string& p) {
             RunTool("sox -n -r 44100 -c 1 -b 16 " + p + " synth 10 sine 440 gain -6");
             KeepShare(p, 0.5);
         },
         "", 5.0},
        {"m4a with its index first", "cut.m4a",
         [](const std::string& p) {
             testing::FfmpegSine(p, "-c:a aac -movflags +faststart", 10);
             KeepShare(p, 0.5);
         },
         "", 5.0},
        {"mp3 with a frame count", "cut.mp3",
         [](const std::string& p) {
             const std::string wav = p + ".wav";
             RunTool("sox -n -r 44100 -c 1 -b 16 " + wav + " synth 10 sine 440 gain -6");
             RunTool("lame --quiet -V 4 " + wav + " " + p);
             KeepShare(p, 0.5);
         },
         "", 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = scratch.File(c.file);
        c.make(input);
        const CliRun run = Import(input);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // Lossy files state their padding too.
        const std::string notice = input + ": incomplete (cut short or damaged): it states 10.0";
        EXPECT_EQ(run.err.substr(0, notice.size()), notice) << run.err;
        EXPECT_TRUE(run.err.ends_with("; the song is what it holds\n")) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        const auto song = testing::ReadSongFile(paths.songPath);
        if (!c.held.empty()) {
            EXPECT_EQ(run.err,
                      notice + "0 s but holds " + c.held + "; the song is what it holds\n");
            EXPECT_NEAR(testing::Seconds(song), c.heldSeconds, 1 / 44100.0);
        } else {
            EXPECT_NEAR(testing::Seconds(song), c.heldSeconds, 1.0);
        }
    }
}

// A length that a decoder can only estimate (an MP3 without a frame count, read at 7 minutes
// or more, was refused: "declares 0 h 10 min but holds 0 h 10 min"), or that a writer
// streaming to a pipe left as a placeholder, is never held against the recording: the song
// lasts what the recording holds, without a word. Each is also imported from standard input.
TEST_F(RecordingImport, ALengthThatIsOnlyEstimatedIsNotHeldAgainstTheRecording) {
    struct Case {
        const char* name;
        std::string file;
        std::string make;  // a shell command writing standard output to the file
        double seconds;
        double slack;
    };
    const std::string sine = " synth 3 sine 440 gain -6";
    const std::string ffmpegSine =
        "ffmpeg -nostdin -loglevel error -f lavfi -i 'aevalsrc=0.5*sin(440*2*PI*t):s=48000:d=3' ";
    const Case cases[] = {
        {"mp3 of 7 min 30 s without a frame count", "vbr.mp3",
         "sox -n -r 22050 -c 1 -b 16 -t wav - synth 450 sine 440 gain -6 | lame --quiet -V 4 -t - "
         "-",
         450, 0.1},
        {"wav streamed by sox", "sox.wav", "sox -n -r 44100 -c 1 -b 16 -t wav -" + sine, 3, 0},
        {"wav streamed by ffmpeg", "ffmpeg.wav", ffmpegSine + "-f wav -", 3, 0},
        {"flac streamed by sox", "sox.flac", "sox -n -r 44100 -c 2 -b 16 -t flac -" + sine, 3, 0},
        {"ogg vorbis streamed by sox", "sox.ogg", "sox -n -r 44100 -c 2 -t ogg -" + sine, 3, 0.01},
        {"opus streamed by ffmpeg", "ffmpeg.opus", ffmpegSine + "-c:a libopus -f ogg -", 3, 0.01},
        {"m4a streamed by ffmpeg", "ffmpeg.m4a",
         ffmpegSine + "-c:a aac -f mp4 -movflags frag_keyframe+empty_moov -", 3, 0.03},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = scratch.File(c.file);
        RunTool(c.make + " > " + input);
        const CliRun runs[] = {
            Import(input),
            RunCommand(scratch, "cat " + input + " | " + VOXMELO_CLI + " import --quiet - --root " +
                                    root.path().string()),
        };
        for (const CliRun& run : runs) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.err, "");
            EXPECT_NEAR(testing::Seconds(testing::ReadSongFile(paths.songPath)), c.seconds,
                        c.slack + 1 / 44100.0);
        }
    }
}

// A floating-point recording above full scale was clipped without a word; it is lowered to
// fit, with a notice, and keeps its shape.
TEST_F(RecordingImport, ALevelAboveFullScaleIsLoweredToFitWithANotice) {
    struct Case {
        const char* name;
        std::string file;
        std::string ffmpegOptions;
        double peak;
    };
    const Case cases[] = {
        {"float wav 44.1 kHz mono at twice full scale", "hot.wav", "-c:a pcm_f32le", 2.0},
        {"float wav 48 kHz stereo at 1.5 times full scale", "hot48.wav", "-c:a pcm_f32le", 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = scratch.File(c.file);
        const int rate = c.file == "hot.wav" ? 44100 : 48000;
        const std::string sine = std::to_string(c.peak) + "*sin(440*2*PI*t)";
        RunTool("ffmpeg -nostdin -loglevel error -f lavfi -i 'aevalsrc=" + sine +
                (rate == 48000 ? "|" + sine : "") + ":s=" + std::to_string(rate) + ":d=3' " +
                c.ffmpegOptions + " " + input);
        const CliRun run = Import(input);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        char notice[160];
        const double db = 20 * std::log10(c.peak);
        std::snprintf(notice, sizeof notice,
                      ": peaks %.2f dB above full scale; lowered by %.2f dB so that nothing is "
                      "clipped\n",
                      db, db + 20 * std::log10(32768.0 / 32766.0));
        EXPECT_EQ(run.err, input + notice);
        const auto song = testing::ReadSongFile(paths.songPath).samples;
        const auto [low, high] = std::minmax_element(song.begin(), song.end());
        EXPECT_GT(*high, 32700);
        EXPECT_LT(*low, -32700);
        // A clipped sine dwells at full scale; a lowered one comes a step short of it.
        const auto atFullScale = std::count_if(
            song.begin(), song.end(), [](std::int16_t s) { return s == 32767 || s == -32768; });
        EXPECT_LT(double(atFullScale), 0.01 * double(song.size()));
    }
}

// GSM and ADPCM code whole blocks; the "fact" chunk says where the sound ends. A GSM WAV
// ended in 40 ms of noise from its padded last block.
TEST_F(RecordingImport, ABlockCodedWavEndsWhereItsFactChunkSays) {
    for (const std::string encoding : {"gsm-full-rate", "ima-adpcm", "ms-adpcm"}) {
        SCOPED_TRACE(encoding);
        const std::string input = scratch.File(encoding + ".wav");
        RunTool("sox -n -r 8000 -c 1 -e " + encoding + " " + input + " synth 1.013 sine 440");
        const CliRun run = Import(input);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const auto song = testing::ReadSongFile(paths.songPath).samples;
        EXPECT_NEAR(double(song.size()), 1.013 * 44100, 1.0);
    }
}

// A recording read from standard input gives the song it gives by name, also in a format
// that is read out of order (an M4A whose index comes last).
TEST_F(RecordingImport, StandardInputGivesTheSongTheFileGives) {
    struct Case {
        const char* name;
        std::string file;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"m4a with its index last", "song.m4a",
         [](const std::string& p) { testing::FfmpegSine(p, "-c:a aac", 3, 48000, 2); }},
        {"flac", "song.flac",
         [](const std::string& p) { RunTool("sox -n -r 48000 -c 2 " + p + " synth 3 sine 440"); }},
        {"wav 16-bit 44.1 kHz mono", "song.wav",
         [](const std::string& p) { RunTool("sox -n -r 44100 -c 1 " + p + " synth 3 sine 440"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = scratch.File(c.file);
        c.make(input);
        ASSERT_EQ(Import(input).exitCode, 0);
        const auto byName = ReadBytes(paths.songPath);
        WriteDemoWorkFolder(root.path().string());
        const CliRun piped = RunCommand(scratch, "cat " + input + " | " + VOXMELO_CLI +
                                                     " import - --root " + root.path().string());
        EXPECT_EQ(piped.exitCode, 0) << piped.err;
        EXPECT_TRUE(piped.err.starts_with("standard input: ")) << piped.err;
        EXPECT_EQ(ReadBytes(paths.songPath), byName);
    }
}

// Damaged recordings make the decoding libraries talk (mpg123 despite being told to be quiet,
// FFmpeg's log); the user sees this program's lines only, each naming the recording.
TEST_F(RecordingImport, NoDecodingLibraryTalksToTheUser) {
    struct Case {
        const char* name;
        std::string file;
        std::function<void(const std::string&)> make;
    };
    const auto damage = [](const std::string& p) {
        auto bytes = ReadBytes(p);
        for (std::size_t at = bytes.size() / 3; at < bytes.size() / 3 + 4000; ++at) {
            bytes[at] = static_cast<std::uint8_t>(at * 7919 >> 3);
        }
        WriteBytes(p, bytes);
    };
    const Case cases[] = {
        {"mp3", "damaged.mp3",
         [&](const std::string& p) {
             RunTool(
                 "sox -n -r 44100 -c 1 -b 16 -t wav - synth 5 sine 440 gain -6 | lame "
                 "--quiet - " +
                 p);
             damage(p);
         }},
        {"m4a", "damaged.m4a",
         [&](const std::string& p) {
             testing::FfmpegSine(p, "-c:a aac -movflags +faststart", 5);
             damage(p);
         }},
        {"flac", "damaged.flac",
         [&](const std::string& p) {
             RunTool("sox -n -r 44100 -c 1 " + p + " synth 5 sine 440 gain -6");
             damage(p);
         }},
        {"ogg", "damaged.ogg",
         [&](const std::string& p) {
             RunTool("sox -n -r 44100 -c 1 " + p + " synth 5 sine 440 gain -6");
             damage(p);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = scratch.File(c.file);
        c.make(input);
        const CliRun run = RunCommand(scratch, std::string(VOXMELO_CLI) + " import " + input +
                                                   " --root " + root.path().string());
        std::istringstream lines(run.err);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_TRUE(line.starts_with(input + ": ") || line.starts_with("The rhythm and music"))
                << line;
        }
    }
}

}  // namespace
}  // namespace voxmelo
