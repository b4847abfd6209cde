// Recordings made by independent tools (sox, lame) in every format, imported and measured.
#include "songimport/song_import.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "analysis/click_track.h"
#include "cli_run.h"
#include "musicfiles/count_file.h"
#include "musicfiles/demo_work_folder.h"
#include "musicfiles/settings_file.h"
#include "recording_files.h"
#include "temp_dir.h"
#include "wav_builder.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/little_endian.h"
#include "workfiles/sample_data.h"
#include "workfiles/work_folder_lock.h"
#include "workfiles/work_paths.h"

namespace voxmelo {
namespace {

using testing::CliRun;
using testing::ReadBytes;
using testing::RunCli;
using testing::RunTool;
using testing::TempDir;
using testing::WriteBytes;

constexpr double kAmplitude = 0.5;
constexpr double kSeconds = 3.0;

// A sine of kAmplitude in every channel.
std::string SineSynth(double frequency) {
    char text[96];
    std::snprintf(text, sizeof text, " synth %g sine %g gain %.6f", kSeconds, frequency,
                  20 * std::log10(kAmplitude));
    return text;
}

// Opus has no writer among the command-line tools here; the sound file library's encoder
// makes it.
void WriteOpus(const std::string& path, int rate, int channels) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_OGG | SF_FORMAT_OPUS;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<float> frames(static_cast<std::size_t>(kSeconds * rate * channels));
    for (std::size_t n = 0; n < frames.size(); ++n) {
        frames[n] = static_cast<float>(
            kAmplitude * std::sin(2 * std::numbers::pi * 440.0 * double(n / channels) / rate));
    }
    sf_writef_float(file, frames.data(), static_cast<sf_count_t>(frames.size() / channels));
    sf_close(file);
}

struct Song {
    std::vector<std::uint8_t> header;
    std::vector<std::int16_t> samples;
};

Song ReadSong(const std::string& path) {
    const auto bytes = ReadBytes(path);
    Song song;
    song.header.assign(bytes.begin(), bytes.begin() + std::min<std::size_t>(44, bytes.size()));
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
        song.samples.push_back(static_cast<std::int16_t>(ReadLe16(bytes.data() + at)));
    }
    return song;
}

// The canonical header of 44.1 kHz 16-bit mono, built chunk by chunk rather than by the
// program's own header writer.
std::vector<std::uint8_t> CanonicalHeader(std::uint32_t dataBytes) {
    return testing::Riff("WAVE",
                         {testing::Chunk("fmt ", testing::PcmFormat(1, 44100, 16)),
                          testing::ChunkStating("data", dataBytes, {})},
                         36 + dataBytes);
}

// Level in dB relative to the sine's, measured away from both ends.
double RelativeLevelDb(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    const std::size_t from = samples.size() / 4;
    const std::size_t to = 3 * samples.size() / 4;
    for (std::size_t n = from; n < to; ++n) {
        sum += double(samples[n]) * samples[n];
    }
    const double rms = std::sqrt(sum / double(to - from)) / 32768.0;
    return 20 * std::log10(rms / (kAmplitude / std::numbers::sqrt2));
}

class SongImport : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteDemoWorkFolder(root.path().string());
        paths = BuildWorkPaths(root.path().string());
    }
    TempDir root;
    TempDir scratch;
    WorkPaths paths;
};

