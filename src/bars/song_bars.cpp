#include "bars/song_bars.h"

#include <stdexcept>

#include "bars/bar_tracker.h"
#include "transcription/transcriber.h"

namespace voxmelo::bars {

std::vector<double> SongBarStarts(const ByteSource& song, std::uint64_t firstByte,
                                  std::uint64_t endByte, int noiseLevel, int stepsPerBar,
                                  const std::vector<double>& tapped,
                                  const std::function<void(double)>& progress) {
    if (tapped.size() == 1) {
        throw std::invalid_argument("following the bars needs at least two tapped bar starts");
    }
    const auto notes = transcription::MakeTranscriber("precise")
                           ->Transcribe(song, firstByte, endByte, noiseLevel, progress)
                           .notes;
    std::vector<double> starts = tapped.empty() ? FindBarStarts(notes, stepsPerBar)
                                                : FollowBarStarts(notes, tapped, stepsPerBar);
    // A bar cannot start before the song: its tap would be too.
    std::erase_if(starts, [](double start) { return start < 0.0; });
    return starts;
}

}  // namespace voxmelo::bars
