#include "analysis/probe_sums.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "analysis/probe_frequencies.h"

namespace voxmelo {

namespace {

constexpr int kProbes = 2 * kNoteCount;
// The table holds probes in blocks of 8 lanes; per block and sample, 8 cosines then 8 sines,
// so that a block's values for a whole window lie together.
constexpr int kBlockLanes = 8;
constexpr int kBlocks = kProbeLanes / kBlockLanes;
constexpr int kRowDoubles = 2 * kBlockLanes;

// The probe values for windows of one length: cos and sin of n * v * c for every probe and
// sample, computed once per length.
class ProbeTable {
  public:
    explicit ProbeTable(int count)
        : count_(count),
          // Every value is written below: the table is not zero-filled first.
          values_(std::make_unique_for_overwrite<double[]>(std::size_t{kBlocks} * count *
                                                           kRowDoubles)) {
        // The blocks are independent; computing them side by side keeps the first analysis
        // from waiting on some hundred thousand cosines and sines.
        std::vector<std::jthread> helpers;
        for (int block = 1; block < kBlocks; ++block) {
            helpers.emplace_back([this, block] { FillBlock(block); });
        }
        FillBlock(0);
    }

    const double* Row(int block, int n) const {
        return values_.get() + (std::size_t(block) * count_ + n) * kRowDoubles;
    }

    // The table for windows of `count` samples, made on first use.
    static const ProbeTable& Get(int count) {
        static std::mutex mutex;
        static std::map<int, std::unique_ptr<const ProbeTable>> tables;
        const std::lock_guard lock(mutex);
        std::unique_ptr<const ProbeTable>& table = tables[count];
        if (!table) {
            table = std::make_unique<const ProbeTable>(count);
        }
        return *table;
    }

  private:
    void FillBlock(int block) {
        for (int lane = 0; lane < kBlockLanes; ++lane) {
            const int probe = block * kBlockLanes + lane;
            for (int n = 0; n < count_; ++n) {
                double* row = Row(block, n);
                if (probe >= kProbes) {  // padding lanes stay silent
                    row[lane] = 0.0;
                    row[kBlockLanes + lane] = 0.0;
                    continue;
                }
                const double v = kProbeDegreesPerSample[probe / kNoteCount][probe % kNoteCount];
                const double angle = static_cast<double>(n) * v * kAngleFactor;
                row[lane] = std::cos(angle);
                row[kBlockLanes + lane] = std::sin(angle);
            }
        }
    }

    double* Row(int block, int n) {
        return values_.get() + (std::size_t(block) * count_ + n) * kRowDoubles;
    }

    int count_;
    std::unique_ptr<double[]> values_;
};

// One group of kGroup windows, kWidth lanes at a time; the accumulators of the group stay in
// registers while the table rows stream past once.
template <typename Vector, int kWidth, int kGroup>
[[gnu::always_inline]] inline void AccumulateGroup(const double* const* windows, int count,
                                                   const ProbeTable& table,
                                                   double (*sums)[kProbeLanes]) {
    for (int block = 0; block < kBlocks; ++block) {
        for (int part = 0; part < kBlockLanes; part += kWidth) {
            Vector c[kGroup] = {};
            Vector s[kGroup] = {};
            const double* row = table.Row(block, 0) + part;
            for (int n = 0; n < count; ++n, row += kRowDoubles) {
                Vector cosines;
                Vector sines;
                std::memcpy(&cosines, row, sizeof(Vector));
                std::memcpy(&sines, row + kBlockLanes, sizeof(Vector));
                for (int w = 0; w < kGroup; ++w) {
                    const double x = windows[w][n];
                    c[w] += x * cosines;
                    s[w] += x * sines;
                }
            }
            const int lane = block * kBlockLanes + part;
            for (int w = 0; w < kGroup; ++w) {
                std::memcpy(&sums[2 * w][lane], &c[w], sizeof(Vector));
                std::memcpy(&sums[2 * w + 1][lane], &s[w], sizeof(Vector));
            }
        }
    }
}

using Vector8 = double __attribute__((vector_size(64)));
using Vector4 = double __attribute__((vector_size(32)));
using Vector2 = double __attribute__((vector_size(16)));

// Group sizes that keep the accumulators within each instruction set's registers.
constexpr int kGroupAvx512 = 12;
constexpr int kGroupAvx2 = 6;
constexpr int kGroupBaseline = 6;

[[gnu::target("avx512f")]] void GroupAvx512(const double* const* windows, int count,
                                            const ProbeTable& table, double (*sums)[kProbeLanes]) {
    AccumulateGroup<Vector8, 8, kGroupAvx512>(windows, count, table, sums);
}

[[gnu::target("avx2")]] void GroupAvx2(const double* const* windows, int count,
                                       const ProbeTable& table, double (*sums)[kProbeLanes]) {
    AccumulateGroup<Vector4, 4, kGroupAvx2>(windows, count, table, sums);
}

void GroupBaseline(const double* const* windows, int count, const ProbeTable& table,
                   double (*sums)[kProbeLanes]) {
    AccumulateGroup<Vector2, 2, kGroupBaseline>(windows, count, table, sums);
}

bool HasAvx512() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
}

bool HasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

bool Always() {
    return true;
}

struct Kernel {
    const char* name;
    bool (*supported)();
    void (*group)(const double* const*, int, const ProbeTable&, double (*)[kProbeLanes]);
    int size;
};

constexpr Kernel kKernels[] = {
    {"avx512f", HasAvx512, GroupAvx512, kGroupAvx512},
    {"avx2", HasAvx2, GroupAvx2, kGroupAvx2},
    {"baseline", Always, GroupBaseline, kGroupBaseline},
};

bool Supported(const Kernel& kernel) {
    return kernel.supported();
}

const Kernel* BestKernel() {
    for (const auto& kernel : kKernels) {
        if (Supported(kernel)) {
            return &kernel;
        }
    }
    return &kKernels[std::size(kKernels) - 1];
}

std::atomic<const Kernel*> selectedKernel{BestKernel()};

}  // namespace

void AccumulateProbeSums(std::span<const double* const> windows, int count,
                         std::span<double[kProbeLanes]> sums) {
    const Kernel& kernel = *selectedKernel.load();
    const ProbeTable& table = ProbeTable::Get(count);
    // A short group is filled up with silence, whose sums are thrown away.
    const std::vector<double> silence(count);
    std::vector<const double*> group(kernel.size);
    std::vector<double[kProbeLanes]> groupSums(2 * std::size_t(kernel.size));
    for (std::size_t first = 0; first < windows.size(); first += kernel.size) {
        const std::size_t used = std::min<std::size_t>(kernel.size, windows.size() - first);
        for (int w = 0; w < kernel.size; ++w) {
            group[w] = std::size_t(w) < used ? windows[first + w] : silence.data();
        }
        kernel.group(group.data(), count, table, groupSums.data());
        std::memcpy(sums[2 * first], groupSums.data(), 2 * used * sizeof(double[kProbeLanes]));
    }
}

bool SelectProbeKernel(std::string_view name) {
    for (const auto& kernel : kKernels) {
        if (name == kernel.name && Supported(kernel)) {
            selectedKernel = &kernel;
            return true;
        }
    }
    return false;
}

}  // namespace voxmelo
