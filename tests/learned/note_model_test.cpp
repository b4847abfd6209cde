// The note model file: a made-up tiny network (written with its expected outputs by
// training/train_notes.py --fixture) loads and runs as the training code runs it; a damaged
// file is refused with its name and the cause.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/learned/note_model.h"
#include "analysis/learned/note_network.h"
#include "temp_dir.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"

namespace voxmelo::learned {
namespace {

// Folder that tiny.model and tiny-frames.txt are read from, taken from the
// VOXMELO_LEARNED_FIXTURES macro.
const std::string kFixtures = VOXMELO_LEARNED_FIXTURES;
// Features per frame that the tiny network takes; it must agree with the header's "features 4",
// which the "other features" case changes to 5 so that the file is refused.
constexpr int kTinyFeatures = 4;

// Reads the whole file in binary mode, so the payload bytes after the text header reach the parser
// unchanged.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Views the string's own bytes without copying them, so the span is only valid while that string
// lives; in the case loop, c.bytes outlives each parse.
std::span<const std::uint8_t> BytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// One fixture line: the features fed to the network, and the probabilities the training code
// computed for that frame.
struct FixtureFrame {
    std::vector<float> features;
    FrameProbabilities expected;
};

// Skips blank lines and lines starting with '#'; every other line holds the four features, a
// separator token, and then voiced, onset and offset.
std::vector<FixtureFrame> ReadFixtureFrames() {
    std::ifstream in(kFixtures + "/tiny-frames.txt");
    std::vector<FixtureFrame> frames;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        FixtureFrame frame;
        frame.features.resize(kTinyFeatures);
        std::string bar;
        for (float& f : frame.features) {
            fields >> f;
        }
        // The separator between inputs and outputs is read into bar and dropped.
        fields >> bar >> frame.expected.voiced >> frame.expected.onset >> frame.expected.offset;
        frames.push_back(frame);
    }
    return frames;
}

TEST(NoteModel, ForwardPassEqualsTheTrainingCodes) {
    const NoteModel model = LoadNoteModel(kFixtures + "/tiny.model", kTinyFeatures);
    ASSERT_EQ(model.layers.size(), 3u);
    EXPECT_EQ(model.decoder.onsetThreshold, 0.5f);
    const std::vector<FixtureFrame> frames = ReadFixtureFrames();
    // The fixture holds seven frames, which is enough for some to wait on look-ahead and come out
    // only at Finish.
    ASSERT_EQ(frames.size(), 7u);
    // Frame by frame, as a live transcription feeds them: each comes out once its look-ahead
    // is in, the last ones at Finish.
    NoteNetwork network(model);
    std::vector<FrameProbabilities> out;
    for (const FixtureFrame& frame : frames) {
        // After the k-th frame, at most k - framesAfter outputs can exist, because each frame
        // waits for framesAfter later frames; with framesAfter 1, three pushes give at most two
        // outputs. The sum is compared rather than a difference, so the unsigned values never go
        // below zero.
        network.Push(frame.features, out);
        EXPECT_LE(out.size() + std::size_t(model.framesAfter),
                  std::size_t(&frame - &frames[0] + 1));
    }
    // Flushes the frames still waiting on look-ahead past the last frame, which makes the count
    // equal the seven inputs.
    network.Finish(out);
    ASSERT_EQ(out.size(), frames.size());
    for (std::size_t t = 0; t < frames.size(); ++t) {
        EXPECT_NEAR(out[t].voiced, frames[t].expected.voiced, 1e-6) << "frame " << t;
        EXPECT_NEAR(out[t].onset, frames[t].expected.onset, 1e-6) << "frame " << t;
        EXPECT_NEAR(out[t].offset, frames[t].expected.offset, 1e-6) << "frame " << t;
    }
}

std::string Fixture() {
    return ReadText(kFixtures + "/tiny.model");
}

// The text header ends with a line reading "end"; the payload starts right after the 5 characters
// of "\nend\n".
std::size_t PayloadStart(const std::string& text) {
    return text.find("\nend\n") + 5;
}

// Replaces only the first match; the EXPECT flags a fixture that lacks the text, so a case cannot
// pass by testing the unchanged file.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// The header's checksum made to fit the payload again, so that only the damage meant shows.
std::string Restated(std::string text) {
    // Finds the last "\npayload " line before the payload, skips its 9 characters and the size,
    // and overwrites the 16 characters after the next space with the payload's checksum as 16
    // lowercase hex digits (hex holds 16 digits plus the terminator).
    const std::size_t payload = PayloadStart(text);
    const std::size_t space = text.find(' ', text.rfind("\npayload ", payload) + 9);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx",
                  static_cast<unsigned long long>(PayloadChecksum(BytesOf(text.substr(payload)))));
    return text.replace(space + 1, 16, hex);
}

