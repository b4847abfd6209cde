/*
 * Turns a spooled take into the song. It first keeps the song being replaced, with its rhythm and
 * music files, in a time-stamped folder, then imports the take's samples. When the take's facts
 * survived, it also rewrites sta.pmt for the take's meter and turns the bar starts into
 * count.bin's beat table. The spool is discarded only after every step has succeeded, so any throw
 * leaves it in place to be saved again. HowToRestore builds the instructions for bringing a kept
 * song back.
 */
#include "recording/take_saving.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "bars/tap_values.h"
#include "musicfiles/count_file.h"
#include "musicfiles/meter_file.h"
#include "musicfiles/settings_file.h"
#include "recording/recording_plan.h"
#include "recording/take_spool.h"
#include "workfiles/atomic_file.h"
#include "workfiles/file_error.h"
#include "workfiles/song_rate.h"

namespace voxmelo::recording {

namespace {

bool IsNonEmptyFile(const std::string& path) {
    struct stat info {};
    // A missing file, a directory and a zero-length file all count as absent.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

std::string NowStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    // The stamp has a resolution of one second, in local time.
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Keeps a file under a further name, or as a copy where the file system has no links.
void Keep(const std::string& path, const std::string& folder, const std::string& name) {
    // Missing or empty files are skipped without error, so a song with no count.bin still has its
    // other files kept.
    if (!IsNonEmptyFile(path)) {
        return;
    }
    const std::string kept = folder + name;
    // A hard link keeps the file under a second name without copying its data. Any failure to
    // link, not only a file system without links, falls back to copying.
    if (::link(path.c_str(), kept.c_str()) == 0) {
        return;
    }
    std::error_code error;
    std::filesystem::copy_file(path, kept, error);
    if (error) {
        throw FileError(kept, error.message(), error.value());
    }
}

std::string KeepReplacedSong(const WorkPaths& paths) {
    // create_directories reports no error when the folder already exists.
    std::string folder = ReplacedSongFolder(paths, NowStamp());
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw FileError(folder, error.message(), error.value());
    }
    Keep(paths.songPath, folder, "s_wave1.wav");
    Keep(paths.beatPath, folder, "count.bin");
    Keep(paths.notesPath, folder, "voice1.bin");
    Keep(paths.octavePath, folder, "voice2.bin");
    Keep(paths.meterPath, folder, "sta.pmt");
    return folder;
}

}  // namespace

bool SongHasMusicData(const WorkPaths& paths) {
    return IsNonEmptyFile(paths.songPath) && IsNonEmptyFile(paths.notesPath);
}

std::string ReplacedSongFolder(const WorkPaths& paths, const std::string& stamp) {
    return paths.inDir + "replaced/" + stamp + "/";
}

SavedTake SaveSpooledTake(const WorkPaths& paths, const WorkFolderLock&) {
    const std::optional<SpooledTake> take = FindSpooledTake(paths);
    if (!take) {
        throw InputError(TakeSpoolFolder(paths), "holds no recorded take");
    }
    SavedTake saved;
    // Only an existing, non-empty song is kept first; with none, keptFolder stays empty.
    if (IsNonEmptyFile(paths.songPath)) {
        saved.keptFolder = KeepReplacedSong(paths);
    }
    saved.song = ImportSong(take->wavePath, paths);
    if (take->facts) {
        const TakeFacts& facts = *take->facts;
        const int steps = StepsPerBarOfBeats(facts.plan.beatsPerBar);
        if (StepsPerBar(LoadMeterByte(paths.meterPath)) != steps) {
            // A 12-step bar is stored as the byte 1 and anything else as 0. The byte is written
            // only when the stored meter's step count differs from the take's.
            const std::uint8_t meter = steps == 12 ? 1 : 0;
            WriteFileAtomically(paths.meterPath, std::span(&meter, 1));
            saved.meterChanged = true;
        }
        const double songSeconds = double(saved.song.frames) / kSongRate;
        std::vector<double> starts;
        for (double start : facts.barStarts) {
            // Bar starts at or past the song's end are dropped. For example, a 20 s song with
            // starts at 18.0 and 20.0 keeps only 18.0.
            if (start < songSeconds) {
                starts.push_back(start);
            }
        }
        const BeatTable previous =
            IsNonEmptyFile(paths.beatPath) ? LoadBeatTable(paths.beatPath) : BeatTable{};
        const int clickTiming =
            IsNonEmptyFile(paths.settingsPath)
                ? SettingsAsControlsGiveThem(LoadSettings(paths.settingsPath)).clickTiming
                : 0;
        const BeatTable beats = bars::BeatsForBarStarts(starts, clickTiming, previous);
        SaveBeatTable(paths.beatPath, beats);
        // taps ends as the last index of the run of non-zero entries starting at index 1. For
        // example, with entries 1 to 5 non-zero and entry 6 zero, taps is 5; when entry 1 is zero,
        // taps stays 0.
        for (int i = 1; i < kBeatEntries && beats[std::size_t(i)] != 0; ++i) {
            saved.taps = i;
        }
    }
    // Discarding comes last so that a throw in any earlier step leaves the spool in place.
    DiscardSpooledTake(paths);
    return saved;
}

std::vector<std::string> HowToRestore(const WorkPaths& paths, const std::string& keptFolder) {
    // inDir ends with a separator, as ReplacedSongFolder's concatenation shows. The first
    // parent_path therefore only drops that separator, and --root is the folder above inDir:
    // "/w/x/in/" gives "/w/x/in" and then "/w/x".
    return {"The song it replaced is kept with its rhythm and music data in " + keptFolder + ".",
            "To bring it back: voxmelo-cli import " + keptFolder + "s_wave1.wav --root " +
                std::filesystem::path(paths.inDir).parent_path().parent_path().string() +
                ", then copy count.bin, voice1.bin, voice2.bin and sta.pmt from there into " +
                paths.outDir + "."};
}

}  // namespace voxmelo::recording
