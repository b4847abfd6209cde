#pragma once

#include <vector>

#include "musicdata/learned/frame_features.h"
#include "musicdata/learned/note_model.h"
#include "musicdata/learned/note_network.h"
#include "musicdata/precise/precise_analysis.h"

namespace voxmelo::learned {

// Notes from the frame probabilities: a note begins at each onset peak (the likeliest frame
// within peakRadius either side, above the onset threshold) and ends at the next onset peak,
// an offset peak, or where the voice stops; its pitch is the median of the tracker's pitch
// over its sung frames (moved by the model's pitch offset), named by the semitone the singer's
// tuning gives it.
std::vector<precise::NoteAsSung> DecodeNotes(const std::vector<FrameProbabilities>& frames,
                                             const TrackedSong& song,
                                             const DecoderSettings& settings);

}  // namespace voxmelo::learned
