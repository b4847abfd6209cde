#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "analysis/learned/frame_features.h"
#include "analysis/learned/note_model.h"
#include "analysis/precise/precise_analysis.h"

namespace voxmelo {

class ByteSource;

namespace learned {

// The learned analysis of the 16-bit mono samples from firstByte to endByte: the precise
// analysis' pitch track (noiseLevel is the setting, 0 to 100), the note model's frame
// probabilities over it, notes decoded from them.
struct LearnedTranscription {
    TrackedSong tracked;
    std::vector<precise::NoteAsSung> notes;
};
LearnedTranscription TranscribeSong(const ByteSource& song, std::uint64_t firstByte,
                                    std::uint64_t endByte, int noiseLevel, const NoteModel& model,
                                    const std::function<void(double)>& progress = {});

// The note model shipped with the program: beside it (the build tree), or in the installed
// share folder relative to it (bin/ or libexec/voxmelo/). Throws FileError naming where it
// looked when there is none, or the file and the cause when it is damaged.
NoteModel LoadShippedNoteModel(const std::filesystem::path& programFolder);

}  // namespace learned
}  // namespace voxmelo
