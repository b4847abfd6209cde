/*
 * Turns the source's notes into score measures measured in sixteenths. LayOutScore makes an
 * optional pickup, measure 0, which starts partway into a bar, then one measure per bar. LayOutBar
 * fills the gaps between notes with rests. AddPieces splits each note or rest into notatable
 * values through PieceValues and ties the pieces of a note together.
 */
#include "export/score_layout.h"

#include <array>

namespace voxmelo {

namespace {

constexpr int kStepsPerBeat = 4;
// Longest first, so the search in PieceValues takes the longest value that fits.
constexpr std::array kValues = {16, 12, 8, 6, 4, 3, 2, 1};

// Values of a beat or less are always allowed. In 4/4, a longer value may cross the middle only
// from step 0: at step 4 a value of 8 would reach 12 past 8, so 8 and 6 are refused and 4 is
// taken.
bool Allowed(int position, int value, int stepsPerBar) {
    if (value <= kStepsPerBeat) {
        return true;
    }
    const int middle = stepsPerBar / 2;
    // 4/4 keeps its middle visible; 3/4 has none.
    const bool crossesMiddle = stepsPerBar == 16 && position < middle && position + value > middle;
    return position == 0 || !crossesMiddle;
}

// Adds a note (or a rest) from position for steps, split into values.
void AddPieces(ScoreMeasure& measure, int position, int steps, int stepsPerBar, bool rest,
               int key) {
    const std::vector<int> values = PieceValues(position, steps, stepsPerBar);
    for (std::size_t i = 0; i < values.size(); ++i) {
        measure.pieces.push_back(
            {values[i], rest, key, !rest && i + 1 < values.size(), !rest && i > 0});
    }
}

ScoreMeasure LayOutBar(int number, int firstStep, int stepsPerBar, const std::vector<Note>& notes,
                       int bar) {
    ScoreMeasure measure;
    measure.number = number;
    // A pickup starts at firstStep and holds only the rest of the bar, so its steps are fewer than
    // a full bar's.
    measure.pickup = firstStep > 0;
    measure.steps = stepsPerBar - firstStep;
    int position = firstStep;
    for (const Note& note : notes) {
        if (note.bar != bar) {
            continue;
        }
        // Silence before a note becomes rest pieces, split with the same rules as notes.
        if (note.step > position) {
            AddPieces(measure, position, note.step - position, stepsPerBar, true, 0);
        }
        AddPieces(measure, note.step, note.steps, stepsPerBar, false, note.key);
        position = note.step + note.steps;
    }
    // A full bar with no notes becomes one whole-measure rest with no pieces; anything shorter is
    // filled with rests to the barline.
    if (position == firstStep && firstStep == 0) {
        measure.wholeRest = true;
    } else if (position < stepsPerBar) {
        AddPieces(measure, position, stepsPerBar - position, stepsPerBar, true, 0);
    }
    return measure;
}

}  // namespace

std::vector<int> PieceValues(int position, int steps, int stepsPerBar) {
    std::vector<int> values;
    while (steps > 0) {
        int value = 1;
        // Off the beat, a piece runs at most to the next beat. For example, step 6 with 10 steps
        // in 4/4 takes 2 to reach step 8, then 8 from there, giving {2, 8}.
        if (position % kStepsPerBeat != 0) {
            value = std::min(steps, kStepsPerBeat - position % kStepsPerBeat);
        } else {
            for (int candidate : kValues) {
                if (candidate <= steps && position + candidate <= stepsPerBar &&
                    Allowed(position, candidate, stepsPerBar)) {
                    value = candidate;
                    break;
                }
            }
        }
        values.push_back(value);
        position += value;
        steps -= value;
    }
    return values;
}

std::vector<ScoreMeasure> LayOutScore(const ExportSource& source) {
    std::vector<ScoreMeasure> measures;
    // A pickup measure is made only when it has both a length and notes.
    if (source.pickupSteps > 0 && !source.pickup.empty()) {
        measures.push_back(LayOutBar(0, source.stepsPerBar - source.pickupSteps, source.stepsPerBar,
                                     source.pickup, -1));
    }
    for (int bar = 0; bar < source.Bars(); ++bar) {
        measures.push_back(LayOutBar(bar + 1, 0, source.stepsPerBar, source.notes, bar));
    }
    return measures;
}

}  // namespace voxmelo
