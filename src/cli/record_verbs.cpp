/*
 * Runs the record and latency verbs against a PulseDuplex device. Record first deals with a take
 * that an earlier run left in the spool folder. It then checks the arguments and asks before
 * replacing music data. Next it takes the work folder lock and records through RecordTake into a
 * TakeSpool, while ProgressShown feeds a ProgressLine, and finally it saves the spool as the song.
 * Latency measures a round trip and stores it in QSettings, where record reads the unreported part
 * back. Both verbs use the interrupted flag: the SIGINT handler that InterruptStops installs sets
 * it, and both verbs pass it to the recording or measuring code.
 */
#include "cli/record_verbs.h"

#include <signal.h>
#include <unistd.h>

#include <QSettings>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include "cli/error_report.h"
#include "cli/progress_line.h"
#include "musicfiles/meter_file.h"
#include "recording/pulse/pulse_duplex.h"
#include "recording/round_trip.h"
#include "recording/take_recorder.h"
#include "recording/take_saving.h"
#include "recording/take_spool.h"
#include "workfiles/song_rate.h"
#include "workfiles/work_folder_lock.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

namespace {

using namespace recording;

// Set from the signal handler and handed to RecordTake and MeasureRoundTrip.
std::atomic<bool> interrupted{false};
// A signal handler may only touch lock-free atomics, so the build fails if this atomic would need
// a lock.
static_assert(std::atomic<bool>::is_always_lock_free);

// Ctrl+C ends the take, not the program: what was recorded is still saved.
class InterruptStops {
  public:
    InterruptStops() {
        // The flags stay zero and the mask empty; the old action is saved so that the destructor
        // can put it back.
        struct sigaction action {};
        action.sa_handler = [](int) { interrupted = true; };
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &previous_);
    }
    ~InterruptStops() { ::sigaction(SIGINT, &previous_, nullptr); }
    InterruptStops(const InterruptStops&) = delete;
    InterruptStops& operator=(const InterruptStops&) = delete;

  private:
    struct sigaction previous_ {};
};

// Gives minutes plus seconds to a tenth. For example, 65.5 s gives 1:05.5, because %04.1f pads the
// seconds to four characters.
std::string Clock(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%04.1f", int(seconds) / 60, std::fmod(seconds, 60.0));
    return text;
}

// Turns per-block take progress into a status line. Peak level and clipping are gathered over
// every block but shown only on every tenth block and then reset, so a short loud block between
// updates still shows.
class ProgressShown final : public TakeObserver {
  public:
    ProgressShown(ProgressLine& line, int bars) : line_(line), bars_(bars) {}
    void OnBlock(std::span<const float>, const TakeProgress& progress) override {
        peak_ = std::max(peak_, progress.level.peakDb);
        clipped_ = clipped_ || progress.level.clipped;
        if (++blocks_ % 10 != 0) {
            return;
        }
        // A bar of 0 or below is the count-in. The bar is capped at bars_, so bar 9 of an 8-bar
        // take shows as bar 8/8.
        const std::string bar = progress.bar <= 0
                                    ? std::string("count-in")
                                    : "bar " + std::to_string(std::min(progress.bar, bars_)) + "/" +
                                          std::to_string(bars_);
        char level[48];
        std::snprintf(level, sizeof level, "level %4.0f dB%s", peak_, clipped_ ? " CLIPPING" : "");
        line_.Update(Clock(progress.seconds) + "  " + bar + "  " + level);
        // Reset to the floor value so that the next ten blocks report their own peak.
        peak_ = -120;
        clipped_ = false;
    }

  private:
    ProgressLine& line_;
    int bars_;
    int blocks_ = 0;
    double peak_ = -120;
    bool clipped_ = false;
};

bool UserAgrees(const std::string& question) {
    std::fprintf(stderr, "%s [y/N] ", question.c_str());
    std::string answer;
    std::getline(std::cin, answer);
    // Only these three answers agree. An empty line, end of input or anything else counts as no,
    // which matches the [y/N] default.
    return answer == "y" || answer == "Y" || answer == "yes";
}

void TellSaved(const WorkPaths& paths, const SavedTake& saved, bool quiet) {
    // Notices are printed even when quiet; only the summary is left out.
    for (const std::string& notice : saved.song.notices) {
        std::fprintf(stderr, "%s\n", notice.c_str());
    }
    if (!quiet) {
        // The seconds are frames divided by kSongRate, and saved.taps is reported as the number of
        // bars stored.
        std::fprintf(stderr, "%s: %.2f s at 44.1 kHz, 16-bit mono; %d bars stored in %s%s\n",
                     paths.songPath.c_str(), double(saved.song.frames) / kSongRate, saved.taps,
                     paths.beatPath.c_str(),
                     saved.meterChanged ? " (sta.pmt now holds the take's meter)" : "");
    }
    // A non-empty keptFolder holds the replaced files, and HowToRestore's lines say how to get
    // them back.
    if (!saved.keptFolder.empty()) {
        for (const std::string& line : HowToRestore(paths, saved.keptFolder)) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    }
}

// Returns 0.0 when the key was never set, for example before the latency verb has ever run.
double SettingSeconds(const char* key) {
    return QSettings("Voxmelo", "voxmelo").value(key, 0.0).toDouble();
}

}  // namespace

