#include "export/sung_pickup.h"

#include <algorithm>
#include <cmath>

#include "musicfiles/settings_file.h"
#include "musicfiles/song_check.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/sample_data.h"

namespace voxmelo {

namespace {

constexpr int kStepsPerBeat = 4;

}  // namespace

void AddPickup(ExportSource& source, const std::vector<precise::NoteAsSung>& sung) {
    source.pickup.clear();
    source.pickupSteps = 0;
    if (source.barStarts.size() < 2) {
        return;
    }
    const int steps = source.stepsPerBar;
    const double step = (source.barStarts[1] - source.barStarts[0]) / steps;
    const double barBefore = source.barStarts[0] - steps * step;
    int free = 0;  // the first step no note holds yet
    for (const auto& note : sung) {
        const int first =
            std::max(free, static_cast<int>(std::lround((note.onsetSeconds - barBefore) / step)));
        const int sungEnd = static_cast<int>(
            std::lround((note.onsetSeconds + note.durationSeconds - barBefore) / step));
        const int end = std::min(steps, sungEnd);
        if (first >= steps) {
            break;
        }
        // A note that enters less than a beat early and goes on into the first bar is that
        // bar's first note sung early, not a pickup.
        if (end <= first || (sungEnd > steps && first >= steps - kStepsPerBeat)) {
            continue;
        }
        source.pickup.push_back({-1, first, end - first, std::clamp(note.semitone, 0, 127)});
        free = end;
    }
    if (!source.pickup.empty()) {
        source.pickupSteps = steps - source.pickup.front().step / kStepsPerBeat * kStepsPerBeat;
    }
}

void AddSungPickup(ExportSource& source, const WorkPaths& paths) {
    try {
        const FileByteSource song(paths.songPath);
        if (CheckSong(song).verdict != SongCheck::Verdict::kAccepted) {
            return;
        }
        const SampleData samples = LocateSampleData(song);
        const int noiseLevel =
            SettingsAsControlsGiveThem(LoadSettings(paths.settingsPath)).noiseLevel;
        AddPickup(source, precise::TranscribeSong(song, samples.offset,
                                                  samples.offset + samples.bytes, noiseLevel));
    } catch (const InputError&) {
        // The bars' notes do not need the song.
    } catch (const FileError&) {
    }
}

}  // namespace voxmelo