// Overwrites bytes in place at an offset into the payload, so the payload size still fits; the
// checksum no longer fits unless Restated is applied.
std::string WithPayloadBytes(std::string text, std::size_t index, std::string bytes) {
    return text.replace(PayloadStart(text) + index, bytes.size(), bytes);
}

// Each case is parsed under the same made-up path, so the error must name that path, say "not a
// usable note model", and carry its own phrase. "flipped byte" fails at the checksum, while "not
// finite" has its checksum restated so parsing reaches the float check.
TEST(NoteModel, RefusesDamagedFilesNamingTheFileAndTheCause) {
    const std::string good = Fixture();
    struct Case {
        const char* name;
        std::string bytes;
        const char* cause;
    } cases[] = {
        {"empty", "", "header has no end"},
        {"not a model", "RIFF....WAVEfmt \n", "does not begin with"},
        {"newer version", Replaced(good, "note-model 1", "note-model 2"), "version 2"},
        {"no end", good.substr(0, good.find("\nend\n") + 1), "header has no end"},
        {"cut short", good.substr(0, good.size() - 7), "cut short"},
        {"appended to", good + "x", "cut short or appended to"},
        {"flipped byte", WithPayloadBytes(good, 40, "\x55"), "checksum"},
        // The first float's exponent all ones (little-endian: its last two bytes).
        {"not finite", Restated(WithPayloadBytes(good, 2, "\xff\x7f")), "not a finite number"},
        {"other features", Replaced(good, "features 4", "features 5"), "features a frame"},
        {"layers do not chain", Replaced(good, "layer 5 4", "layer 6 4"), "layer 2 takes 6"},
        {"too few outputs", Replaced(good, "layer 4 3", "layer 4 2"), "outputs, not 3"},
        {"unknown line", Replaced(good, "context 2 1", "context 2 1\nsurprise 1"),
         "\"surprise\" is not understood"},
        {"bad number", Replaced(good, "context 2 1", "context 2 x"), "\"x\" is not a number"},
        {"threshold out of range", Replaced(good, "onset-threshold 0.5", "onset-threshold 1.5"),
         "is not a number from"},
        {"wrong payload size", Replaced(good, "payload 528", "payload 524"), "payload size"},
    };
    for (const Case& c : cases) {
        try {
            ParseNoteModel(BytesOf(c.bytes), "models/x.model", kTinyFeatures);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const FileError& error) {
            EXPECT_EQ(error.path(), "models/x.model") << c.name;
            EXPECT_NE(error.cause().find("not a usable note model"), std::string::npos) << c.name;
            EXPECT_NE(error.cause().find(c.cause), std::string::npos)
                << c.name << ": " << error.cause();
        }
    }
}

// The folder is new and empty, so the file cannot exist, and the error must name the path exactly
// as it was given.
TEST(NoteModel, AMissingFileIsAnErrorNamingIt) {
    const testing::TempDir dir;
    const std::string path = dir.File("none.model");
    try {
        LoadNoteModel(path, kTinyFeatures);
        ADD_FAILURE() << "a missing file loaded";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), path);
    }
}

}  // namespace
}  // namespace voxmelo::learned
