#pragma once

#include <cstddef>
#include <functional>

namespace voxmelo {

// Runs work(first, end) over [0, total) in batches of `batch` on `threads` threads (0: one per
// core), each thread taking the next batch as it finishes one. The first exception thrown
// stops the handing out and is rethrown here once every thread has stopped. progress, when
// given, receives the share of items done from the calling thread about every 100 ms, then 1.
void RunInBatches(std::size_t total, std::size_t batch, int threads,
                  const std::function<void(std::size_t first, std::size_t end)>& work,
                  const std::function<void(double)>& progress = {});

}  // namespace voxmelo
