/*
 * Tests RunInBatches, which splits a count of items into index ranges of at most `batch` items,
 * calls a worker on each range over a number of threads, can report progress fractions, and passes
 * a worker's exception to the caller. A parameterised test counts visits per item for several
 * batch sizes and thread counts. A second test throws from one batch, on one thread and on four.
 */
#include "analysis/parallel_batches.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace voxmelo {
namespace {

struct BatchCase {
    std::size_t total;
    std::size_t batch;
    int threads;
    bool progress;
};

class Batches : public ::testing::TestWithParam<BatchCase> {};

// Every item is handed out exactly once, whatever the batch and thread counts, and progress
// ends at 1.
TEST_P(Batches, VisitEveryItemOnce) {
    const BatchCase& c = GetParam();
    // The counters are atomic because ranges may be worked on by several threads at once.
    std::vector<std::atomic<int>> visits(c.total);
    std::vector<double> reported;
    RunInBatches(
        c.total, c.batch, c.threads,
        [&](std::size_t first, std::size_t end) {
            ASSERT_LE(end - first, c.batch);
            for (std::size_t i = first; i < end; ++i) {
                ++visits[i];
            }
        },
        c.progress ? [&](double done) { reported.push_back(done); }
                   : std::function<void(double)>());
    for (std::size_t i = 0; i < c.total; ++i) {
        EXPECT_EQ(visits[i], 1) << "item " << i;
    }
    if (c.progress) {
        ASSERT_FALSE(reported.empty());
        EXPECT_EQ(reported.back(), 1.0);
    }
}

// The cases cover zero items, one item, a total not divisible by its batch (1001 by 7), and 64
// threads for 50 single-item batches.
INSTANTIATE_TEST_SUITE_P(ParallelBatches, Batches,
                         ::testing::Values(BatchCase{0, 24, 4, true}, BatchCase{1, 24, 8, false},
                                           BatchCase{1000, 24, 1, false},
                                           BatchCase{1000, 24, 1, true},
                                           BatchCase{1001, 7, 8, true},
                                           BatchCase{50, 1, 64, false}));

// A failing batch's exception reaches the caller once every thread has stopped; on one thread
// nothing is handed out after it.
TEST(ParallelBatches, AFailureReachesTheCaller) {
    for (const int threads : {1, 4}) {
        std::atomic<std::size_t> started{0};
        EXPECT_THROW(RunInBatches(1000, 1, threads,
                                  [&](std::size_t first, std::size_t) {
                                      ++started;
                                      if (first == 10) {
                                          throw std::runtime_error("read failed");
                                      }
                                  }),
                     std::runtime_error);
        if (threads == 1) {
            // With one thread, batches start in order 0 to 10. The throw at item 10 must stop the
            // rest, so exactly 11 batches start.
            EXPECT_EQ(started.load(), 11u);
        }
    }
}

}  // namespace
}  // namespace voxmelo