TEST_F(SongImport, EveryFormatBecomesA44100Hz16BitMonoSongOfTheSameLengthAndLevel) {
    struct Case {
        const char* name;
        std::string file;
        std::string soxOutput;  // sox's output options; empty for files made otherwise
        double lengthSlack;     // seconds a decoder may add or drop
        double levelSlackDb;
        std::string ffmpegOptions = "";  // ffmpeg's output options, for files it makes
        int ffmpegChannels = 2;          // of the sine it encodes
    };
    const Case cases[] = {
        {"wav unsigned 8-bit mono 8 kHz", "u8.wav", "-r 8000 -c 1 -b 8 -e unsigned", 0, 0.1},
        {"wav 16-bit stereo 22.05 kHz", "s16.wav", "-r 22050 -c 2 -b 16", 0, 0.05},
        {"wav 24-bit mono 96 kHz", "s24.wav", "-r 96000 -c 1 -b 24", 0, 0.05},
        {"wav 32-bit integer stereo 48 kHz", "s32.wav", "-r 48000 -c 2 -b 32 -e signed", 0, 0.05},
        {"wav float stereo 48 kHz", "f32.wav", "-r 48000 -c 2 -b 32 -e floating-point", 0, 0.05},
        {"wav double mono 11.025 kHz", "f64.wav", "-r 11025 -c 1 -b 64 -e floating-point", 0, 0.05},
        {"wav 16-bit six channels 32 kHz", "six.wav", "-r 32000 -c 6 -b 16", 0, 0.05},
        {"flac 24-bit stereo 88.2 kHz", "s24.flac", "-r 88200 -c 2 -b 24", 0, 0.05},
        {"flac 16-bit mono 16 kHz", "s16.flac", "-r 16000 -c 1 -b 16", 0, 0.05},
        {"ogg vorbis stereo 44.1 kHz", "stereo.ogg", "-r 44100 -c 2", 0.01, 0.3},
        {"ogg vorbis mono 32 kHz", "mono.ogg", "-r 32000 -c 1", 0.01, 0.3},
        {"opus stereo 48 kHz", "stereo.opus", "", 0.01, 0.3},
        // lame's encoding of this sine is 0.45 dB softer; its own decoder hears the same.
        {"mp3 stereo 44.1 kHz", "stereo.mp3", "-r 44100 -c 2", 0.06, 0.6},
        {"mp3 mono 48 kHz", "mono.mp3", "-r 48000 -c 1", 0.06, 0.6},
        {"aiff 16-bit stereo 44.1 kHz", "s16.aiff", "-r 44100 -c 2 -b 16", 0, 0.05},
        {"au 16-bit mono 8 kHz", "s16.au", "-r 8000 -c 1 -b 16", 0, 0.05},
        // What phones record, and the other containers and codecs of the FFmpeg libraries,
        // from a 48 kHz stereo sine.
        {"m4a aac stereo 48 kHz", "stereo.m4a", "", 0.01, 0.3, "-c:a aac"},
        // The encoder's padding at 22.05 kHz is not stated in the file; FFmpeg's own decoder
        // gives the same 3.019 s.
        {"m4a aac mono 22.05 kHz", "mono.m4a", "", 0.02, 0.3, "-ar 22050 -c:a aac", 1},
        {"m4a alac stereo 48 kHz", "alac.m4a", "", 0, 0.05, "-c:a alac"},
        {"3gp aac mono 16 kHz", "phone.3gp", "", 0.01, 0.3, "-ar 16000 -c:a aac", 1},
        {"caf 16-bit stereo 48 kHz", "s16.caf", "", 0, 0.05, "-c:a pcm_s16be"},
        {"wma stereo 44.1 kHz", "stereo.wma", "", 0.1, 0.3, "-ar 44100 -c:a wmav2"},
        {"ac-3 stereo 48 kHz", "stereo.ac3", "", 0.05, 0.3, "-c:a ac3"},
        {"webm opus stereo 48 kHz", "stereo.webm", "", 0.01, 0.3, "-c:a libopus"},
        // Matroska does not state Vorbis's padding (as FFmpeg's own decoder: 3.02 s).
        {"matroska vorbis stereo 48 kHz", "stereo.mka", "", 0.021, 0.3, "-c:a libvorbis"},
        {"mp2 stereo 48 kHz", "stereo.mp2", "", 0.06, 0.3, "-c:a mp2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = scratch.File(c.file);
        if (!c.ffmpegOptions.empty()) {
            testing::FfmpegSine(input, c.ffmpegOptions, kSeconds, 48000, c.ffmpegChannels);
        } else if (c.file.ends_with(".opus")) {
            WriteOpus(input, 48000, 2);
        } else if (c.file.ends_with(".mp3")) {
            const std::string wav = scratch.File("for-lame.wav");
            RunTool("sox -n " + c.soxOutput + " " + wav + SineSynth(440));
            RunTool("lame --quiet " + wav + " " + input);
        } else {
            RunTool("sox -n " + c.soxOutput + " " + input + SineSynth(440));
        }
        const SongImportResult result = ImportSong(input, paths);
        const Song song = ReadSong(paths.songPath);
        EXPECT_EQ(song.header, CanonicalHeader(std::uint32_t(2 * song.samples.size())));
        EXPECT_EQ(result.frames, std::int64_t(song.samples.size()));
        EXPECT_NEAR(double(song.samples.size()) / 44100.0, kSeconds, c.lengthSlack + 1 / 44100.0);
        EXPECT_NEAR(RelativeLevelDb(song.samples), 0.0, c.levelSlackDb);
        // Nothing was cut short or lowered.
        EXPECT_EQ(result.notices, std::vector<std::string>{});
    }
}

// A 16-bit mono recording at 44.1 kHz is already a song: its samples come through untouched.
TEST_F(SongImport, ASongThatIsAlready16Bit44100HzMonoKeepsItsSamples) {
    const std::string input = scratch.File("song.wav");
    RunTool("sox -n -r 44100 -c 1 -b 16 " + input + SineSynth(440) + " dither");
    EXPECT_FALSE(ImportSong(input, paths).dithered);
    const auto in = ReadBytes(input);
    const auto out = ReadBytes(paths.songPath);
    ASSERT_EQ(out.size(), in.size());
    EXPECT_TRUE(std::equal(out.begin() + 44, out.end(), in.begin() + 44));
}

// The frequency from the interpolated upward zero crossings of the middle of the song.
double MeasuredFrequency(const std::vector<std::int16_t>& samples) {
    std::vector<double> crossings;
    for (std::size_t n = samples.size() / 8; n < 7 * samples.size() / 8; ++n) {
        if (samples[n - 1] < 0 && samples[n] >= 0) {
            crossings.push_back(double(n - 1) +
                                double(-samples[n - 1]) / double(samples[n] - samples[n - 1]));
        }
    }
    return 44100.0 * double(crossings.size() - 1) / (crossings.back() - crossings.front());
}

TEST_F(SongImport, A48kHzSineKeepsItsPitchWithinOneCent) {
    for (double frequency : {110.0, 440.0, 1000.0, 3520.0}) {
        SCOPED_TRACE(frequency);
        const std::string input = scratch.File("sine48k.wav");
        RunTool("sox -n -r 48000 -c 1 -b 24 " + input + SineSynth(frequency));
        ImportSong(input, paths);
        const double cents =
            1200 * std::log2(MeasuredFrequency(ReadSong(paths.songPath).samples) / frequency);
        EXPECT_LT(std::abs(cents), 1.0);
    }
}

// A song of another format, as the song check's advice has it: imported from where it lies, it
// becomes the song in the right format.
TEST_F(SongImport, ASongOfAnotherFormatIsConvertedWhereItLies) {
    RunTool("sox -n -r 48000 -c 2 -b 16 " + paths.songPath + SineSynth(440.0));
    ImportSong(paths.songPath, paths);
    const Song song = ReadSong(paths.songPath);
    EXPECT_EQ(song.header, CanonicalHeader(std::uint32_t(song.samples.size() * 2)));
    EXPECT_NEAR(double(song.samples.size()), kSeconds * 44100, 2);
    EXPECT_LT(std::abs(1200 * std::log2(MeasuredFrequency(song.samples) / 440.0)), 1.0);
    EXPECT_TRUE(
        testing::TemporaryFilesIn(paths.songPath.substr(0, paths.songPath.rfind('/'))).empty());
}

// Sets the total samples of a FLAC file's stream information (36 bits from byte 21, bit 4).
void DeclareFlacSamples(const std::string& path, std::uint64_t samples) {
    auto bytes = ReadBytes(path);
    ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "fLaC");
    bytes[21] = static_cast<std::uint8_t>((bytes[21] & 0xF0) | ((samples >> 32) & 0x0F));
    for (int i = 0; i < 4; ++i) {
        bytes[22 + i] = static_cast<std::uint8_t>(samples >> (24 - 8 * i));
    }
    WriteBytes(path, bytes);
}

