#include "analysis/create_music.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <span>
#include <thread>
#include <utility>

#include "analysis/beat_grid.h"
#include "analysis/click_track.h"
#include "analysis/music_timing.h"
#include "analysis/parallel_batches.h"
#include "analysis/placed_bars.h"
#include "analysis/precise_steps.h"
#include "analysis/step_notes.h"
#include "creationundo/creation_undo.h"
#include "musicfiles/meter_file.h"
#include "musicfiles/note_text.h"
#include "workfiles/atomic_file.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/sample_data.h"

namespace voxmelo {

namespace {

// Shares of the run, for progress: the mix is quick, the analysis is most of the work.
constexpr double kMixShare = 0.1;

constexpr std::pair<Analysis, std::string_view> kAnalysisNames[] = {
    {Analysis::kClassic, "classic"},
    {Analysis::kPrecise, "precise"},
    {Analysis::kLearned, "learned"}};

}  // namespace

std::string_view AnalysisName(Analysis analysis) {
    for (const auto& [each, name] : kAnalysisNames) {
        if (each == analysis) {
            return name;
        }
    }
    return {};
}

std::optional<Analysis> AnalysisNamed(std::string_view name) {
    for (const auto& [analysis, each] : kAnalysisNames) {
        if (each == name) {
            return analysis;
        }
    }
    return std::nullopt;
}

void RebaseBeatTable(BeatTable& beats, int tapCount) {
    const std::int64_t start = beats[0];
    const int count = std::clamp(tapCount, 0, kBeatEntries);
    for (int i = 0; i < count; ++i) {
        if (i == 0 || beats[i] != 0) {
            beats[i] = static_cast<std::int32_t>(beats[i] - start);
        }
    }
}

CreationRequest RequestForWorkFolder(const WorkPaths& paths, std::uint32_t songDataOffset) {
    CreationRequest request;
    request.paths = paths;
    request.songPath = paths.songPath;
    request.songDataOffset = songDataOffset;
    request.beats = LoadBeatTable(paths.beatPath);
    request.click = LoadClickSample(paths.clickPath);
    request.settings = SettingsAsControlsGiveThem(LoadSettings(paths.settingsPath));
    return request;
}

MusicFileBytes ClassicMusicFiles(const BeatTable& beats, const BarAnalysis& analysis,
                                 const CreationSettings& settings, CreationResult& result) {
    result.chosenPass = analysis.chosenPass;
    result.passTotals = analysis.passTotals;
    return StepNoteFiles(
        beats, DecideStepNotes(analysis.rows, result.stepsPerBar, settings.noiseLevel), result);
}

MusicFileBytes StepNoteFiles(const BeatTable& beats, const StepNoteTable& steps,
                             const CreationResult& result) {
    const NoteText text =
        WriteNoteText(steps, result.stepsPerBar, result.bars, result.directOctave);
    const std::size_t bars = result.bars;
    MusicFileBytes files;
    files.beats = BeatTableToBytes(beats);
    files.notes.assign(text.text.begin(), text.text.begin() + bars * kNoteTextBytesPerBar);
    files.octaves.assign(text.octaves.begin(), text.octaves.begin() + bars * kOctaveBytesPerBar);
    return files;
}

namespace {

// The outputs of a creation, each on its temporary file from the start: an output that cannot
// be replaced is refused before any work is done.
struct MusicFileWriters {
    explicit MusicFileWriters(const WorkPaths& paths)
        : notes(paths.notesPath), octaves(paths.octavePath), beats(paths.beatPath) {}

    void Write(const MusicFileBytes& files) {
        notes.Write(files.notes);
        octaves.Write(files.octaves);
        beats.Write(files.beats);
    }

