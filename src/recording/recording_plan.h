#pragma once

#include <string>

namespace voxmelo::recording {

// What a take is recorded to: the click's tempo and meter, the bars counted in before the song
// and the bars of the song.
struct RecordingPlan {
    double tempo = 100;  // beats a minute
    int beatsPerBar = 4;
    int countInBars = 1;
    int bars = 8;
    bool click = true;  // heard while recording; the bars are the click's either way
};

inline constexpr double kSlowestTempo = 40;
inline constexpr double kFastestTempo = 200;
inline constexpr int kMostCountInBars = 2;
// count.bin holds 95 taps; a take is at most as long as creation can use.
inline constexpr int kMostBars = 95;

// Why the plan cannot be recorded, in one line; empty when it can.
std::string PlanFault(const RecordingPlan& plan);

// The meter of a bar of stepsPerBar steps (12: 3/4, 16: 4/4) and back.
int BeatsPerBarOfSteps(int stepsPerBar);
int StepsPerBarOfBeats(int beatsPerBar);

}  // namespace voxmelo::recording
