// The Qt Multimedia device with no sound server reachable, and its format conversion.
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "fake_wave_out_device.h"
#include "playback/playback_commands.h"
#include "playback/qt/playback_pump.h"
#include "playback/qt/qt_audio_format.h"
#include "playback/qt/qt_wave_out_device.h"
#include "res/string_table.h"
#include "run_events.h"
#include "temp_dir.h"
#include "wav_builder.h"

namespace voxmelo {
namespace {

using testing::Bytes;

// Points the sound back end at a server that does not exist, before anything connects.
class NoServerEnvironment final : public ::testing::Environment {
  public:
    // Runs once before any test, so the back end and every tool started by RunTool see the
    // unreachable server before anything connects.
    void SetUp() override {
        ::setenv("PULSE_SERVER", "unix:/nonexistent/voxmelo-no-server", 1);
        // The tool's messages in English, whatever the machine's locale.
        ::setenv("LC_ALL", "C.UTF-8", 1);
    }
};

// Registering during static initialization puts the environment in place before the tests run;
// gtest takes ownership of the object.
const ::testing::Environment* const kNoServer =
    ::testing::AddGlobalTestEnvironment(new NoServerEnvironment);

TEST(NoSoundServer, StartingFailsAndLeavesNothingOpen) {
    testing::TempDir dir;
    const std::string path = dir.File("song.wav");
    testing::WriteBytes(path, testing::MonoWav(testing::PatternBytes(100000)));
    QtWaveOutDevice device;
    testing::RecordingMessages messages;
    PlaybackPump pump(device, messages);
    PlaybackCommands& commands = pump.commands();
    // The engine is set up before Start and shut down at the end of the test.
    commands.SetUpEngine();

    EXPECT_EQ(commands.Start(path, -1), StartOutcome::kFailed);
    ASSERT_EQ(messages.shown.size(), 1u);
    // Exactly one message must be shown, and either of the two message numbers is accepted.
    EXPECT_TRUE(messages.shown[0] == 112 || messages.shown[0] == 113) << messages.shown[0];
    // After the failure the file is closed again and nothing plays or drains.
    EXPECT_FALSE(commands.file().IsOpen());
    EXPECT_FALSE(commands.IsPlaying());
    EXPECT_FALSE(device.IsDraining());
    // Even with no server, the list offers its one entry.
    ASSERT_EQ(commands.OutputDeviceList().size(), 1u);
    EXPECT_EQ(commands.OutputDeviceList()[0].text, "WAVE MAPPER");
    commands.ShutDownEngine();
}

struct ToolRun {
    int exitCode;
    std::string error;
};

ToolRun RunTool(const QString& program, const QStringList& arguments,
                const QString& lang = "C.UTF-8") {
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL, LC_MESSAGES and LANGUAGE take precedence over LANG, and NoServerEnvironment sets
    // LC_ALL in this process. They are removed so that lang alone chooses the tool's language.
    environment.remove("LC_ALL");
    environment.remove("LC_MESSAGES");
    environment.remove("LANGUAGE");
    environment.insert("LANG", lang);
    cli.setProcessEnvironment(environment);
    cli.start(program, arguments);
    // Waits up to 30 s; a tool that hangs yields exit code -1 and a fixed error text.
    if (!cli.waitForFinished(30000)) {
        return {-1, "did not finish"};
    }
    // A crash also maps to -1, so tests expecting 1 fail on it; only stderr is kept.
    return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1,
            cli.readAllStandardError().toStdString()};
}

// Builds the line the tool prints, "<path>: <text of id>: <cause>\n", leaving out ": <cause>" when
// cause is empty.
std::string MessageLine(const std::string& path, int id, const std::string& cause = "") {
    return path + ": " + strings::PlaybackMessageText(static_cast<PlaybackMessage>(id)).text +
           (cause.empty() ? "" : ": " + cause) + "\n";
}

TEST(NoSoundServer, TheCommandLineToolNamesTheFileWithTheMessageAndFails) {
    testing::TempDir dir;
    const std::string path = dir.File("song.wav");
    testing::WriteBytes(path, testing::MonoWav(testing::PatternBytes(1000)));
    // VOXMELO_CLI is the path of the built tool, fixed at compile time.
    const ToolRun run = RunTool(VOXMELO_CLI, {"play", QString::fromStdString(path)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.error == MessageLine(path, 112) || run.error == MessageLine(path, 113))
        << run.error;
    // The English text of the failure is also pinned exactly.
    EXPECT_EQ(run.error, path + ": No sound output could be opened: is a sound server running?\n");
}

TEST(NoSoundServer, JapaneseLocalesKeepTheClassicMessage) {
    testing::TempDir dir;
    const std::string path = dir.File("song.wav");
    testing::WriteBytes(path, testing::MonoWav(testing::PatternBytes(1000)));
    // Only LANG differs from the previous test, and the Japanese text of either message is
    // accepted.
    const ToolRun run = RunTool(VOXMELO_CLI, {"play", QString::fromStdString(path)}, "ja_JP.UTF-8");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.error == path + ": 再生デバイスのクエリーに失敗しました\n" ||
                run.error == path + ": 再生デバイスのオープンに失敗しました\n")
        << run.error;
}

struct BadFileCase {
    const char* name;
    std::optional<Bytes> bytes;  // none: nothing at the path; empty: a folder
    int message;
    const char* cause;
};

class BadFile : public ::testing::TestWithParam<BadFileCase> {};

// A file that cannot be played is named with the reason, before any sound device is asked.
TEST_P(BadFile, TheCommandLineToolNamesTheFileAndTheCause) {
    testing::TempDir dir;
    const std::string path = dir.File("song.wav");
    // Empty bytes put a folder at the path, other bytes a file, and no value leaves the path
    // absent.
    if (GetParam().bytes && GetParam().bytes->empty()) {
        std::filesystem::create_directory(path);
    } else if (GetParam().bytes) {
        testing::WriteBytes(path, *GetParam().bytes);
    }
    const ToolRun run = RunTool(VOXMELO_CLI, {"play", QString::fromStdString(path)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.error, MessageLine(path, GetParam().message, GetParam().cause));
}

// The causes are system error texts, which match because RunTool runs the tool under C.UTF-8.
// NotRiff and NoData carry no cause, so their lines end after the message text. NoData has a fmt
// chunk but no data chunk.
INSTANTIATE_TEST_SUITE_P(
    NoSoundServer, BadFile,
    ::testing::Values(BadFileCase{"Missing", std::nullopt, 121, "No such file or directory"},
                      BadFileCase{"Folder", Bytes{}, 121, "Is a directory"},
                      BadFileCase{"NotRiff", Bytes{'h', 'e', 'l', 'l', 'o'}, 125, ""},
                      BadFileCase{
                          "NoData",
                          testing::Riff("WAVE",
                                        {testing::Chunk("fmt ", testing::PcmFormat(1, 44100, 16))}),
                          127, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct LayoutCase {
    const char* name;
    const char* helperFolder;  // relative to the folder of voxmelo-cli; null: no helper
};

class ToolLayout : public ::testing::TestWithParam<LayoutCase> {};

// voxmelo-cli finds the program that plays beside itself (the build tree) or in
// ../libexec/voxmelo (an installed tree), wherever the tree lies and whatever PATH says.
TEST_P(ToolLayout, FindsThePlaybackProgramFromItsOwnLocation) {
    namespace fs = std::filesystem;
    testing::TempDir dir;
    const fs::path bin = dir.path() / "bin";
    fs::create_directories(bin);
    // Only the tool is copied into a fresh bin folder, so it can find the helper only through its
    // own location.
    fs::copy_file(VOXMELO_CLI, bin / "voxmelo-cli");
    if (GetParam().helperFolder != nullptr) {
        const fs::path folder = bin / GetParam().helperFolder;
        fs::create_directories(folder);
        // The helper is taken from beside the real tool.
        fs::copy_file(fs::path(VOXMELO_CLI).parent_path() / "voxmelo-playback",
                      folder / "voxmelo-playback");
    }
    // missing.wav is never written. When the helper is found, the run ends with the missing-file
    // message, which shows that the helper started.
    const std::string missing = dir.File("missing.wav");
    const ToolRun run = RunTool(QString::fromStdString((bin / "voxmelo-cli").string()),
                                {"play", QString::fromStdString(missing)});
    EXPECT_EQ(run.exitCode, 1);
    if (GetParam().helperFolder != nullptr) {
        EXPECT_EQ(run.error, MessageLine(missing, 121, "No such file or directory"));
    } else {
        // Without a helper the tool must report that it could not start one.
        EXPECT_NE(run.error.find("cannot start voxmelo-playback"), std::string::npos) << run.error;
    }
}

INSTANTIATE_TEST_SUITE_P(NoSoundServer, ToolLayout,
                         ::testing::Values(LayoutCase{"BuildTree", "."},
                                           LayoutCase{"Installed", "../libexec/voxmelo"},
                                           LayoutCase{"Missing", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FormatCase {
    const char* name;
    std::uint16_t tag;
    int channels;
    std::uint32_t rate;
    int bits;
    int blockAlign;
    QAudioFormat::SampleFormat expected;  // Unknown: refused
};

// Starts from a valid PCM fmt block, then overwrites the format tag (bytes 0 and 1, little-endian)
// and byte 12 of the block alignment, so a case can disagree with its channels and bits.
WaveFormat MakeFormat(const FormatCase& c) {
    Bytes bytes = testing::PcmFormat(c.channels, c.rate, c.bits);
    bytes[0] = static_cast<std::uint8_t>(c.tag);
    bytes[1] = static_cast<std::uint8_t>(c.tag >> 8);
    bytes[12] = static_cast<std::uint8_t>(c.blockAlign);
    WaveFormat format;
    std::copy(bytes.begin(), bytes.end(), format.bytes.begin());
    return format;
}

class QtFormat : public ::testing::TestWithParam<FormatCase> {};

// The device plays the file's bytes as they are, so only formats that Qt takes byte for byte
// are accepted.
TEST_P(QtFormat, MatchesTheFileByteForByteOrRefuses) {
    const FormatCase& c = GetParam();
    const std::optional<QAudioFormat> format = ToQAudioFormat(MakeFormat(c));
    // Unknown marks a case that the conversion must refuse.
    if (c.expected == QAudioFormat::Unknown) {
        EXPECT_FALSE(format.has_value());
        return;
    }
    ASSERT_TRUE(format.has_value());
    EXPECT_EQ(format->sampleFormat(), c.expected);
    EXPECT_EQ(format->channelCount(), c.channels);
    EXPECT_EQ(format->sampleRate(), static_cast<int>(c.rate));
    // bytesPerFrame must equal the block alignment, so Qt reads frames exactly as the file lays
    // them out.
    EXPECT_EQ(format->bytesPerFrame(), c.blockAlign);
}

// Tag 1 is integer PCM and tag 3 is float. WrongAlignment gives stereo 16-bit a block of 2 bytes
// instead of 2 * 2 = 4, so it is refused. 24-bit samples, the extensible tag, a compressed tag and
// zero channels or rate are refused too.
INSTANTIATE_TEST_SUITE_P(
    QtAudioFormat, QtFormat,
    ::testing::Values(FormatCase{"Mono16", 1, 1, 44100, 16, 2, QAudioFormat::Int16},
                      FormatCase{"Stereo16", 1, 2, 44100, 16, 4, QAudioFormat::Int16},
                      FormatCase{"Unsigned8", 1, 1, 8000, 8, 1, QAudioFormat::UInt8},
                      FormatCase{"Int32", 1, 2, 48000, 32, 8, QAudioFormat::Int32},
                      FormatCase{"Float32", 3, 2, 48000, 32, 8, QAudioFormat::Float},
                      FormatCase{"Pcm24", 1, 2, 48000, 24, 6, QAudioFormat::Unknown},
                      FormatCase{"Extensible", 0xFFFE, 2, 48000, 16, 4, QAudioFormat::Unknown},
                      FormatCase{"Compressed", 2, 1, 44100, 4, 256, QAudioFormat::Unknown},
                      FormatCase{"NoChannels", 1, 0, 44100, 16, 0, QAudioFormat::Unknown},
                      FormatCase{"NoRate", 1, 1, 0, 16, 2, QAudioFormat::Unknown},
                      FormatCase{"WrongAlignment", 1, 2, 44100, 16, 2, QAudioFormat::Unknown}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace voxmelo
