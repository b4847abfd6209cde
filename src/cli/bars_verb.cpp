// voxmelo-cli bars [--root DIR] (--find | --follow N) [--bpm BPM] [--shift-beats N] [--write]:
// the bar starts of the song, found from the singing or followed from the first taps, how sure
// they are, and count.bin replaced by them.
#include <cmath>
#include <cstdio>
#include <string>

#include "bars/work_folder_bars.h"
#include "cli/error_report.h"
#include "cli/progress_line.h"
#include "cli/verbs.h"
#include "res/bar_proposal_texts.h"
#include "res/catalogue.h"
#include "workfiles/output_file.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

namespace {

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

// What the judgement says, in one line or two.
void ReportSureness(const bars::WorkFolderBarsResult& result) {
    const std::string count = std::to_string(result.starts.size());
    const bars::BarsJudgement& judgement = result.judgement;
    std::string line;
    if (judgement.sure) {
        line = FormatText(Translated(strings::kBarsSure), {count});
    } else if (judgement.uncertain.size() == 1) {
        line = FormatText(Translated(strings::kBarsUnsure),
                          {count, Seconds(judgement.uncertain.front().first),
                           Seconds(judgement.uncertain.front().second)});
    } else {
        line = FormatText(Translated(strings::kBarsUnsureWhole), {count});
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    // The companion's note text keeps bars two by two: an odd last bar gets no notes.
    if (result.starts.size() % 2 == 1) {
        std::fprintf(stderr, "%s\n",
                     FormatText(Translated(strings::kLastBarNotWritten), {count}).c_str());
    }
    if (result.lateness) {
        const std::string ms = std::to_string(std::lround(*result.lateness * 1000.0));
        std::fprintf(stderr, "%s\n", FormatText(Translated(strings::kTapsCameLate), {ms}).c_str());
    }
}

}  // namespace

int RunBars(const CliOptions& options) {
    if (options.find == (options.follow > 0)) {
        std::fprintf(stderr, "voxmelo-cli: bars needs --find or --follow N, one of them\n");
        return 2;
    }
    return ReportingErrors([&] {
        // The bar starts go to standard output; closed, nothing is found or written.
        GuardOutputPath("-", BuildWorkPaths(options.root));
        bars::WorkFolderBarsResult result;
        try {
            ProgressLine line("finding the bars", options.quiet);
            result = bars::WorkFolderBars({BuildWorkPaths(options.root),
                                           options.follow,
                                           options.write,
                                           {options.barsTempo, options.shiftBeats}},
                                          [&](double done) { line.Update(done); });
        } catch (const bars::NoSinging&) {
            std::fprintf(stderr, "%s\n", Translated(strings::kNoSinging));
            return 1;
        }
        if (result.noiseHiddenBy > 0) {
            std::fprintf(stderr, "%s\n",
                         FormatText(Translated(strings::kSingingHidden),
                                    {std::to_string(result.noiseHiddenBy)})
                             .c_str());
        }
        for (double start : result.starts) {
            std::printf("%.3f\n", start);
        }
        if (!options.quiet) {
            ReportSureness(result);
        }
        return 0;
    });
}

}  // namespace voxmelo
