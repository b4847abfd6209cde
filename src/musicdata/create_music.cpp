/*
 * Creates the music data for a song. It checks that the song has a mix that fits a WAV file and
 * that the tap table holds at least two taps. It then writes the practice mix on its own thread
 * while the windowed or precise analysis runs on the caller's. After joining, a mix failure is
 * rethrown before any analysis failure. The beat table, notes and octave files are written only
 * after both finish. Progress is weighted: one tenth for the mix, the rest for the analysis.
 */
#include "musicdata/create_music.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <span>
#include <thread>

#include "musicdata/beat_grid.h"
#include "musicdata/click_track.h"
#include "musicdata/note_text.h"
#include "musicdata/precise/precise_analysis.h"
#include "musicdata/step_notes.h"
#include "workfiles/atomic_file.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"

namespace voxmelo {

namespace {

// Shares of the run, for progress: the mix is quick, the analysis is most of the work.
constexpr double kMixShare = 0.1;

// 0 and 1 are kept as read; any other byte becomes -1.
int OptionAsRead(std::uint8_t byte) {
    return byte <= 1 ? byte : -1;
}

}  // namespace

// Makes the tap times relative to entry 0. start is read first, so entry 0 can become 0 too; later
// zero entries stay zero so they still mark unused taps. For example, 5000 and 5600 become 0 and
// 600.
void RebaseBeatTable(BeatTable& beats, int tapCount) {
    const std::int64_t start = beats[0];
    const int count = std::clamp(tapCount, 0, kBeatEntries);
    for (int i = 0; i < count; ++i) {
        if (i == 0 || beats[i] != 0) {
            beats[i] = static_cast<std::int32_t>(beats[i] - start);
        }
    }
}

CreationSettings SettingsAsControlsGiveThem(const SettingsBytes& settings) {
    CreationSettings out;
    // Both controls are capped at 100, and a byte above that reads as 100.
    out.clickTiming = std::min<int>(settings[0], 100);
    out.noiseLevel = std::min<int>(settings[1], 100);
    out.octaveMode = OptionAsRead(settings[3]);
    out.samplingTime = OptionAsRead(settings[4]);
    return out;
}

void WriteMusicFiles(const WorkPaths& paths, const BeatTable& beats, const BarAnalysis& analysis,
                     const CreationSettings& settings, CreationResult& result) {
    result.chosenPass = analysis.chosenPass;
    result.passTotals = analysis.passTotals;
    result.stepsPerBar = StepsPerBar(LoadMeterByte(paths.meterPath));
    WriteStepNoteFiles(paths, beats,
                       DecideStepNotes(analysis.rows, result.stepsPerBar, settings.noiseLevel),
                       result);
}

void WriteStepNoteFiles(const WorkPaths& paths, const BeatTable& beats, const StepNoteTable& steps,
                        CreationResult& result) {
    // The text is cut to bars × bytes per bar before writing, so only the analysed bars reach the
    // files.
    const NoteText text =
        WriteNoteText(steps, result.stepsPerBar, result.bars, result.directOctave);

    // The beat table is saved as used, which after capture means rebased.
    SaveBeatTable(paths.beatPath, beats);
    const std::size_t bars = result.bars;
    WriteFileAtomically(paths.notesPath, std::span(text.text).first(bars * kNoteTextBytesPerBar));
    WriteFileAtomically(paths.octavePath, std::span(text.octaves).first(bars * kOctaveBytesPerBar));
}

CreationResult CreateMusicData(const CreationRequest& request, CreationObserver& observer) {
    const WorkPaths& paths = *request.paths;
    BeatTable& beats = *request.beats;
    CreationResult result;
    result.directOctave = request.settings.octaveMode != 0;
    // 4410 samples are 100 ms at 44.1 samples per ms, and 2205 are 50 ms.
    result.windowSamples = request.settings.samplingTime != 0 ? 4410 : 2205;

    if (request.capturing) {
        RebaseBeatTable(beats, request.tapCount);
    }

    const FileByteSource song(request.songPath);
    const SampleData songData = LocateSampleData(song);
    // Called only for its check, which throws before the mix thread starts or any file is written.
    MixDataBytes(song, songData);
    if (beats[1] == 0 || beats[2] == 0) {
        throw InputError(paths.beatPath, "holds fewer than two taps; tap the bars first");
    }

    // The mix and the analysis read the song independently: the mix is written on a thread of
    // its own while the windows are analysed, and it is in place before any later file.
    observer.MixStarted();
    // Written by the mix thread and read inside the analysis progress callback, hence atomic.
    std::atomic<double> mixDone{0.0};
    std::exception_ptr mixFailure;
    // The lambda captures locals by reference; the join below keeps them alive until the writer
    // ends.
    std::jthread mixWriter([&] {
        try {
            AtomicFileWriter mix(paths.mixPath);
            const ClickTrackInput input{&beats, request.settings.clickTiming, request.click, 0};
            WriteClickTrack(song, songData, input, mix, [&](double done) { mixDone = done; });
            // The mix is committed only after all of it is written.
            mix.Commit(AtomicFileWriter::Flush::kNone);
        } catch (...) {
            mixFailure = std::current_exception();
        }
    });

    const auto taps = ComputeTapPositions(beats, request.settings.clickTiming);
    const auto plan = PlanWindows(taps, result.windowSamples);
    std::vector<std::array<PitchEstimate, 2>> estimates;
    StepNoteTable preciseSteps;
    std::exception_ptr analysisFailure;
    const auto progress = [&](double done) {
        // For example, a half-written mix and half-done analysis report 0.1 × 0.5 + 0.9 × 0.5 =
        // 0.5.
        observer.Progress(kMixShare * mixDone + (1.0 - kMixShare) * done);
    };
    try {
        if (request.analysis == Analysis::kPrecise) {
            // The precise analysis needs the steps per bar before it runs; the windowed path sets
            // them later in WriteMusicFiles.
            result.stepsPerBar = StepsPerBar(LoadMeterByte(paths.meterPath));
            preciseSteps =
                precise::PreciseStepNotes(song, request.songDataOffset, taps, result.stepsPerBar,
                                          request.settings.noiseLevel, progress);
        } else {
            estimates = EstimateWindows(song, request.songDataOffset, result.windowSamples, plan,
                                        request.threads, progress);
        }
    } catch (...) {
        analysisFailure = std::current_exception();
    }
    // Joins before rethrowing either failure, so the mix thread never outlives the locals it uses.
    mixWriter.join();
    if (mixFailure) {
        std::rethrow_exception(mixFailure);
    }
    observer.MixFinished();
    if (analysisFailure) {
        std::rethrow_exception(analysisFailure);
    }

    // One bar per tap; the last bar's length repeats the gap before it.
    result.bars = static_cast<int>(taps.size());
    if (request.analysis == Analysis::kPrecise) {
        WriteStepNoteFiles(paths, beats, preciseSteps, result);
    } else {
        WriteMusicFiles(paths, beats, ChoosePass(plan, estimates, result.bars), request.settings,
                        result);
    }
    observer.Progress(1.0);
    return result;
}

}  // namespace voxmelo
