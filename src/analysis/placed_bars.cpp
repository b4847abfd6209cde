#include "analysis/placed_bars.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "analysis/music_timing.h"
#include "analysis/window_plan.h"
#include "musicfiles/placed_bars_file.h"
#include "musicfiles/settings_file.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/song_rate.h"

namespace voxmelo {

namespace {

// Note text is a few kilobytes; a larger file cannot match a record anyway.
constexpr std::size_t kLargestNoteText = 1 << 20;

// A creation moves a bar start by less than a beat from its tap; a record farther off is not
// one a creation wrote (in samples: five seconds).
constexpr double kFarthestPlacement = 5.0 * kSongRate;

bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

}  // namespace

double ClassicBarStart(std::int64_t tapMs, int clickTiming) {
    return static_cast<double>(tapMs) * kSamplesPerMs - clickTiming * kClickShiftSamplesPerUnit;
}

std::vector<double> ClassicBarStarts(const BeatTable& beats, int clickTiming) {
    // As many bars as the analysis reads from the table.
    std::vector<double> starts = ComputeTapPositions(beats, clickTiming);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        starts[i] = ClassicBarStart(beats[i + 1], clickTiming);
    }
    return starts;
}

BarPlacement PlacedBarStarts(const WorkPaths& paths, const BeatTable& beats,
                             std::span<const std::uint8_t> noteBytes, int clickTiming) {
    BarPlacement placement;
    if (beats[1] == 0) {
        return placement;
    }
    placement.barStarts = ClassicBarStarts(beats, clickTiming);
    if (!Exists(paths.placedBarsPath)) {
        return placement;
    }
    // The record is Voxmelo's own and only a help: a damaged one is passed over, said on
    // stderr, and the bars are read from count.bin as the companion reads them.
    const auto passOver = [&](const std::string& cause) {
        std::fprintf(stderr, "%s: passed over (%s); the bars are read from count.bin\n",
                     paths.placedBarsPath.c_str(), cause.c_str());
        return placement;
    };
    PlacedBars record;
    try {
        record = DecodePlacedBars(FileByteSource(paths.placedBarsPath));
    } catch (const InputError& error) {
        return passOver(error.cause().empty() ? error.what() : error.cause());
    } catch (const FileError& error) {
        return passOver(error.cause());
    }
    if (record.beatsKey != FileKey(BeatTableToBytes(beats)) ||
        record.notesKey != FileKey(noteBytes)) {
        return placement;
    }
    if (record.barStarts.size() != placement.barStarts.size()) {
        return passOver("it holds " + std::to_string(record.barStarts.size()) +
                        " bars, but count.bin has taps for " +
                        std::to_string(placement.barStarts.size()));
    }
    for (std::size_t bar = 0; bar < record.barStarts.size(); ++bar) {
        if (std::abs(record.barStarts[bar] - placement.barStarts[bar]) > kFarthestPlacement) {
            return passOver("bar " + std::to_string(bar + 1) +
                            " lies far from where its tap puts it");
        }
    }
    placement.barStarts = record.barStarts;
    placement.recorded = true;
    return placement;
}

BarPlacement LoadPlacedBarStarts(const WorkPaths& paths) {
    const BeatTable beats = LoadBeatTable(paths.beatPath);
    const int clickTiming =
        SettingsAsControlsGiveThem(LoadSettings(paths.settingsPath)).clickTiming;
    const std::vector<std::uint8_t> notes =
        Exists(paths.notesPath) ? ReadFilePrefix(paths.notesPath, 0, kLargestNoteText)
                                : std::vector<std::uint8_t>{};
    return PlacedBarStarts(paths, beats, notes, clickTiming);
}

std::vector<std::uint8_t> PlacedBarsRecord(const BeatTable& beats,
                                           std::span<const std::uint8_t> noteBytes,
                                           const std::vector<double>& barStarts) {
    return EncodePlacedBars({FileKey(BeatTableToBytes(beats)), FileKey(noteBytes), barStarts});
}

}  // namespace voxmelo
