// Writes that fail like a full disk or a failing device, at every call of every file: each file
// then holds its whole previous content or its whole new content, and no temporary file stays.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>

#include "analysis/create_music.h"
#include "creation_request.h"
#include "creationundo/creation_undo.h"
#include "merge/merge_channels.h"
#include "musicfiles/click_sound.h"
#include "musicfiles/count_file.h"
#include "musicfiles/demo_work_folder.h"
#include "musicfiles/settings_file.h"
#include "notemodel/music_data_files.h"
#include "notemodel/note_edits.h"
#include "rhythm/thinning.h"
#include "temp_dir.h"
#include "wav_builder.h"
#include "workfiles/atomic_file.h"
#include "workfiles/file_error.h"
#include "workfiles/file_write_calls.h"

namespace voxmelo {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

enum class Call { kOpen, kWrite, kFsync, kClose, kReplace };
constexpr int kCallKinds = 5;

// Passes every call to the system and counts them by kind; the nth call of one kind fails with
// the given error instead. Writes may also be cut short, as the system is allowed to.
class FaultyWriteCalls final : public FileWriteCalls {
  public:
    FaultyWriteCalls() = default;
    FaultyWriteCalls(Call kind, int nth, int error) : kind_(kind), nth_(nth), error_(error) {}
    void CutWritesTo(std::size_t bytes) { writeLimit_ = bytes; }

    int Open(const char* path, int flags, mode_t mode) override {
        return Fails(Call::kOpen) ? -1 : FileWriteCalls::Open(path, flags, mode);
    }
    ssize_t Write(int fd, const void* bytes, std::size_t count) override {
        return Fails(Call::kWrite) ? -1
                                   : FileWriteCalls::Write(fd, bytes, std::min(count, writeLimit_));
    }
    int Fsync(int fd) override { return Fails(Call::kFsync) ? -1 : FileWriteCalls::Fsync(fd); }
    // A failed close still releases the descriptor.
    int Close(int fd) override {
        const bool fails = Fails(Call::kClose);
        const int result = FileWriteCalls::Close(fd);
        if (fails) {
            errno = error_;
            return -1;
        }
        return result;
    }
    // A failed replacement fails both ways of renaming.
    int Exchange(const char* from, const char* to) override {
        if (Fails(Call::kReplace)) {
            renameFails_ = true;
            return -1;
        }
        return FileWriteCalls::Exchange(from, to);
    }
    int Rename(const char* from, const char* to) override {
        if (renameFails_.exchange(false)) {
            errno = error_;
            return -1;
        }
        return FileWriteCalls::Rename(from, to);
    }

    int Count(Call kind) const { return counts_[static_cast<int>(kind)]; }

  private:
    bool Fails(Call kind) {
        const int n = ++counts_[static_cast<int>(kind)];
        if (kind == kind_ && n == nth_) {
            errno = error_;
            return true;
        }
        return false;
    }

    Call kind_ = Call::kOpen;
    int nth_ = 0;
    int error_ = 0;
    std::size_t writeLimit_ = SIZE_MAX;
    std::array<std::atomic<int>, kCallKinds> counts_{};
    std::atomic<bool> renameFails_{false};
};

struct Fault {
    Call kind;
    int error;
};
constexpr Fault kFaults[] = {
    {Call::kOpen, ENOSPC}, {Call::kWrite, ENOSPC}, {Call::kWrite, EIO},
    {Call::kFsync, EIO},   {Call::kClose, EIO},    {Call::kReplace, EIO},
};

std::vector<Bytes> Contents(const std::vector<std::string>& files) {
    std::vector<Bytes> contents;
    for (const auto& file : files) {
        contents.push_back(ReadBytes(file));
    }
    return contents;
}

void Restore(const std::vector<std::string>& files, const std::vector<Bytes>& contents) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        WriteBytes(files[i], contents[i]);
    }
}

bool NoTemporaryFile(const std::vector<std::string>& files) {
    for (const auto& file : files) {
        if (!testing::TemporaryFilesIn(std::filesystem::path(file).parent_path().string())
                 .empty()) {
            return false;
        }
    }
    return true;
}

