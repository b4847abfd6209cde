#pragma once

#include <cstddef>
#include <functional>

namespace voxmelo {

// The cores this process may run on (its affinity mask, as taskset sets it); at least 1.
int AvailableCores();

// Runs work(first, end) over [0, total) in batches of `batch` on `threads` threads (0: one per
// available core), each thread taking the next batch as it finishes one. The first exception thrown
// stops the handing out and is rethrown here once every thread has stopped. progress, when
// given, receives the share of items done from the calling thread about every 100 ms, then 1.
void RunInBatches(std::size_t total, std::size_t batch, int threads,
                  const std::function<void(std::size_t first, std::size_t end)>& work,
                  const std::function<void(double)>& progress = {});

}  // namespace voxmelo
