/*
 * Runs the bars step for one work folder: when writing, it creates the work-folder lock first,
 * then loads the beat table, settings, meter and the song's sample data. When following, it checks
 * the tap table and turns its leading taps into seconds before the song is heard. The heard notes
 * give the bar starts, their judgement and, with taps, the tapper's lateness. Only after all of
 * that succeeds is a new beat table built, checked and saved, so every throw before the save
 * leaves count.bin as it was.
 */
#include "bars/work_folder_bars.h"

#include <algorithm>
#include <memory>
#include <string>

#include "bars/tap_values.h"
#include "bars/tapper_lateness.h"
#include "musicfiles/count_file.h"
#include "musicfiles/meter_file.h"
#include "musicfiles/settings_file.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/sample_data.h"
#include "workfiles/work_folder_lock.h"

namespace voxmelo::bars {

WorkFolderBarsResult WorkFolderBars(const BarsRequest& request,
                                    const std::function<void(double)>& progress) {
    const WorkPaths& paths = request.paths;
    std::unique_ptr<WorkFolderLock> lock;
    // The lock object is made only for writing and lives until the function returns or throws, so
    // both the load and the later save happen while it exists.
    if (request.write) {
        lock = std::make_unique<WorkFolderLock>(paths);
    }
    const BeatTable beats = LoadBeatTable(paths.beatPath);
    const CreationSettings settings = SettingsAsControlsGiveThem(LoadSettings(paths.settingsPath));
    const int stepsPerBar = StepsPerBar(LoadMeterByte(paths.meterPath));
    const FileByteSource song(paths.songPath);
    const SampleData data = LocateSampleData(song);
    std::vector<double> tapped;
    if (request.followTaps > 0) {
        // Before anything is allocated from the taps.
        RequireRhythm(beats, data.bytes / 2, std::min(request.followTaps, 4), paths.beatPath,
                      paths.songPath);
        std::vector<std::int32_t> taps;
        // Taps start at index 1 and stop at the first zero entry: for a table {x, 500, 1000, 0,
        // ...} the taps are {500, 1000}.
        for (std::size_t i = 1; i < beats.size() && beats[i] != 0; ++i) {
            taps.push_back(beats[i]);
        }
        // Too few taps throws here, before the song is heard.
        if (int(taps.size()) < request.followTaps) {
            throw InputError(paths.beatPath, "holds " + std::to_string(taps.size()) +
                                                 " taps; following needs the first " +
                                                 std::to_string(request.followTaps));
        }
        // Only the first followTaps taps are followed; later ones are dropped.
        taps.resize(std::size_t(request.followTaps));
        tapped = TapTimes(taps);
    }
    const NotesForBars heard = HearNotesForBars(song, data.offset, data.offset + data.bytes,
                                                settings.noiseLevel, progress);
    const auto& notes = heard.notes;
    if (notes.empty()) {
        throw NoSinging();
    }
    WorkFolderBarsResult result;
    result.noiseHiddenBy = heard.hiddenBy;
    result.starts = BarsFromNotes(notes, stepsPerBar, tapped, request.hints);
    result.judgement = JudgeBars(notes, result.starts, stepsPerBar);
    if (!tapped.empty()) {
        result.lateness = TapperLateness(notes, tapped, stepsPerBar);
    }
    if (request.write) {
        const BeatTable written = BeatsForBarStarts(result.starts, settings.clickTiming, beats);
        // Entries 1 to 4 must all be nonzero, so a table holding only three bars is refused before
        // the rhythm check and the save.
        if (written[1] == 0 || written[2] == 0 || written[3] == 0 || written[4] == 0) {
            throw InputError(paths.songPath, "too few bars found in the singing to make a rhythm");
        }
        RequireRhythm(written, data.bytes / 2, 4, paths.beatPath, paths.songPath);
        SaveBeatTable(paths.beatPath, written);
    }
    return result;
}

}  // namespace voxmelo::bars
