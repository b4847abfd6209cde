#pragma once

#include <string>
#include <vector>

#include "notemodel/note_model.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

// What every export writes: the notes on their bars as the note model holds them, every bar of
// the rhythm (an odd last bar too, which the note text leaves out), where the bars lie in the
// song, and the singing before the first bar when there is any.
struct ExportSource {
    std::string title;
    int stepsPerBar = 16;
    // One per bar of the rhythm, in seconds of the song; the last lasts as long as the one
    // before it.
    std::vector<double> barStarts;
    // Notes on bars 0 to barStarts.size() - 1; within their bars, in time order.
    std::vector<Note> notes;
    // The pickup: the last pickupSteps steps of a bar before the first, whole beats; its notes
    // are on bar -1 at steps stepsPerBar - pickupSteps and later. 0 when nothing is sung there.
    int pickupSteps = 0;
    std::vector<Note> pickup;

    int Bars() const { return static_cast<int>(barStarts.size()); }
    int BeatsPerBar() const { return stepsPerBar / 4; }
    // The pickup's notes, then the bars' notes.
    std::vector<Note> AllNotes() const;
    // The tempo in quarter notes a minute of every bar.
    std::vector<double> BarTempos() const;
    // The median of BarTempos, rounded to a whole number: the one tempo of a score.
    int MedianTempo() const;
};

// The notes of the model as they are now (edits included) on all the bars of its rhythm.
ExportSource SourceOfModel(const NoteModel& model, std::string title);

}  // namespace voxmelo
