#include "bars/work_folder_bars.h"

#include <memory>
#include <string>

#include "bars/bar_tracker.h"
#include "bars/tap_values.h"
#include "musicdata/precise/precise_analysis.h"
#include "musicfiles/count_file.h"
#include "musicfiles/meter_file.h"
#include "musicfiles/settings_file.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/sample_data.h"
#include "workfiles/work_folder_lock.h"

namespace voxmelo::bars {

std::vector<double> WorkFolderBars(const BarsRequest& request,
                                   const std::function<void(double)>& progress) {
    const WorkPaths& paths = request.paths;
    std::unique_ptr<WorkFolderLock> lock;
    if (request.write) {
        lock = std::make_unique<WorkFolderLock>(paths);
    }
    const BeatTable beats = LoadBeatTable(paths.beatPath);
    const CreationSettings settings = SettingsAsControlsGiveThem(LoadSettings(paths.settingsPath));
    const int stepsPerBar = StepsPerBar(LoadMeterByte(paths.meterPath));
    std::vector<double> tapped;
    if (request.followTaps > 0) {
        tapped = BarStartsOfBeats(beats, settings.clickTiming);
        if (int(tapped.size()) < request.followTaps) {
            throw InputError(paths.beatPath, "holds " + std::to_string(tapped.size()) +
                                                 " taps; following needs the first " +
                                                 std::to_string(request.followTaps));
        }
        tapped.resize(std::size_t(request.followTaps));
    }
    const FileByteSource song(paths.songPath);
    const SampleData data = LocateSampleData(song);
    const auto notes = precise::TranscribeSong(song, data.offset, data.offset + data.bytes,
                                               settings.noiseLevel, progress);
    std::vector<double> starts = request.followTaps > 0
                                     ? FollowBarStarts(notes, tapped, stepsPerBar)
                                     : FindBarStarts(notes, stepsPerBar);
    // A bar cannot start before the song: its tap would be too.
    std::erase_if(starts, [](double start) { return start < 0.0; });
    if (request.write) {
        const BeatTable written = BeatsForBarStarts(starts, settings.clickTiming, beats);
        if (written[1] == 0 || written[2] == 0 || written[3] == 0 || written[4] == 0) {
            throw InputError(paths.songPath, "too few bars found in the singing to make a rhythm");
        }
        SaveBeatTable(paths.beatPath, written);
    }
    return starts;
}

}  // namespace voxmelo::bars
