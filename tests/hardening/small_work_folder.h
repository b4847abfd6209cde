#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/create_music.h"
#include "creation_request.h"
#include "musicfiles/click_sound.h"
#include "musicfiles/count_file.h"
#include "temp_dir.h"
#include "workfiles/atomic_file.h"
#include "workfiles/work_paths.h"

namespace voxmelo::testing {

// A work ROOT around a given song: four taps 150 ms apart from 100 ms on, a silent click
// sound, settings and a meter file of 16 steps; the four outputs hold recognisable earlier
// content.
class SmallWorkFolder {
  public:
    explicit SmallWorkFolder(const std::vector<std::uint8_t>& song)
        : paths(BuildWorkPaths(root.path().string())) {
        std::filesystem::create_directories(paths.inDir);
        std::filesystem::create_directories(paths.outDir);
        WriteBytes(paths.songPath, song);
        WriteBytes(paths.clickPath, std::vector<std::uint8_t>(200));
        WriteBytes(paths.meterPath, {0});
        beats[1] = 100;
        beats[2] = 250;
        beats[3] = 400;
        beats[4] = 550;
        for (const auto& [path, content] : Earlier()) {
            WriteBytes(path, content);
        }
    }

    // The files the creation writes, with what they held before it.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> Earlier() const {
        const auto text = [](const char* t) { return std::vector<std::uint8_t>(t, t + 12); };
        const auto table = BeatTableToBytes(beats);
        return {{paths.mixPath, text("earlier mix.")},
                {paths.beatPath, {table.begin(), table.end()}},
                {paths.notesPath, text("earlier text")},
                {paths.octavePath, text("earlier map.")}};
    }

    bool OutputsAreAsBefore() const {
        for (const auto& [path, content] : Earlier()) {
            if (ReadBytes(path) != content) {
                return false;
            }
        }
        return true;
    }

    // True when neither folder holds a temporary file.
    bool NoTemporaryFiles() const {
        for (const auto& dir : {paths.inDir, paths.outDir}) {
            for (const auto& entry : std::filesystem::directory_iterator(dir)) {
                if (entry.path().filename().string().ends_with(".partial")) {
                    return false;
                }
            }
        }
        return true;
    }

    CreationResult Create(std::uint32_t songDataOffset) {
        CreationRequest request =
            RequestWithInputs(paths, songDataOffset, beats, ClickSample{}, {1, 0, 0, 0});
        request.threads = 2;
        CreationObserver observer;
        return CreateMusicData(request, observer);
    }

    TempDir root;
    WorkPaths paths;
    BeatTable beats{};
};

}  // namespace voxmelo::testing
