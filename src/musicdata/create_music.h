#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "musicdata/beat_grid.h"
#include "musicdata/step_notes.h"
#include "workfiles/work_files.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

// Turns the first tapCount entries of a captured table into milliseconds since the capture
// started (entry 0 becomes 0). Entries that hold 0 stay 0, so the end of the list stays where
// thinning put it.
void RebaseBeatTable(BeatTable& beats, int tapCount);

// The settings as the dialog's controls give them back.
struct CreationSettings {
    int octaveMode = -1;    // 0 "From Melody"; anything else "Direct"
    int samplingTime = -1;  // 0 "0.05 sec"; anything else 0.1 s
    int clickTiming = 0;    // 0 to 100
    int noiseLevel = 0;     // 0 to 100
};

// Settings bytes read back the way the controls would: the scroll positions limited to 0 to
// 100, an option byte other than 0 or 1 read as -1 (no button selected).
CreationSettings SettingsAsControlsGiveThem(const SettingsBytes& settings);

// Classic: the fixed probes, file for file as always. Precise: the voice pitch tracker and
// note segmentation, placed on the same bar grid and written into the same files.
enum class Analysis { kClassic, kPrecise };

struct CreationRequest {
    const WorkPaths* paths = nullptr;
    std::string songPath;              // the file the dialog plays and shows
    std::uint32_t songDataOffset = 0;  // where the display found the sample data
    BeatTable* beats = nullptr;        // rebased in place when capturing, then saved
    bool capturing = false;
    int tapCount = 0;
    const ClickSample* click = nullptr;
    CreationSettings settings;
    int threads = 0;  // 0: one per core
    Analysis analysis = Analysis::kClassic;
};

struct CreationResult {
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
    // The mix is complete and in place, even if a later stage fails.
    virtual void MixFinished() {}
    // Share of the whole run done, 0 to 1.
    virtual void Progress(double /*fraction*/) {}
};

// The end of a creation, once the windows are analysed: reads the meter file, decides the step
// notes and writes count.bin, voice1.bin and voice2.bin. Fills in the rest of result.
void WriteMusicFiles(const WorkPaths& paths, const BeatTable& beats, const BarAnalysis& analysis,
                     const CreationSettings& settings, CreationResult& result);

// The same end for step notes decided elsewhere: writes count.bin, voice1.bin and voice2.bin
// from the table; result.bars and result.stepsPerBar must be set.
void WriteStepNoteFiles(const WorkPaths& paths, const BeatTable& beats, const StepNoteTable& steps,
                        CreationResult& result);

// Writes s_wave3.wav, count.bin, voice1.bin and voice2.bin from the song and the beat table.
// Each file is replaced only when complete. A song without sample data, a mix too large for a
// WAV header or fewer than two taps throw InputError before anything is written; file errors
// throw FileError, leaving the files not yet written as they were.
CreationResult CreateMusicData(const CreationRequest& request, CreationObserver& observer);

}  // namespace voxmelo
