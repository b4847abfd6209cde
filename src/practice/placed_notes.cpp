/*
 * Turns notes given as bar and step numbers into spans in song samples, using the start of each
 * bar. PlaceNotes splits each bar evenly into steps and gives the last bar, which has no next
 * start, the length of the bar before it. LoadPlacedMusic reads the meter to get the steps per
 * bar, then the note text and the placed bar starts, and passes them all to PlaceNotes. NoteName
 * writes a key number as a pitch class and an octave.
 */
#include "practice/placed_notes.h"

#include "analysis/placed_bars.h"
#include "analysis/step_notes.h"
#include "musicfiles/meter_file.h"
#include "musicfiles/note_text.h"
#include "musicfiles/note_text_reader.h"
#include "workfiles/file_error.h"

namespace voxmelo {

PlacedMusic PlaceNotes(std::vector<double> barStarts, int stepsPerBar,
                       const std::vector<TextNote>& notes, const std::string& notesName) {
    PlacedMusic music;
    music.stepsPerBar = stepsPerBar;
    music.barStarts = std::move(barStarts);
    const auto bars = static_cast<int>(music.barStarts.size());
    // End of a bar. For starts {0, 1000, 2100}, bar 0 ends at 1000 and the last bar ends at 2100 +
    // 1100 = 3200. With a single bar, `before` is 0, so every step of that bar has zero length.
    auto barEnd = [&](int bar) {
        if (bar + 1 < bars) {
            return music.barStarts[bar + 1];
        }
        const double before = bar > 0 ? music.barStarts[bar] - music.barStarts[bar - 1] : 0;
        return music.barStarts[bar] + before;
    };
    for (const TextNote& note : notes) {
        // Only the upper bound is checked. `note.bar + 1` gives the message a bar count that
        // starts at 1.
        if (note.bar >= bars) {
            throw InputError(notesName, "has notes in bar " + std::to_string(note.bar + 1) +
                                            ", but count.bin has taps for " + std::to_string(bars) +
                                            " bars; create again");
        }
        const double start = music.barStarts[note.bar];
        // Example: a bar from 1000 to 2100 with 16 steps has a step of 68.75 samples, so a note at
        // step 4 lasting 2 steps spans 1275 to 1412.5.
        const double step = (barEnd(note.bar) - start) / stepsPerBar;
        music.notes.push_back(
            {start + note.step * step, start + (note.step + note.steps) * step, note.key});
    }
    return music;
}

PlacedMusic LoadPlacedMusic(const WorkPaths& paths) {
    const int stepsPerBar = StepsPerBar(LoadMeterByte(paths.meterPath));
    const auto music = LoadNoteText(paths, stepsPerBar);
    if (!music) {
        throw InputError(paths.notesPath, "holds no music data yet; create it first");
    }
    return PlaceNotes(LoadPlacedBarStarts(paths).barStarts, stepsPerBar, music->notes,
                      paths.notesPath);
}

std::string NoteName(int key) {
    static const char* const kNames[] = {"C",  "C#", "D",  "D#", "E",  "F",
                                         "F#", "G",  "G#", "A",  "A#", "B"};
    // The second modulo keeps the class in 0..11 for negative keys. Key -1 gives class 11 (B) and
    // octave (-1 - 11) / 12 - 1 = -2, and key 60 gives C4.
    const int pitchClass = ((key % 12) + 12) % 12;
    const int octave = (key - pitchClass) / 12 - 1;
    return std::string(kNames[pitchClass]) + std::to_string(octave);
}

}  // namespace voxmelo