int RunRecord(const CliOptions& options) {
    return ReportingErrors([&]() -> int {
        const WorkPaths paths = BuildWorkPaths(options.root);
        // Looked up before anything else, so a take left by an earlier run blocks every new
        // recording, even one with missing arguments.
        const std::optional<SpooledTake> left = FindSpooledTake(paths);
        if (options.recover) {
            if (!left) {
                std::fprintf(stderr, "%s holds no take left by an earlier recording\n",
                             TakeSpoolFolder(paths).c_str());
                return 1;
            }
            // Recovering needs no device and no plan: the spool alone is saved under the exclusive
            // lock.
            const WorkFolderLock lock(paths);
            TellSaved(paths, SaveSpooledTake(paths, lock), options.quiet);
            return 0;
        }
        if (left) {
            std::fprintf(stderr,
                         "%s holds %.1f s that an earlier recording did not save: voxmelo-cli "
                         "record --recover makes it the song; remove the folder to drop it\n",
                         TakeSpoolFolder(paths).c_str(), double(left->frames) / left->rate);
            return 1;
        }
        // A missing tempo or bar count is a usage error with exit 2, unlike the state errors
        // above, which exit 1.
        if (options.tempo == 0 || options.bars == 0) {
            std::fprintf(stderr, "voxmelo-cli: record needs --tempo BPM and --bars N\n");
            return 2;
        }
        // An explicit --meter wins; otherwise the beats per bar come from the meter byte in the
        // work folder's meter file.
        RecordingPlan plan{
            .tempo = options.tempo,
            .beatsPerBar = options.meter != 0
                               ? options.meter
                               : BeatsPerBarOfSteps(StepsPerBar(LoadMeterByte(paths.meterPath))),
            .countInBars = options.countIn,
            .bars = options.bars,
            .click = !options.noClick};
        if (SongHasMusicData(paths) && !options.replace) {
            const std::string question = paths.songPath +
                                         " has music data. Replace the song with the recording? "
                                         "(the old one is kept)";
            // Without a terminal on stdin nobody could answer, so the run stops and points to
            // --replace instead of waiting.
            if (!::isatty(STDIN_FILENO)) {
                std::fprintf(stderr,
                             "%s: the song has music data; add --replace to record over it "
                             "(the old song is kept)\n",
                             paths.songPath.c_str());
                return 1;
            }
            if (!UserAgrees(question)) {
                return 1;
            }
        }
        // Taken only after every check and question has passed, and held until the take is saved.
        const WorkFolderLock lock(paths);
        std::unique_ptr<PulseDuplex> device;
        try {
            // If the device cannot open, the run ends with exit 1 before anything is spooled.
            device = std::make_unique<PulseDuplex>(options.input, options.output, plan.click);
        } catch (const DeviceFailure& failure) {
            std::fprintf(stderr, "voxmelo-cli: record: %s\n", failure.what());
            return 1;
        }
        TakeOutcome outcome;
        {
            // These four objects live in an inner scope so that they are destroyed before saving:
            // the SIGINT handler is put back, the progress line gets its closing newline, and the
            // spool object is gone before SaveSpooledTake reads the folder.
            TakeSpool spool(paths, device->rate());
            ProgressLine line("recording", options.quiet);
            ProgressShown shown(line, plan.bars);
            const InterruptStops stops;
            // The unreported latency that the latency verb stored, or 0, is passed in together
            // with the flag that Ctrl+C sets.
            outcome = RecordTake(*device, plan, SettingSeconds(kUnreportedLatencyKey), spool, shown,
                                 interrupted);
        }
        // The device is closed before the take is saved, so saving runs with no audio stream open.
        device.reset();
        const double seconds = outcome.seconds;
        switch (outcome.end) {
            case TakeEnd::kCompleted:
                break;
            case TakeEnd::kStopped:
                std::fprintf(stderr, "stopped: keeping the %.1f s recorded\n", seconds);
                break;
            case TakeEnd::kDeviceLost:
            case TakeEnd::kDiskFailed:
                std::fprintf(stderr,
                             "voxmelo-cli: record: %s; keeping the %.1f s recorded before\n",
                             outcome.reason.c_str(), seconds);
                break;
        }
        // Every way the take can end, including a lost device or a disk failure, still saves what
        // was spooled.
        TellSaved(paths, SaveSpooledTake(paths, lock), options.quiet);
        // Those two failures exit 1 even though their audio was kept; a stop by Ctrl+C exits 0.
        return outcome.end == TakeEnd::kDeviceLost || outcome.end == TakeEnd::kDiskFailed ? 1 : 0;
    });
}

int RunLatency(const CliOptions& options) {
    return ReportingErrors([&]() -> int {
        try {
            // The third argument, which record fills from plan.click, is always true here, because
            // the measurement counts clicks heard back.
            PulseDuplex device(options.input, options.output, true);
            const InterruptStops stops;
            const RoundTrip trip = MeasureRoundTrip(device, interrupted);
            QSettings settings("Voxmelo", "voxmelo");
            // Both values are stored, but record reads only kUnreportedLatencyKey; sync writes
            // them out before the process ends.
            settings.setValue(kRoundTripKey, trip.seconds);
            settings.setValue(kUnreportedLatencyKey, trip.unreported);
            settings.sync();
            // Only the number goes to stdout, for example 0.0123 s prints 12.3 ms, so that scripts
            // can read it; the explanation goes to stderr.
            std::printf("%.1f ms\n", trip.seconds * 1000);
            if (!options.quiet) {
                std::fprintf(stderr,
                             "round trip %.1f ms (%d of %d clicks heard back): the sound server "
                             "reports %.1f ms of it; kept for recording\n",
                             trip.seconds * 1000, trip.heard, trip.played, trip.reported * 1000);
            }
            return 0;
        } catch (const DeviceFailure& failure) {
            std::fprintf(stderr, "voxmelo-cli: latency: %s\n", failure.what());
            return 1;
        }
    });
}

}  // namespace voxmelo