// Runs `write`, which writes `files` together, once for every fault at every call of its
// kind, each time from the files' content before. Every file then holds its content before,
// the error names one of them, no temporary file stays, and a clean run afterwards gives what
// a clean first run gives. Returns the number of runs.
int ExpectAllOrNothingWhateverFails(const std::function<void()>& write,
                                    const std::vector<std::string>& files) {
    const std::vector<Bytes> before = Contents(files);
    FaultyWriteCalls counter;
    {
        const ScopedFileWriteCalls scoped(counter);
        write();
    }
    const std::vector<Bytes> after = Contents(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_NE(before[i], after[i]) << files[i] << " must change for the test to tell";
    }

    int runs = 0;
    for (const Fault& fault : kFaults) {
        for (int nth = 1; nth <= counter.Count(fault.kind); ++nth) {
            SCOPED_TRACE("call kind " + std::to_string(static_cast<int>(fault.kind)) + ", call " +
                         std::to_string(nth) + ", " + std::strerror(fault.error));
            Restore(files, before);
            FaultyWriteCalls faulty(fault.kind, nth, fault.error);
            std::string failedPath;
            try {
                const ScopedFileWriteCalls scoped(faulty);
                write();
                ADD_FAILURE() << "no error";
            } catch (const FileError& error) {
                failedPath = error.path();
                EXPECT_EQ(error.cause(), std::strerror(fault.error));
            }
            ++runs;
            EXPECT_NE(std::find(files.begin(), files.end(), failedPath), files.end()) << failedPath;
            EXPECT_EQ(Contents(files), before);
            EXPECT_TRUE(NoTemporaryFile(files));
            write();
            EXPECT_EQ(Contents(files), after);
        }
    }
    return runs;
}

// A work folder of four bars, with a creation that rewrites all four files with other content:
// other settings and a captured rhythm that count.bin does not hold yet.
class CreationUnderFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        DemoSong song = StandardDemoSong();
        song.melody.resize(16);
        WriteDemoWorkFolder(root.path().string(), song);
        paths = BuildWorkPaths(root.path().string());
        click = LoadClickSample(paths.clickPath);
        captured = LoadBeatTable(paths.beatPath);
        for (int i = 0; i < kBeatEntries && (i == 0 || captured[i] != 0); ++i) {
            captured[i] += 1000;
            ++tapCount;
        }
        Create({1, 0, 0, 10}, captured, false);
        SaveBeatTable(paths.beatPath, captured);
    }

    void Create(CreationSettings settings, BeatTable beats, bool capturing) {
        CreationRequest request = testing::RequestWithInputs(paths, 44, beats, click, settings);
        request.capturing = capturing;
        request.tapCount = tapCount;
        request.threads = 2;
        CreationObserver observer;
        CreateMusicData(request, observer);
    }

    // "From Melody", 0.1 s windows, clicks moved earlier, no noise threshold.
    void CreateAnew() { Create({0, 1, 30, 0}, captured, true); }

    std::vector<std::string> Outputs() const {
        return {paths.mixPath, paths.beatPath, paths.notesPath, paths.octavePath,
                paths.placedBarsPath};
    }

    TempDir root;
    WorkPaths paths;
    ClickSample click{};
    BeatTable captured{};
    int tapCount = 0;
};

TEST_F(CreationUnderFaults, EveryFileStaysWholeWhicheverCallFails) {
    const int runs = ExpectAllOrNothingWhateverFails([&] { CreateAnew(); }, Outputs());
    EXPECT_GE(runs, 30);
    RecordProperty("fault_points", runs);
}

TEST_F(CreationUnderFaults, ShortWritesAreCarriedOn) {
    const auto before = Contents(Outputs());
    CreateAnew();
    const auto clean = Contents(Outputs());
    Restore(Outputs(), before);
    FaultyWriteCalls shortWrites;
    shortWrites.CutWritesTo(1000);
    {
        const ScopedFileWriteCalls scoped(shortWrites);
        CreateAnew();
    }
    EXPECT_EQ(Contents(Outputs()), clean);
    EXPECT_GT(shortWrites.Count(Call::kWrite), 1000);
}

