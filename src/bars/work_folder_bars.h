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
};

// No notes were heard in the song; hiddenBy is the noise level setting when it alone hid them
// (the singing is heard with the setting at 0), else 0.
class NoSinging : public std::runtime_error {
  public:
    explicit NoSinging(int hiddenBy)
        : std::runtime_error("no singing to find bars in"), hiddenBy_(hiddenBy) {}
    int HiddenBy() const { return hiddenBy_; }

  private:
    int hiddenBy_;
};

// The bar starts of a work folder's song, found or followed in the meter of sta.pmt, with
// the taps read whatever the click timing says; with write, count.bin then holds them (at most
// 95), replaced whole under the work-folder lock. Throws FileError or InputError naming the file
// and the cause, NoSinging when nothing is sung; nothing is written then.
WorkFolderBarsResult WorkFolderBars(const BarsRequest& request,
                                    const std::function<void(double)>& progress = {});

}  // namespace voxmelo::bars