std::vector<std::string> FolderListing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Each recording is refused with one line naming it and the cause, at once (a named pipe
// would hold the work folder's lock while it waits); the song and everything else in the
// folder stay as they were.
TEST_F(SongImport, ARecordingThatCannotBeASongChangesNothing) {
    struct Case {
        const char* name;
        std::string file;
        std::function<void(const std::string&)> make;
        std::string cause;
        std::string stdinFrom = "";  // the argument is "-" and standard input this file
    };
    const std::string formats =
        "not a recording this program can read (it reads WAV, AIFF, AU, CAF, FLAC, Ogg Vorbis, "
        "Opus, MP3, MP2, M4A/AAC, ALAC, 3GP, WMA, AC-3, WebM, Matroska)";
    const std::string tooLong =
        "longer than creation can use (at most 6 h 45 min 47 s: the practice mix, two channels "
        "of the song, must fit a WAV file); cut it into parts";
    const Case cases[] = {
        {"missing", "missing.wav", [](const std::string&) {}, "No such file or directory"},
        {"empty", "empty.wav", [](const std::string& p) { WriteBytes(p, {}); }, "is empty"},
        {"text", "notes.txt",
         [](const std::string& p) {
             WriteBytes(p, {'h', 'i', '\n'});
         },
         formats},
        {"a folder", "folder.wav",
         [](const std::string& p) { std::filesystem::create_directory(p); },
         "is a folder, not a recording"},
        {"a named pipe", "pipe.wav",
         [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "not a regular file"},
        {"a WAV file without samples", "nothing.wav",
         [](const std::string& p) { RunTool("sox -n -r 44100 -c 1 " + p + " trim 0 0"); },
         "holds no sound"},
        {"too short for a song", "short.wav",
         [](const std::string& p) { RunTool("sox -n -r 48000 -c 1 " + p + " synth 0.5 sine 440"); },
         "lasts 0.50 s, too short for a song (at least 0.57 s)"},
        // Creation mixes the song with the clicks in two channels: a song of over 6 h 45 min
        // imported once and could never be created.
        {"7.9 hours, longer than creation can use", "long.flac",
         [](const std::string& p) {
             RunTool("sox -n -r 8000 -c 1 -b 16 " + p + " synth 2 sine 100");
             DeclareFlacSamples(p, 227'520'000);
         },
         tooLong},
        {"longer than a WAV file holds", "longer.flac",
         [](const std::string& p) {
             RunTool("sox -n -r 8000 -c 1 -b 16 " + p + " synth 2 sine 100");
             DeclareFlacSamples(p, 390'400'000);
         },
         tooLong},
        {"an M4A cut short before its index", "cut.m4a",
         [](const std::string& p) {
             testing::FfmpegSine(p, "-c:a aac", 4);
             auto bytes = ReadBytes(p);
             bytes.resize(bytes.size() / 2);
             WriteBytes(p, bytes);
         },
         "damaged or cut short: its format is known but no sound in it can be read"},
        // Once imported as silence, "lowered by inf dB".
        {"a float WAV with infinite samples", "inf.wav",
         [](const std::string& p) {
             RunTool("sox -n -r 44100 -c 1 -e floating-point -b 32 " + p + " synth 1 sine 440");
             auto bytes = ReadBytes(p);
             for (std::size_t at = bytes.size() - 4000; at < bytes.size() - 3000; at += 4) {
                 bytes[at] = 0;
                 bytes[at + 1] = 0;
                 bytes[at + 2] = 0x80;
                 bytes[at + 3] = at % 8 == 0 ? 0x7F : 0xFF;  // +inf and -inf
             }
             WriteBytes(p, bytes);
         },
         "holds samples that are no numbers (infinite or NaN), so it is damaged; export the "
         "recording again"},
        {"nothing on standard input", "standard input", [](const std::string&) {}, "is empty",
         "/dev/null"},
        {"text on standard input", "standard input",
         [&](const std::string&) {
             WriteBytes(scratch.File("text"), {'h', 'i', '\n'});
         },
         formats, scratch.File("text")},
    };
    const auto song = ReadBytes(paths.songPath);
    const auto listing = FolderListing(paths.inDir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool piped = !c.stdinFrom.empty();
        const std::string input = piped ? c.file : scratch.File(c.file);
        c.make(input);
        const CliRun run =
            testing::RunCommand(scratch, "timeout 20 " + std::string(VOXMELO_CLI) + " import " +
                                             (piped ? "- < " + c.stdinFrom : input) + " --root " +
                                             root.path().string());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, input + ": " + c.cause + "\n");
        EXPECT_EQ(ReadBytes(paths.songPath), song);
        EXPECT_EQ(FolderListing(paths.inDir), listing);
    }
}

// A stereo take whose channels cancel is silence once mixed to mono: imported, with a word.
TEST_F(SongImport, ASilentRecordingIsImportedWithANotice) {
    const std::string take = scratch.File("cancel.wav");
    RunTool("sox -n -r 44100 -c 1 " + scratch.File("mono.wav") + " synth 2 sine 440");
    RunTool("sox " + scratch.File("mono.wav") + " " + take + " remix 1 1v-1");
    const CliRun run = testing::RunCommand(scratch, std::string(VOXMELO_CLI) + " import -q " +
                                                        take + " --root " + root.path().string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find(take + ": is silent"), std::string::npos) << run.err;
}

// A phone's AMR-NB recording as its storage format has it: each 20 ms frame a header byte
// (frame type in bits 3-6, quality bit 2) and its payload. 's' is a 12.2 kbit/s speech frame
// of arbitrary bits (some sound), 'n' a frame without data and 'd' a comfort-noise frame,
// both of which a recording that pauses sends.
std::vector<std::uint8_t> AmrRecording(const std::string& frames) {
    std::vector<std::uint8_t> bytes{'#', '!', 'A', 'M', 'R', '\n'};
    std::minstd_rand bits(7);
    for (char kind : frames) {
        if (kind == 's') {
            bytes.push_back(0x3C);
            for (int n = 0; n < 31; ++n) {
                bytes.push_back(static_cast<std::uint8_t>(bits() >> 8));
            }
        } else if (kind == 'n') {
            bytes.push_back(0x7C);
        } else {
            bytes.insert(bytes.end(), {0x44, 0, 0, 0, 0, 0});
        }
    }
    return bytes;
}

// The frames a recording pauses with keep their time: the song is as long as the recording
// and each sound after a pause begins where it was sung.
TEST_F(SongImport, AnAmrRecordingThatPausesKeepsItsLengthAndOnsets) {
    constexpr double kFrame = 0.02;
    struct Case {
        const char* name;
        std::string frames;  // of 20 ms each, in runs of 50 frames (1 s) or 35 (0.7 s)
        bool in3gp;
    };
    const auto run = [](char kind, int count) { return std::string(std::size_t(count), kind); };
    const Case cases[] = {
        {"frames without data between sounds", run('s', 50) + run('n', 35) + run('s', 50), false},
        {"comfort noise between sounds", run('s', 50) + run('d', 35) + run('s', 50), false},
        {"frames without data first", run('n', 35) + run('s', 50), false},
        {"frames without data last", run('s', 50) + run('n', 35), false},
        {"in 3GP, frames without data between sounds", run('s', 50) + run('n', 35) + run('s', 50),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string input = scratch.File("phone.amr");
        WriteBytes(input, AmrRecording(c.frames));
        if (c.in3gp) {
            const std::string amr = input;
            input = scratch.File("phone.3gp");
            RunTool("ffmpeg -nostdin -loglevel error -y -i " + amr + " -c copy " + input);
        }
        const SongImportResult result = ImportSong(input, paths);
        const Song song = ReadSong(paths.songPath);
        EXPECT_NEAR(double(song.samples.size()) / 44100, kFrame * double(c.frames.size()), kFrame);
        // Beyond the dither and the resampler's ringing at the edges.
        const auto loud = [&](std::size_t n) { return std::abs(song.samples[n]) > 100; };
        for (std::size_t pause = c.frames.find_first_of("nd"); pause != std::string::npos;) {
            const std::size_t sound = c.frames.find('s', pause);
            auto onset = std::size_t((double(pause) + 1) * kFrame * 44100);
            while (onset < song.samples.size() && !loud(onset)) {
                ++onset;
            }
            if (sound == std::string::npos) {
                EXPECT_EQ(onset, song.samples.size()) << "sound in the pause at the end";
            } else {
                EXPECT_NEAR(double(onset) / 44100, double(sound) * kFrame, kFrame)
                    << "sound after the pause from " << double(pause) * kFrame << " s";
            }
            pause = sound == std::string::npos ? sound : c.frames.find_first_of("nd", sound);
        }
        // Not cut short: the pauses are all there. The arbitrary bits decode loud.
        ASSERT_EQ(result.notices.size(), 1u);
        EXPECT_NE(result.notices[0].find("lowered by"), std::string::npos) << result.notices[0];
    }
}

// The longest song import takes is the longest whose practice mix creation can write.
TEST(LongestSong, IsTheLongestCreationCanMix) {
    const MemoryByteSource song({}, "song.wav");
    const auto bytes = [](std::int64_t frames) {
        return SampleData{44, 0, 2 * static_cast<std::uint64_t>(frames)};
    };
    EXPECT_NO_THROW(MixDataBytes(song, bytes(LongestSongFrames())));
    EXPECT_THROW(MixDataBytes(song, bytes(LongestSongFrames() + 1)), InputError);
}

// While another run holds the work folder, an import waits, then gives up and leaves the song.
TEST_F(SongImport, AnImportWaitsForAnotherRunAndThenLeavesTheSong) {
    const std::string input = scratch.File("song.flac");
    RunTool("sox -n -r 48000 -c 2 " + input + SineSynth(440));
    const auto song = ReadBytes(paths.songPath);
    const WorkFolderLock held(paths);
    const CliRun run = RunCli(scratch, "import " + input + " --root " + root.path().string());
    EXPECT_EQ(run.exitCode, kWorkFolderBusyExitCode);
    EXPECT_EQ(run.err,
              "another run is working on " + paths.outDir + "; try again once it has finished\n");
    EXPECT_EQ(ReadBytes(paths.songPath), song);
}

// A work folder begun from nothing: init makes it, import gives it a song the display accepts,
// and a second init leaves it alone.
TEST(EmptyWorkFolder, TakesAnImportedSongAndIsNeverWrittenOver) {
    TempDir scratch;
    const std::string root = scratch.File("new/root");
    const WorkPaths paths = BuildWorkPaths(root);
    ASSERT_EQ(RunCli(scratch, "init --quiet " + root).exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(paths.songPath));
    EXPECT_EQ(ReadBytes(paths.beatPath), std::vector<std::uint8_t>(4 * kBeatEntries, 0));
    EXPECT_EQ(ReadBytes(paths.clickPath).size(), 56u + 65536u);
    EXPECT_EQ(ReadBytes(paths.settingsPath).size(), std::size_t(kSettingsBytes));
    EXPECT_EQ(ReadBytes(paths.meterPath), std::vector<std::uint8_t>{0});

    const std::string input = scratch.File("take.ogg");
    RunTool("sox -n -r 48000 -c 2 " + input + SineSynth(440));
    ASSERT_EQ(RunCli(scratch, "import --quiet " + input + " --root " + root).exitCode, 0);
    EXPECT_EQ(RunCli(scratch, "check --root " + root).exitCode, 0);

    const auto song = ReadBytes(paths.songPath);
    const CliRun again = RunCli(scratch, "init " + root);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err, root + ": already holds a work folder (" + paths.inDir + ")\n");
    EXPECT_EQ(ReadBytes(paths.songPath), song);
}

}  // namespace
}  // namespace voxmelo
