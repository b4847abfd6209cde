#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "bars/bar_confidence.h"
#include "bars/song_bars.h"
#include "workfiles/work_paths.h"

namespace voxmelo::bars {

struct BarsRequest {
    WorkPaths paths;
    int followTaps = 0;  // 0: find the bars from the singing alone; else follow count.bin's first
    bool write = false;  // replace count.bin with taps that the analysis places at the bars
    BarHints hints;
};

struct WorkFolderBarsResult {
    std::vector<double> starts;      // seconds from the song's first sample, none before it
    BarsJudgement judgement;         // how well they stand on the singing
    std::optional<double> lateness;  // following: how late the taps came, seconds
    int noiseHiddenBy = 0;           // the noise level setting that hid the singing, else 0
};

// No notes were heard in the song, whatever the noise level setting.
class NoSinging : public std::runtime_error {
  public:
    NoSinging() : std::runtime_error("no singing to find bars in") {}
};

// The bar starts of a work folder's song, found or followed in the meter of sta.pmt, with
// the taps read whatever the click timing says; with write, count.bin then holds them (at most
// 95), replaced whole under the work-folder lock. Throws FileError or InputError naming the file
// and the cause, NoSinging when nothing is sung; nothing is written then. A noise
// level setting that hides all the singing is passed over (noiseHiddenBy).
WorkFolderBarsResult WorkFolderBars(const BarsRequest& request,
                                    const std::function<void(double)>& progress = {});

}  // namespace voxmelo::bars
