#pragma once

#include <functional>
#include <vector>

#include "musicdata/precise/pitch_candidates.h"

namespace voxmelo::precise {

class VoiceSignal;

// The candidates of every frame of the signal, read as it streams; frame i stands for
// analysis sample kHopSamples * i. progress, when given, receives the share read.
std::vector<PitchFrame> FindPitchFrames(VoiceSignal& signal,
                                        const std::function<void(double)>& progress = {});

}  // namespace voxmelo::precise