    AtomicFileWriter notes;
    AtomicFileWriter octaves;
    AtomicFileWriter beats;
};

}  // namespace

void WriteMusicFiles(const WorkPaths& paths, const MusicFileBytes& files) {
    MusicFileWriters writers(paths);
    writers.Write(files);
    const FileCommit commits[] = {{writers.notes}, {writers.octaves}, {writers.beats}};
    CommitTogether(commits);
}

CreationResult CreateMusicData(const CreationRequest& request, CreationObserver& observer) {
    const WorkPaths& paths = request.paths;
    CreationResult result;
    result.beats = request.beats;
    const BeatTable& beats = result.beats;
    result.directOctave = request.settings.octaveMode != 0;
    result.windowSamples =
        request.settings.samplingTime != 0 ? kLongWindowSamples : kShortWindowSamples;
    if (request.capturing) {
        RebaseBeatTable(result.beats, request.tapCount);
    }

    // Every input is read and checked before the first write.
    const FileByteSource song(request.songPath);
    const SampleData songData = LocateSampleData(song);
    MixDataBytes(song, songData);
    if (beats[1] == 0 || beats[2] == 0) {
        throw InputError(paths.beatPath, "holds fewer than two taps; tap the bars first");
    }
    result.stepsPerBar = StepsPerBar(LoadMeterByte(paths.meterPath));
    AtomicFileWriter mix(paths.mixPath);
    MusicFileWriters writers(paths);
    AtomicFileWriter placedBars(paths.placedBarsPath);
    for (const AtomicFileWriter* writer :
         {&mix, &writers.notes, &writers.octaves, &writers.beats, &placedBars}) {
        writer->RefuseToReplace(song);
    }
    // A link between two work files would let one output overwrite an input read before, or
    // another output: the set would not be whole.
    const std::pair<const AtomicFileWriter*, const std::string*> outputs[] = {
        {&mix, &paths.mixPath},
        {&writers.notes, &paths.notesPath},
        {&writers.octaves, &paths.octavePath},
        {&writers.beats, &paths.beatPath},
        {&placedBars, &paths.placedBarsPath}};
    for (const auto& [writer, own] : outputs) {
        for (const std::string* other :
             {&paths.songPath, &paths.clickPath, &paths.settingsPath, &paths.meterPath,
              &paths.mixPath, &paths.notesPath, &paths.octavePath, &paths.beatPath,
              &paths.placedBarsPath}) {
            if (other != own) {
                writer->RefuseToReplace(*other);
            }
        }
    }

    // The mix and the analysis read the song independently: the mix is written on a thread of
    // its own while the windows are analysed.
    observer.MixStarted();
    std::atomic<double> mixDone{0.0};
    std::exception_ptr mixFailure;
    std::jthread mixWriter([&] {
        try {
            const ClickTrackInput input{&beats, request.settings.clickTiming, &request.click, 0};
            WriteClickTrack(song, songData, input, mix, [&](double done) { mixDone = done; });
        } catch (...) {
            mixFailure = std::current_exception();
        }
    });

    const auto taps = ComputeTapPositions(beats, request.settings.clickTiming);
    const auto plan = PlanWindows(taps, result.windowSamples);
    std::vector<std::array<PitchEstimate, 2>> estimates;
    PreciseSteps preciseSteps;
    std::exception_ptr analysisFailure;
    const auto progress = [&](double done) {
        observer.Progress(kMixShare * mixDone + (1.0 - kMixShare) * done);
    };
    try {
        if (request.analysis != Analysis::kClassic) {
            preciseSteps =
                request.sungNotes
                    ? PlaceSungNotes(*request.sungNotes, taps, result.stepsPerBar)
                    : PlacePreciseSteps(song, request.songDataOffset, taps, result.stepsPerBar,
                                        request.settings.noiseLevel, progress);
        } else {
            // The mix writer keeps a core busy: by default the analysis takes the others.
            const int threads =
                request.threads > 0 ? request.threads : std::max(1, AvailableCores() - 1);
            estimates = EstimateWindows(song, request.songDataOffset, result.windowSamples, plan,
                                        threads, progress);
        }
    } catch (...) {
        analysisFailure = std::current_exception();
    }
    mixWriter.join();
    if (mixFailure) {
        std::rethrow_exception(mixFailure);
    }
    if (analysisFailure) {
        std::rethrow_exception(analysisFailure);
    }

    result.bars = static_cast<int>(taps.size());
    const bool precise = request.analysis != Analysis::kClassic;
    const MusicFileBytes files =
        precise ? StepNoteFiles(beats, preciseSteps.steps, result)
                : ClassicMusicFiles(beats, ChoosePass(plan, estimates, result.bars),
                                    request.settings, result);
    writers.Write(files);
    placedBars.Write(PlacedBarsRecord(
        beats, files.notes,
        precise ? preciseSteps.barStarts : ClassicBarStarts(beats, request.settings.clickTiming)));
    // The mix is not flushed: it is made again from the song at will, and flushing tens of
    // megabytes costs more than the rest of the creation. count.bin goes last, so that a run
    // cut off between the swaps leaves the previous rhythm to start again from; a record of
    // placed bars swapped without its voice1.bin names other bytes and is passed over.
    const FileCommit commits[] = {{mix, AtomicFileWriter::Flush::kNone},
                                  {writers.notes},
                                  {writers.octaves},
                                  {placedBars},
                                  {writers.beats}};
    // The set replaced is kept for an undo, given back when the swaps fail.
    CreationSetKeeper keeper(paths);
    keeper.Install();
    CommitTogether(commits);
    keeper.Commit();
    observer.MixFinished();
    observer.Progress(1.0);
    return result;
}

}  // namespace voxmelo
