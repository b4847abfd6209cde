#pragma once

#include <vector>

#include "export/export_source.h"

namespace voxmelo {

// One note or rest as a score shows it: a value of 1, 2, 3, 4, 6, 8, 12 or 16 sixteenths
// (dotted values among them), tied to the next piece when a note goes on.
struct ScorePiece {
    int steps = 0;
    bool rest = false;
    int key = 0;
    bool tieToNext = false;
    bool tiedFromPrevious = false;
};

struct ScoreMeasure {
    int number = 1;       // the pickup is 0
    bool pickup = false;  // shorter than a bar, before the first
    int steps = 0;
    bool wholeRest = false;  // nothing sung: one bar rest, pieces empty
    std::vector<ScorePiece> pieces;
};

// The values a note or rest of `steps` sixteenths starting at step `position` of a bar of
// stepsPerBar (12 or 16) is written with. Off the beat a piece goes to the next beat; on the
// beat it is the longest value that fits, the middle of a 4/4 bar only crossed from its first
// beat.
std::vector<int> PieceValues(int position, int steps, int stepsPerBar);

// The measures of the score: the pickup when it holds notes, then every bar of the rhythm,
// each filled with its notes and the rests between them.
std::vector<ScoreMeasure> LayOutScore(const ExportSource& source);

}  // namespace voxmelo
