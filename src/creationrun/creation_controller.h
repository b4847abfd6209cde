#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "analysis/create_music.h"
#include "musicfiles/click_sound.h"
#include "musicfiles/count_file.h"
#include "rhythm/tap_recorder.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

// What a creation or a thinning came to, for a front end to put into words.
struct CreationStatus {
    enum class Outcome {
        kCreated,           // the music data was written from the taps
        kThinned,           // every other tap was kept and the music data written from them
        kTooFewTapsToThin,  // nothing changed: thinning needs eight taps
        kRoundTooShort      // nothing changed: a round of taps needs four before a creation
    };
    Outcome outcome = Outcome::kCreated;
    int bars = 0;           // bars written
    int barsWithNotes = 0;  // of them, those the note text holds (complete pairs)
    int tapsKept = 0;       // taps left after a thinning
    int tapsBefore = 0;     // taps the table held when a thinning or a creation was refused
};

// The song a creation reads: the file shown and where the display found its samples.
struct SongOnDisplay {
    std::string path;
    std::uint32_t dataOffset = 0;
};

// "Create a music data" and "Delete rhythm": makes the music data of a work folder from the
// taps of a recorder, under the folder's lock, and hands the saved table back to the recorder.
class CreationController {
  public:
    CreationController(WorkPaths paths, TapRecorder& taps)
        : paths_(std::move(paths)), taps_(taps) {}

    // Reads the click sound that every creation mixes in. Throws FileError naming the file.
    void LoadClickSound();
    // The analysis the next creation uses.
    void SetAnalysis(Analysis analysis) { analysis_ = analysis; }
    Analysis GetAnalysis() const { return analysis_; }
    // Whether a creation moves the taps of a new round onto where the bars start in the
    // singing; off, the taps are stored as tapped.
    void SetSnapTaps(bool snap) { snapTaps_ = snap; }
    bool SnapsTaps() const { return snapTaps_; }
    // Whether the next creation transcribes the song to snap the taps (it takes a while).
    bool WillSnap() const { return snapTaps_ && taps_.ForCreation().capturing; }

    // Writes the music data from the recorder's taps; a round of fewer than four taps writes
    // nothing. Throws InputError or FileError naming the
    // file; a failure changes no file and leaves the recorder as it was.
    CreationStatus Create(const SongOnDisplay& song, const CreationSettings& settings,
                          CreationObserver& observer);
    // Keeps every other tap and creates from them; with fewer than eight taps nothing changes.
    // A thinning whose creation fails keeps every tap, so that trying again thins once.
    CreationStatus Thin(const SongOnDisplay& song, const CreationSettings& settings,
                        CreationObserver& observer);

    // What the last creation decided; nothing before one succeeded.
    const std::optional<CreationResult>& LastCreation() const { return last_; }

  private:
    CreationStatus CreateFrom(const TapsForCreation& taps, const SongOnDisplay& song,
                              const CreationSettings& settings, CreationObserver& observer);

    const WorkPaths paths_;
    TapRecorder& taps_;
    ClickSample click_{};
    Analysis analysis_ = Analysis::kClassic;
    bool snapTaps_ = false;
    std::optional<CreationResult> last_;
};

}  // namespace voxmelo
