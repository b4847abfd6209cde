/*
 * Turns the per-window analysis results of each bar into one note or rest per step. StepBoundaries
 * shares a bar's windows evenly among the steps. DecideStepNotes then takes the window with the
 * highest clarity in each step. DecideNote keeps that window's note only when its clarity reaches
 * a threshold.
 */
#include "analysis/step_notes.h"

namespace voxmelo {

namespace {

// A note outside 2 to kNoteCount is a rest. The threshold is 4 * noise + 2 * (note - 1); for noise
// 3 and note 10 that is 12 + 18 = 30, so clarity 29 gives a rest. It is computed in 64 bits, and
// notes 2 to 4 come back as 14 to 16.
std::uint8_t DecideNote(WindowResult clearest, int noiseLevel) {
    const int note = clearest.note;
    if (note < 2 || note > kNoteCount) {
        return kRest;
    }
    const std::int64_t threshold = std::int64_t{4} * noiseLevel + 2 * (note - 1);
    if (clearest.clarity < threshold) {
        return kRest;
    }
    // The lowest probes answer for the same note an octave up.
    return static_cast<std::uint8_t>(note <= 4 ? note + 12 : note);
}

}  // namespace

// A boundary is the first window strictly past s * stepLength. For 10 windows in 4 steps (length
// 2.5) this gives 0, 3, 6, 8, 10, so steps of 3, 3, 2 and 2 windows. With 2 windows in 4 steps it
// gives 0, 1, 2, 2, 2, and the last two steps are empty.
std::array<int, kMaxStepsPerBar + 1> StepBoundaries(int windowCount, int steps) {
    std::array<int, kMaxStepsPerBar + 1> bounds{};
    const double stepLength = static_cast<double>(windowCount) / steps;
    int s = 1;
    for (int k = 0; k < windowCount && s < steps; ++k) {
        if (s * stepLength < k) {
            bounds[s] = k;
            ++s;
        }
    }
    for (; s <= steps; ++s) {
        bounds[s] = windowCount;
    }
    return bounds;
}

StepNoteTable DecideStepNotes(const std::vector<std::vector<WindowResult>>& rows, int steps,
                              int noiseLevel) {
    StepNoteTable table(rows.size());
    for (std::size_t bar = 0; bar < rows.size(); ++bar) {
        const auto& windows = rows[bar];
        const auto bounds = StepBoundaries(static_cast<int>(windows.size()), steps);
        StepRow& row = table[bar];
        // Filled first so that empty steps and entries past `steps` stay rests.
        row.fill(kRest);
        for (int step = 0; step < steps; ++step) {
            if (bounds[step] >= bounds[step + 1]) {
                continue;
            }
            WindowResult clearest = windows[bounds[step]];
            for (int k = bounds[step] + 1; k < bounds[step + 1]; ++k) {
                // Strictly greater, so on equal clarity the earliest window of the step decides.
                if (windows[k].clarity > clearest.clarity) {
                    clearest = windows[k];
                }
            }
            row[step] = DecideNote(clearest, noiseLevel);
        }
    }
    return table;
}

}  // namespace voxmelo
