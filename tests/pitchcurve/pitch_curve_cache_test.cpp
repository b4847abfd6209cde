/*
 * Checks that pitch curves are cached on disk under a key made from the song's whole content and
 * its noise level, so a second opening of the same bytes reads the stored curve instead of
 * analysing again. It also covers recomputing over a damaged file, carrying on when the cache
 * folder cannot be made, remembering a file's key until the file changes, keeping only the most
 * recently used files, and the binary file format's round trip and refusals.
 */
#include "pitchcurve/pitch_curve_cache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "pitchcurve/pitch_curve_file.h"
#include "pitchcurve/song_content_key.h"
#include "sung_song.h"
#include "temp_dir.h"
#include "wav_builder.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"

namespace voxmelo {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// A 1.5 s mono WAV with one note from 0.3 s for 0.8 s. A different semitone makes different bytes
// and so a different key.
std::vector<std::uint8_t> SungWav(int semitone) {
    testing::Voice voice;
    return testing::MonoWavOf(testing::SingSong({{0.3, 0.8, semitone}}, voice, 1.5));
}

// Computes through the cache and tells whether the analysis ran.
struct Opening {
    PitchCurve curve;
    bool computed = false;
};
// The progress callback sets computed, which the tests read as the analysis having run; a read
// from the cache leaves it false.
Opening Open(const PitchCurveCache& cache, const std::vector<std::uint8_t>& wav, int noise = 0) {
    Opening opening;
    opening.curve = LoadOrComputePitchCurve(cache, MemoryByteSource(wav), 44, wav.size(), noise,
                                            [&](double) { opening.computed = true; });
    return opening;
}

// Points must match exactly in frame and pitch. The size assertion comes first so the loop never
// indexes past the shorter list.
void ExpectSameCurve(const PitchCurve& a, const PitchCurve& b) {
    ASSERT_EQ(a.points.size(), b.points.size());
    for (std::size_t i = 0; i < a.points.size(); ++i) {
        EXPECT_EQ(a.points[i].frame, b.points[i].frame);
        EXPECT_EQ(a.points[i].midi, b.points[i].midi);
    }
}

TEST(SongContentKey, IsTheSha256OfTheWholeFile) {
    TempDir dir;
    const std::string path = dir.File("song.wav");
    testing::WriteBytes(path, SungWav(60));
    // Runs the system sha256sum and takes the first 64 characters of its output, the hex digest;
    // the zeroed 65th byte ends the string.
    std::FILE* pipe = ::popen(("sha256sum " + path).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[65] = {};
    ASSERT_EQ(std::fread(line, 1, 64, pipe), 64u);
    ::pclose(pipe);
    EXPECT_EQ(SongContentKey(FileByteSource(path)), std::string(line));
}

TEST(PitchCurveCache, ASecondOpeningReadsTheCurveItComputedFirst) {
    TempDir dir;
    const PitchCurveCache cache(dir.File("cache/pitch"));
    const auto song = SungWav(62);
    const Opening first = Open(cache, song);
    EXPECT_TRUE(first.computed);
    ASSERT_FALSE(first.curve.points.empty());
    // The curve is stored at the path for the content key and noise level 0, with no temporary
    // file left beside it.
    const std::string file = cache.PathFor(SongContentKey(MemoryByteSource(song)), 0);
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_TRUE(testing::TemporaryFilesIn(dir.File("cache/pitch")).empty());

    const Opening second = Open(cache, song);
    EXPECT_FALSE(second.computed);
    ExpectSameCurve(first.curve, second.curve);
}

TEST(PitchCurveCache, AnotherSongContentOrNoiseLevelIsComputedAgain) {
    TempDir dir;
    const PitchCurveCache cache(dir.File("cache"));
    const auto song = SungWav(62);
    auto changed = song;
    // Flipping one bit at byte 1000 gives new content and so a new key, and noise 40 is a separate
    // entry. After the three computations, all three are found.
    changed[1000] ^= 1;
    EXPECT_TRUE(Open(cache, song).computed);
    EXPECT_TRUE(Open(cache, changed).computed);
    EXPECT_TRUE(Open(cache, song, 40).computed);
    EXPECT_FALSE(Open(cache, song).computed);
    EXPECT_FALSE(Open(cache, changed).computed);
    EXPECT_FALSE(Open(cache, song, 40).computed);
}

TEST(PitchCurveCache, ADamagedFileIsComputedAndWrittenAgain) {
    TempDir dir;
    const PitchCurveCache cache(dir.File("cache"));
    const auto song = SungWav(65);
    const PitchCurve good = Open(cache, song).curve;
    const std::string file = cache.PathFor(SongContentKey(MemoryByteSource(song)), 0);
    auto bytes = testing::ReadBytes(file);
    // Cutting the last 3 bytes makes the stored file undecodable. The next opening computes the
    // same curve and writes it again, so the third opening reads it.
    bytes.resize(bytes.size() - 3);
    testing::WriteBytes(file, bytes);
    const Opening reopened = Open(cache, song);
    EXPECT_TRUE(reopened.computed);
    ExpectSameCurve(good, reopened.curve);
    EXPECT_FALSE(Open(cache, song).computed);
}

TEST(PitchCurveCache, AFolderThatCannotBeMadeCostsOnlyTheNextOpening) {
    TempDir dir;
    // A plain file named taken stands where the folder must go. Each opening still returns a curve
    // but computes it again, and the blocking file is left untouched.
    testing::WriteBytes(dir.File("taken"), {1, 2, 3});
    const PitchCurveCache cache(dir.File("taken/pitch"));
    const auto song = SungWav(60);
    EXPECT_FALSE(Open(cache, song).curve.points.empty());
    EXPECT_TRUE(Open(cache, song).computed);
    EXPECT_EQ(testing::ReadBytes(dir.File("taken")), (std::vector<std::uint8_t>{1, 2, 3}));
}

// A file's bytes that counts how many it hands out.
class CountingFile final : public ByteSource {
  public:
    explicit CountingFile(std::string path) : file_(std::move(path)) {}
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override {
        const std::size_t read = file_.ReadAt(offset, out);
        bytesRead += read;
        return read;
    }
    std::uint64_t Size() const override { return file_.Size(); }
    std::string Name() const override { return file_.Name(); }
    mutable std::uint64_t bytesRead = 0;

  private:
    FileByteSource file_;
};

TEST(PitchCurveCache, RemembersTheKeyOfAFileUntilTheFileChanges) {
    TempDir dir;
    const PitchCurveCache cache(dir.File("cache"));
    const std::string song = dir.File("s_wave1.wav");
    testing::WriteBytes(song, SungWav(60));
    const std::string first = SongContentKey(FileByteSource(song));
    {
        CountingFile file(song);
        EXPECT_EQ(cache.KeyOf(file), first);
        // The first key reads the whole file; the second reads none, since the key is remembered
        // for the unchanged file.
        EXPECT_EQ(file.bytesRead, file.Size());
    }
    {
        CountingFile file(song);
        EXPECT_EQ(cache.KeyOf(file), first);
        EXPECT_EQ(file.bytesRead, 0u);
    }
    // A new song under the same name (an import writes a new file in its place).
    const std::string other = dir.File("other.wav");
    testing::WriteBytes(other, SungWav(64));
    // Renaming another song onto the same name must give the new content's key, not the remembered
    // one.
    fs::rename(other, song);
    CountingFile file(song);
    EXPECT_EQ(cache.KeyOf(file), SongContentKey(FileByteSource(song)));
    EXPECT_NE(cache.KeyOf(file), first);
}

TEST(PitchCurveCache, KeepsOnlyTheMostRecentlyUsedFiles) {
    TempDir dir;
    // With a limit of two, storing a third file removes one of the earlier two.
    const PitchCurveCache cache(dir.File("cache"), 2);
    PitchCurve curve;
    curve.points = {{3, 60.0f}};
    // Sets a stored file's modification time back by the given seconds, making it look older.
    const auto age = [&](const std::string& key, int seconds) {
        fs::last_write_time(cache.PathFor(key, 0),
                            fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
    };
    cache.Store("a", 0, curve);
    age("a", 30);
    cache.Store("b", 0, curve);
    age("b", 20);
    // With a 30 s old and b 20 s old, finding a makes b the oldest, so b is the one removed when c
    // is stored.
    EXPECT_TRUE(cache.Find("a", 0));  // used now: b is the oldest
    cache.Store("c", 0, curve);
    EXPECT_TRUE(fs::exists(cache.PathFor("a", 0)));
    EXPECT_FALSE(fs::exists(cache.PathFor("b", 0)));
    EXPECT_TRUE(fs::exists(cache.PathFor("c", 0)));
}

TEST(PitchCurveFile, RoundTripsAndRefusesDamageNamingTheFileAndCause) {
    PitchCurve curve;
    // The frames 0, 7 and 360000 ascend, as decoding requires.
    curve.points = {{0, 36.25f}, {7, 60.0f}, {360000, 84.5f}};
    const auto good = EncodePitchCurve(curve);
    ExpectSameCurve(curve, DecodePitchCurve(MemoryByteSource(good, "x.pitch")));

    const auto with = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
        auto out = good;
        std::copy(bytes.begin(), bytes.end(), out.begin() + long(at));
        return out;
    };
    auto shorter = good;
    shorter.pop_back();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* cause;
    };
    // The cases overwrite the valid encoding at fixed offsets: the magic at 0, the version at 4,
    // the point count at 8, the first point's pitch at 16 and the second point's frame at 20.
    // Three points make 36 bytes, so dropping one gives the 35 in the message.
    const Case cases[] = {
        {"empty", {}, "no VXPC header"},
        {"other magic", with(0, {'R', 'I', 'F', 'F'}), "no VXPC header"},
        {"other version", with(4, {2, 0, 0, 0}), "format version 2"},
        {"short body", shorter, "states 3 points but holds 35 bytes"},
        {"count too large", with(8, {0xff, 0xff, 0xff, 0xff}), "points but holds 36 bytes"},
        {"frames not ascending", with(20, {0, 0, 0, 0}), "point 2 is not after"},
        {"pitch not a number", with(16, {0, 0, 0xc0, 0x7f}), "point 1 has no MIDI pitch"},
        {"pitch negative", with(16, {0, 0, 0x80, 0xbf}), "point 1 has no MIDI pitch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            DecodePitchCurve(MemoryByteSource(c.bytes, "x.pitch"));
            ADD_FAILURE() << "accepted";
        } catch (const InputError& error) {
            // Each refusal is an InputError naming the source it read and a message containing the
            // expected cause.
            EXPECT_EQ(error.path(), "x.pitch");
            EXPECT_NE(std::string(error.what()).find(c.cause), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace voxmelo
