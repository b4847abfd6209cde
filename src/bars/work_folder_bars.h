#pragma once

#include <functional>
#include <vector>

#include "workfiles/work_paths.h"

namespace voxmelo::bars {

struct BarsRequest {
    WorkPaths paths;
    int followTaps = 0;  // 0: find the bars from the singing alone; else follow count.bin's first
    bool write = false;  // replace count.bin with taps that the analysis places at the bars
};

// The bar starts of a work folder's song (seconds from its first sample, none before it), found
// or followed in the meter of sta.pmt; with write, count.bin then holds them (at most 95), replaced
// whole under the work-folder lock. Throws FileError or InputError naming the file and the cause;
// nothing is written then.
std::vector<double> WorkFolderBars(const BarsRequest& request,
                                   const std::function<void(double)>& progress = {});

}  // namespace voxmelo::bars
