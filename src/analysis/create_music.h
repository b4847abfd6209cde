#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/beat_grid.h"
#include "analysis/precise/precise_analysis.h"
#include "analysis/step_notes.h"
#include "musicfiles/click_sound.h"
#include "musicfiles/count_file.h"
#include "musicfiles/settings_file.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

// Turns the first tapCount entries of a captured table into milliseconds since the capture
// started (entry 0 becomes 0). Entries that hold 0 stay 0, so the end of the list stays where
// thinning put it.
void RebaseBeatTable(BeatTable& beats, int tapCount);

// Classic: the fixed probes, file for file as always. Precise: the voice pitch tracker and
// note segmentation, placed on the same bar grid and written into the same files. Learned: the
// notes of the note model trained on real singing, placed as the precise ones are.
enum class Analysis { kClassic, kPrecise, kLearned };

// The analysis' name, as the transcription seam and `--analysis` call it; and back (nullopt
// for a name that is none).
std::string_view AnalysisName(Analysis analysis);
std::optional<Analysis> AnalysisNamed(std::string_view name);

// Everything a creation goes by besides the song and the meter file, which it reads itself.
struct CreationRequest {
    WorkPaths paths;
    std::string songPath;              // the file the dialog plays and shows
    std::uint32_t songDataOffset = 0;  // where the display found the sample data
    BeatTable beats{};                 // as tapped or loaded
    bool capturing = false;            // beats are a fresh capture, rebased before use
    int tapCount = 0;
    ClickSample click{};
    CreationSettings settings;
    int threads = 0;  // 0: one per core
    Analysis analysis = Analysis::kClassic;
    // The notes as sung (seconds from the song's first sample) that a creation other than the
    // classic one places on the bars: the song's transcription by the analysis chosen. Without
    // them it transcribes the song with the precise analysis, to a second past the last bar.
    std::optional<std::vector<precise::NoteAsSung>> sungNotes;
};

// A request for the work folder as it lies on disk: the taps of count.bin, the click sound and
// settei.bin as the controls give them back; one thread per core, classic analysis. Throws
// FileError naming the file it cannot read.
CreationRequest RequestForWorkFolder(const WorkPaths& paths, std::uint32_t songDataOffset);

struct CreationResult {
    BeatTable beats{};  // as saved in count.bin: rebased when the request was a capture
    bool directOctave = false;
    int windowSamples = 0;
    int bars = 0;
    int stepsPerBar = 0;
    int chosenPass = 0;
    std::array<std::int32_t, 2> passTotals{};
};

// What a front end hears of a running creation; every call comes from the calling thread.
class CreationObserver {
  public:
    virtual ~CreationObserver() = default;
    // The mix is about to be written (the dialog shows the wait cursor).
    virtual void MixStarted() {}
    // The mix is in place with the other files; a failed creation never gets here.
    virtual void MixFinished() {}
    // Share of the whole run done, 0 to 1.
    virtual void Progress(double /*fraction*/) {}
};

// count.bin, voice1.bin and voice2.bin of a creation, as bytes.
struct MusicFileBytes {
    std::array<std::uint8_t, 4 * kBeatEntries> beats{};
    std::vector<std::uint8_t> notes;
    std::vector<std::uint8_t> octaves;
};

// The end of a classic creation, once the windows are analysed: decides the step notes and
// gives the three files. result.bars and result.stepsPerBar must be set; fills in the chosen
// pass and its totals.
MusicFileBytes ClassicMusicFiles(const BeatTable& beats, const BarAnalysis& analysis,
                                 const CreationSettings& settings, CreationResult& result);

// The same files for step notes decided elsewhere; result.bars and result.stepsPerBar must be
// set.
MusicFileBytes StepNoteFiles(const BeatTable& beats, const StepNoteTable& steps,
                             const CreationResult& result);

// Replaces the three files together, count.bin last: a failure leaves all three as they were.
void WriteMusicFiles(const WorkPaths& paths, const MusicFileBytes& files);

// Writes s_wave3.wav, count.bin, voice1.bin and voice2.bin from the song and the beat table,
// all or nothing: every input is read and checked before the first write (a song without
// sample data, a mix too large for a WAV header, fewer than two taps, a missing meter file,
// an output that is no regular file or is the song), every output goes to a temporary file,
// and only then are they swapped in, count.bin last. Any failure leaves every file as it was,
// as far as the file system allows. Throws InputError or FileError naming the file.
CreationResult CreateMusicData(const CreationRequest& request, CreationObserver& observer);

}  // namespace voxmelo
