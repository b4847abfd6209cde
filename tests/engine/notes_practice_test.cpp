// The notes placed on the song's time line and the practice file that plays them as a tone
// beside the song, made by `voxmelo-cli render-notes`.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/window_plan.h"
#include "musicfiles/note_text_reader.h"
#include "practice/notes_practice.h"
#include "practice/placed_notes.h"
#include "temp_dir.h"
#include "wav_builder.h"
#include "workfiles/byte_sink.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/work_paths.h"

namespace voxmelo {
namespace {

using testing::ReadBytes;
using testing::SampleAt;
using testing::TempDir;

// Runs the CLI through the shell with standard error discarded and returns its exit code, or -1
// when the process did not exit normally (for example, it was killed by a signal), so tests can
// compare against exact codes such as 2.
int RunCli(const std::string& args) {
    const std::string command = std::string(VOXMELO_CLI) + " " + args + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Sign changes of the right channel over frames [from, to) of a stereo file, as a frequency.
double RightFrequency(const std::vector<std::uint8_t>& wav, std::size_t from, std::size_t to) {
    int changes = 0;
    for (std::size_t frame = from + 1; frame < to; ++frame) {
        // Frame n of the right channel sits at byte 44 + 4n + 2: past the 44-byte header, 4 bytes
        // per stereo frame, right sample second. A sine changes sign twice per period, so 440 Hz
        // over 14000 frames (0.317 s) gives about 279 changes, and 279 / 2 / 0.317 is about 440.
        const bool before = SampleAt(wav, 44 + 4 * (frame - 1) + 2) >= 0;
        const bool now = SampleAt(wav, 44 + 4 * frame + 2) >= 0;
        changes += before != now;
    }
    return changes / 2.0 / (static_cast<double>(to - from) / 44100.0);
}

// Largest absolute right-channel sample over frames [from, to). The sample is widened to int
// before abs, so -32768 gives 32768. An empty range gives 0.
int RightPeak(const std::vector<std::uint8_t>& wav, std::size_t from, std::size_t to) {
    int peak = 0;
    for (std::size_t frame = from; frame < to; ++frame) {
        peak = std::max(peak, std::abs(int(SampleAt(wav, 44 + 4 * frame + 2))));
    }
    return peak;
}

TEST(NoteName, SharpsAndOctavesFromTheMiddleC) {
    // Key 60 is C4 and each octave spans 12 keys, so 59 is B3 and key 0 is C-1. Black keys are
    // named as sharps.
    const std::pair<int, const char*> names[] = {{60, "C4"}, {61, "C#4"}, {69, "A4"}, {59, "B3"},
                                                 {36, "C2"}, {73, "C#5"}, {0, "C-1"}};
    for (const auto& [key, name] : names) {
        EXPECT_EQ(NoteName(key), name) << key;
    }
}

TEST(PlaceNotes, NotesSpanTheirStepsOfTheAnalysedBars) {
    // Taps at 1 s and 3 s: bars start 100 ms before each tap, minus 120 samples per unit of
    // click timing; the last bar lasts as long as the one before.
    const BeatTable beats{0, 1000, 3000};
    // Each TextNote is bar, step, length in steps, key. {0, 4, 2, 57} spans steps 4 to 6 of bar 0.
    // {1, 15, 1, 60} ends exactly at the end of bar 1, which lasts 2000 ms like the bar before it.
    // The step is 88200 / 16 = 5512.5 samples.
    const std::vector<TextNote> notes = {{0, 4, 2, 57}, {1, 15, 1, 60}};
    const PlacedMusic music = PlaceNotes(ComputeTapPositions(beats, 10), 16, notes, "voice1.bin");
    ASSERT_EQ(music.barStarts.size(), 2u);
    EXPECT_DOUBLE_EQ(music.barStarts[0], 900 * 44.1 - 1200);
    EXPECT_DOUBLE_EQ(music.barStarts[1], 2900 * 44.1 - 1200);
    const double step = 2000 * 44.1 / 16;
    ASSERT_EQ(music.notes.size(), 2u);
    EXPECT_DOUBLE_EQ(music.notes[0].start, music.barStarts[0] + 4 * step);
    EXPECT_DOUBLE_EQ(music.notes[0].end, music.barStarts[0] + 6 * step);
    EXPECT_DOUBLE_EQ(music.notes[1].end, music.barStarts[1] + 16 * step);
    EXPECT_EQ(music.notes[1].key, 60);

    // Bar index 2 does not exist when only two bars were found. The InputError must name the notes
    // file and give the bar counted from 1, as "bar 3".
    try {
        PlaceNotes(ComputeTapPositions(beats, 0), 16, {{2, 0, 1, 60}}, "/w/voice1.bin");
        FAIL() << "a note past the last bar was placed";
    } catch (const InputError& error) {
        EXPECT_NE(std::string(error.what()).find("/w/voice1.bin"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("bar 3"), std::string::npos);
    }
}

TEST(NotesPractice, TheSongLeftAndEachNoteAsAToneRight) {
    std::vector<std::int16_t> song(44100);
    for (std::size_t n = 0; n < song.size(); ++n) {
        // The ramp (n * 37) mod 20000 - 10000 stays within ±10000 and varies from sample to
        // sample, so the left channel can be compared frame by frame.
        song[n] = static_cast<std::int16_t>((n * 37) % 20000 - 10000);
    }
    const auto songFile = testing::MonoWavOf(song);
    MemoryByteSource source(songFile);
    PlacedMusic music;
    // Positions are in samples. A4 (key 69) runs from 0.1 s to 0.5 s and A3 (key 57) from 0.6 s to
    // 1 s, which leaves right-channel gaps before and between them that must stay silent.
    music.notes = {{4410, 22050, 69}, {26460, 44100, 57}};
    MemoryByteSink out;
    const NotesPracticeResult result = WriteNotesPractice(source, music, out);
    EXPECT_EQ(result.frames, song.size());
    const std::vector<std::uint8_t>& wav = out.bytes();
    // The output holds 44 header bytes plus 4 bytes per frame, and byte 22 of a WAV header holds
    // the channel count.
    ASSERT_EQ(wav.size(), 44 + 4 * song.size());
    EXPECT_EQ(ReadLe16(wav.data() + 22), 2);
    for (std::size_t n = 0; n < song.size(); ++n) {
        ASSERT_EQ(SampleAt(wav, 44 + 4 * n), song[n]) << n;
    }
    EXPECT_EQ(RightPeak(wav, 0, 4410), 0);
    EXPECT_EQ(RightPeak(wav, 22050, 26460), 0);
    // Each note is measured inside its span, away from its edges: 440 Hz for key 69 and 220 Hz for
    // key 57. The 6 Hz slack allows for counting whole crossings.
    EXPECT_NEAR(RightFrequency(wav, 6000, 20000), 440.0, 6.0);
    EXPECT_NEAR(RightFrequency(wav, 28000, 42000), 220.0, 6.0);
    // Soft: well below the song's level, and it starts without a click.
    EXPECT_LT(RightPeak(wav, 4410, 44100), 8000);
    // The first 10 frames of the tone peak below 400, so the tone rises gradually instead of
    // jumping.
    EXPECT_LT(RightPeak(wav, 4410, 4420), 400);
}

TEST(NotesPractice, RenderNotesWritesItsOwnFileAndLeavesTheWorkFiles) {
    TempDir root;
    TempDir scratch;
    const std::string rootOption = " --root " + root.path().string();
    ASSERT_EQ(RunCli("demo --quiet " + root.path().string()), 0);
    const std::string out = scratch.File("notes.wav");
    // Without music data there is nothing to render; the message names the file.
    const std::string err = scratch.File("err.txt");
    // The command is built by hand so that standard error goes to a file, since RunCli discards
    // it.
    const std::string command =
        std::string(VOXMELO_CLI) + " render-notes" + rootOption + " -o " + out + " 2>" + err;
    EXPECT_NE(std::system(command.c_str()), 0);
    const WorkPaths paths = BuildWorkPaths(root.path().string());
    const auto message = ReadBytes(err);
    EXPECT_NE(std::string(message.begin(), message.end()).find(paths.notesPath), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out));
    // With no -o and still no music data, the exit code must be exactly 2.
    EXPECT_EQ(RunCli("render-notes" + rootOption), 2);

    ASSERT_EQ(RunCli("create --quiet" + rootOption), 0);
    // Every work file is snapshotted so that the loop after render-notes can check each one byte
    // for byte.
    std::vector<std::vector<std::uint8_t>> before;
    for (const std::string& file : {paths.mixPath, paths.beatPath, paths.notesPath,
                                    paths.octavePath, paths.settingsPath, paths.songPath}) {
        before.push_back(ReadBytes(file));
    }
    ASSERT_EQ(RunCli("render-notes --quiet" + rootOption + " -o " + out), 0);
    std::size_t i = 0;
    for (const std::string& file : {paths.mixPath, paths.beatPath, paths.notesPath,
                                    paths.octavePath, paths.settingsPath, paths.songPath}) {
        EXPECT_EQ(ReadBytes(file), before[i++]) << file;
    }

    // Every note of the demo's music data sounds at its pitch over the middle of its span.
    const auto wav = ReadBytes(out);
    const auto songBytes = ReadBytes(paths.songPath);
    // Two channels over the song's frames give twice the data bytes of the mono song, with a
    // 44-byte header on each.
    ASSERT_EQ(wav.size() - 44, 2 * (songBytes.size() - 44));
    const PlacedMusic music = LoadPlacedMusic(paths);
    ASSERT_GE(music.notes.size(), 5u);
    for (const PlacedNote& note : music.notes) {
        const double length = note.end - note.start;
        // Only the middle half of each note is measured, so its edges and its neighbours do not
        // skew the crossing count.
        const auto from = static_cast<std::size_t>(note.start + length / 4);
        const auto to = static_cast<std::size_t>(note.end - length / 4);
        // Equal temperament from key 69 at 440 Hz. The slack of 3% plus 8 Hz covers short spans
        // that hold few crossings.
        const double expected = 440.0 * std::pow(2.0, (note.key - 69) / 12.0);
        EXPECT_NEAR(RightFrequency(wav, from, to), expected, expected * 0.03 + 8)
            << NoteName(note.key) << " at " << note.start;
    }
}

}  // namespace
}  // namespace voxmelo
