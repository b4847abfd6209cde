#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "musicfiles/count_file.h"
#include "musicfiles/note_text.h"
#include "musicfiles/step_grid.h"
#include "temp_dir.h"
#include "workfiles/work_paths.h"

namespace voxmelo::testing {

// Step notes of every kind: runs of 1 to 7 steps of a note index or a rest, the same index
// sometimes twice in a row (one run), from a fixed seed.
inline StepNoteTable VariedSteps(int bars, int stepsPerBar, unsigned seed) {
    std::mt19937 random(seed);
    StepNoteTable table(bars);
    for (StepRow& row : table) {
        row.fill(kRest);
        for (int step = 0; step < stepsPerBar;) {
            const int run = std::min<int>(1 + random() % 7, stepsPerBar - step);
            const auto value =
                static_cast<std::uint8_t>(random() % 4 == 0 ? kRest : 1 + random() % 38);
            std::fill_n(row.begin() + step, run, value);
            step += run;
        }
    }
    return table;
}

// A work ROOT whose music data the creation's writer made from a step table: taps two seconds
// apart, the meter, settings, the note text and octave map of `bars` bars, and a song, click
// sound and mix of recognisable bytes.
class MusicWorkFolder {
  public:
    MusicWorkFolder(int stepsPerBar, int bars, bool directOctave, const StepNoteTable& steps)
        : paths(BuildWorkPaths(root.path().string())) {
        std::filesystem::create_directories(paths.inDir);
        std::filesystem::create_directories(paths.outDir);
        BeatTable beats{};
        for (int bar = 0; bar < bars; ++bar) {
            beats[bar + 1] = 1000 + 2000 * bar;
        }
        SaveBeatTable(paths.beatPath, beats);
        WriteBytes(paths.meterPath, {static_cast<std::uint8_t>(stepsPerBar == 12 ? 1 : 0)});
        WriteBytes(paths.settingsPath, {10, 20, 1, std::uint8_t(directOctave ? 1 : 0), 0, 0});
        WriteBytes(paths.songPath, {'s', 'o', 'n', 'g'});
        WriteBytes(paths.clickPath, {'c', 'l', 'i', 'c', 'k'});
        WriteBytes(paths.mixPath, {'m', 'i', 'x'});
        const NoteText text = WriteNoteText(steps, stepsPerBar, bars, directOctave);
        WriteBytes(paths.notesPath, {text.text.begin(), text.text.begin() + bars * 200});
        WriteBytes(paths.octavePath, {text.octaves.begin(), text.octaves.begin() + bars * 16});
    }

    // Every file of both work folders with its bytes.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> Files() const {
        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
        for (const std::string& path :
             {paths.songPath, paths.beatPath, paths.notesPath, paths.octavePath, paths.clickPath,
              paths.mixPath, paths.settingsPath, paths.meterPath}) {
            files.emplace_back(path, ReadBytes(path));
        }
        return files;
    }

    TempDir root;
    WorkPaths paths;
};

}  // namespace voxmelo::testing
