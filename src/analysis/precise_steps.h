#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "analysis/precise/precise_analysis.h"
#include "musicfiles/step_grid.h"

namespace voxmelo {

class ByteSource;

// The precise step notes and the bars they sit on: the precise analysis moves the tapped bars
// by the song's common tap latency before it places the notes, and every output must use the
// bars it moved, not the taps.
struct PreciseSteps {
    StepNoteTable steps;
    std::vector<double> barStarts;  // samples of the song
};

// The notes as sung placed on the bars of the taps (samples of the song), moved as above.
PreciseSteps PlaceSungNotes(const std::vector<precise::NoteAsSung>& notes,
                            const std::vector<double>& taps, int stepsPerBar);

// What precise::PreciseStepNotes gives for the same arguments, with the bars it placed on.
PreciseSteps PlacePreciseSteps(const ByteSource& song, std::uint64_t dataOffset,
                               const std::vector<double>& taps, int stepsPerBar, int noiseLevel,
                               const std::function<void(double)>& progress = {});

}  // namespace voxmelo
