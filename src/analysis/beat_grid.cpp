#include "analysis/beat_grid.h"

#include "analysis/parallel_batches.h"
#include "analysis/window_samples.h"

namespace voxmelo {

std::vector<std::array<PitchEstimate, 2>> EstimateWindows(
    const ByteSource& song, std::uint64_t dataOffset, int windowSamples,
    const std::vector<PlannedWindow>& plan, int threads,
    const std::function<void(double)>& progress) {
    const PitchEstimator estimator(windowSamples);
    WindowSampleReader reader(song, dataOffset, windowSamples);
    // Windows that are never read stay silent: every level 0, note 2, clarity 0.
    std::vector<std::array<PitchEstimate, 2>> estimates(plan.size());
    // Windows are handed out in batches, so that each thread streams the probe table once per
    // batch instead of once per window.
    constexpr std::size_t kBatch = 24;
    const auto analyseBatch = [&](std::size_t first, std::size_t end) {
        // Kept by each thread from batch to batch.
        thread_local std::vector<std::uint8_t> bytes;
        thread_local std::vector<double> samples;
        bytes.resize(2 * std::size_t(windowSamples));
        samples.resize(kBatch * std::size_t(windowSamples));
        std::vector<const double*> sounding;
        std::vector<std::size_t> soundingIndex;
        for (std::size_t i = first; i < end; ++i) {
            double* x = samples.data() + (i - first) * windowSamples;
            if (reader.Read(plan[i].index, bytes, x)) {
                sounding.push_back(x);
                soundingIndex.push_back(i);
            }
        }
        std::array<std::array<NoteLevels, 2>, kBatch> levels;
        estimator.MeasureBatch(sounding, std::span(levels).first(sounding.size()));
        for (std::size_t j = 0; j < sounding.size(); ++j) {
            estimates[soundingIndex[j]] = {PickStrongestNote(levels[j][0]),
                                           PickStrongestNote(levels[j][1])};
        }
    };
    RunInBatches(plan.size(), kBatch, threads, analyseBatch, progress);
    return estimates;
}

BarAnalysis ChoosePass(const std::vector<PlannedWindow>& plan,
                       const std::vector<std::array<PitchEstimate, 2>>& estimates, int bars) {
    BarAnalysis analysis;
    std::array<std::int64_t, 2> totals{};
    for (const auto& estimate : estimates) {
        totals[0] += estimate[0].clarity;
        totals[1] += estimate[1].clarity;
    }
    // The totals are 32-bit sums; 95 bars of 128 windows cannot overflow them.
    analysis.passTotals = {static_cast<std::int32_t>(totals[0]),
                           static_cast<std::int32_t>(totals[1])};
    analysis.chosenPass = analysis.passTotals[0] > analysis.passTotals[1] ? 0 : 1;
    analysis.rows.resize(bars);
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const PitchEstimate& chosen = estimates[i][analysis.chosenPass];
        analysis.rows[plan[i].bar].push_back({chosen.note, chosen.clarity});
    }
    return analysis;
}

}  // namespace voxmelo
