#pragma once

#include <string>
#include <vector>

#include "workfiles/work_paths.h"

namespace voxmelo {

struct TextNote;

// One note of the music data on the song's time line, in samples of the song.
struct PlacedNote {
    double start = 0;
    double end = 0;
    int key = 0;  // MIDI key, 60 the middle C
};

// The music data on the song's time line: the bars where the creation placed them
// (PlacedBarStarts) and every note over the steps it holds.
struct PlacedMusic {
    std::vector<double> barStarts;  // samples; a bar lasts until the next one starts
    int stepsPerBar = 16;
    std::vector<PlacedNote> notes;
};

// Places notes read from the note text on bars starting at barStarts (samples). The last bar
// lasts as long as the one before it. Throws InputError naming notesName when a note lies past
// the last bar.
PlacedMusic PlaceNotes(std::vector<double> barStarts, int stepsPerBar,
                       const std::vector<TextNote>& notes, const std::string& notesName);

// Reads count.bin, settei.bin, sta.pmt, voice1.bin, voice2.bin and the record of placed bars of
// the work folders. Throws FileError for a file that cannot be read, InputError naming the file
// when the music data is missing or does not belong to count.bin.
PlacedMusic LoadPlacedMusic(const WorkPaths& paths);

// "C4" for key 60, "F#2" for 42: the pitch class with sharps and the octave, C4 the middle C.
std::string NoteName(int key);

}  // namespace voxmelo
