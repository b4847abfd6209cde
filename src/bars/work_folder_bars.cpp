#include "bars/work_folder_bars.h"

#include <algorithm>
#include <memory>
#include <string>

#include "bars/song_bars.h"
#include "bars/tap_values.h"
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
    const FileByteSource song(paths.songPath);
    const SampleData data = LocateSampleData(song);
    std::vector<double> tapped;
    if (request.followTaps > 0) {
        // Before anything is allocated from the taps.
        RequireRhythm(beats, data.bytes / 2, std::min(request.followTaps, 4), paths.beatPath,
                      paths.songPath);
        tapped = BarStartsOfBeats(beats, settings.clickTiming);
        if (int(tapped.size()) < request.followTaps) {
            throw InputError(paths.beatPath, "holds " + std::to_string(tapped.size()) +
                                                 " taps; following needs the first " +
                                                 std::to_string(request.followTaps));
        }
        tapped.resize(std::size_t(request.followTaps));
    }
    const std::vector<double> starts =
        SongBarStarts(song, data.offset, data.offset + data.bytes, settings.noiseLevel, stepsPerBar,
                      tapped, progress);
    if (request.write) {
        const BeatTable written = BeatsForBarStarts(starts, settings.clickTiming, beats);
        if (written[1] == 0 || written[2] == 0 || written[3] == 0 || written[4] == 0) {
            throw InputError(paths.songPath, "too few bars found in the singing to make a rhythm");
        }
        RequireRhythm(written, data.bytes / 2, 4, paths.beatPath, paths.songPath);
        SaveBeatTable(paths.beatPath, written);
    }
    return starts;
}

}  // namespace voxmelo::bars