// A thinning writes count.bin only with the creation that follows it: one that fails at any
// call leaves count.bin as it was, and trying again thins once (16 taps to 8, never to 4).
TEST_F(CreationUnderFaults, AFailedThinningChangesNothing) {
    BeatTable sixteen{};
    for (int i = 1; i <= 16; ++i) {
        sixteen[i] = 500 * i;
    }
    SaveBeatTable(paths.beatPath, sixteen);
    const auto thin = [&] {
        BeatTable beats = LoadBeatTable(paths.beatPath);
        ASSERT_TRUE(ThinBeatTable(beats));
        Create({1, 0, 0, 10}, beats, false);
    };
    const int runs = ExpectAllOrNothingWhateverFails(thin, Outputs());
    EXPECT_GE(runs, 30);
    BeatTable eight{};
    for (int i = 1; i <= 8; ++i) {
        eight[i] = 1000 * i - 500;
    }
    EXPECT_EQ(LoadBeatTable(paths.beatPath), eight);
}

TEST(WriteFaults, SettingsFileStaysWhole) {
    TempDir dir;
    const std::string path = dir.File("settei.bin");
    SaveSettings(path, {0, 10, 0, 1, 0, 255});
    ExpectAllOrNothingWhateverFails([&] { SaveSettings(path, {50, 20, 1, 0, 1, 0}); }, {path});
}

TEST(WriteFaults, MergeOutputStaysWhole) {
    TempDir dir;
    WriteBytes(dir.File("left.wav"), testing::MonoWav(300000, 300000));
    WriteBytes(dir.File("right.wav"), testing::MonoWav(300000, 300000));
    const std::string out = dir.File("merged.wav");
    WriteBytes(out, {'e', 'a', 'r', 'l', 'i', 'e', 'r'});
    const int runs = ExpectAllOrNothingWhateverFails(
        [&] { MergeChannelFiles(dir.File("left.wav"), dir.File("right.wav"), out); }, {out});
    EXPECT_GE(runs, 10);
}

// An undo that fails at any file call (writing its note of what it is about to do, or any of
// its swaps) leaves both sets as they were, and the next undo swaps them whole.
TEST_F(CreationUnderFaults, AFailedUndoChangesNothing) {
    const std::string keptFolder = KeptCreationFolder(paths);
    std::vector<std::string> files = Outputs();
    for (const std::string& path : Outputs()) {
        files.push_back(keptFolder + std::filesystem::path(path).filename().string());
    }
    CreateAnew();
    const std::vector<Bytes> before = Contents(files);
    FaultyWriteCalls counter;
    {
        const ScopedFileWriteCalls scoped(counter);
        UndoLastCreation(paths);
    }
    const std::vector<Bytes> after = Contents(files);
    ASSERT_NE(after, before);
    int runs = 0;
    for (const Fault& fault : kFaults) {
        for (int nth = 1; nth <= counter.Count(fault.kind); ++nth) {
            SCOPED_TRACE("call kind " + std::to_string(static_cast<int>(fault.kind)) + ", call " +
                         std::to_string(nth) + ", " + std::strerror(fault.error));
            Restore(files, before);
            FaultyWriteCalls faulty(fault.kind, nth, fault.error);
            try {
                const ScopedFileWriteCalls scoped(faulty);
                UndoLastCreation(paths);
                ADD_FAILURE() << "no error";
            } catch (const FileError& error) {
                EXPECT_EQ(error.cause(), std::strerror(fault.error));
            }
            ++runs;
            EXPECT_EQ(Contents(files), before);
            EXPECT_TRUE(NoTemporaryFile(files));
            UndoLastCreation(paths);
            EXPECT_EQ(Contents(files), after);
        }
    }
    EXPECT_GE(runs, 8);
}

// Saving edited notes writes voice1.bin and voice2.bin together: a save that fails at any call
// leaves both as they were.
TEST_F(CreationUnderFaults, AFailedNoteSaveChangesNothing) {
    const auto save = [&] {
        MusicDataFiles files(paths);
        NoteModel model = files.Load();
        // Over an octave: other letters and other octave digits.
        std::optional<NoteEdit> edit;
        for (int semitones : {13, -13, 11, -11}) {
            if (!edit) {
                edit = Transpose(model, 0, model.notes().size(), semitones);
            }
        }
        edit->Do(model);
        files.Save(model);
    };
    // The record of placed bars is renewed for the edited voice1.bin, with it or not at all.
    const int runs = ExpectAllOrNothingWhateverFails(
        save, {paths.notesPath, paths.octavePath, paths.placedBarsPath});
    EXPECT_GE(runs, 10);
}

}  // namespace
}  // namespace voxmelo
