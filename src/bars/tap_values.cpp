/*
 * Converts between tap values in milliseconds and bar starts in seconds. BarStartOfTap reads a tap
 * through ComputeTapPositions as a one-tap table, and TapForBarStart inverts it by adding the
 * click shift and kTapLeadMs. The classic analysis leaves the lead out. BarStartsOfBeats and
 * BeatsForBarStarts do the same for whole beat tables.
 */
#include "bars/tap_values.h"

#include <cmath>

#include "analysis/music_timing.h"
#include "analysis/placed_bars.h"
#include "analysis/window_plan.h"

namespace voxmelo::bars {

namespace {

// Samples per second.
constexpr double kRate = 1000.0 * kSamplesPerMs;

}  // namespace

double BarStartOfTap(std::int32_t tapMs, int clickTiming) {
    BeatTable beats{};
    // Entry 1 holds the first tap; entry 0 stays zero.
    beats[1] = tapMs;
    return ComputeTapPositions(beats, clickTiming)[0] / kRate;
}

std::int32_t TapForBarStart(double barStart, int clickTiming) {
    const double shift = clickTiming * kClickShiftSamplesPerUnit;
    const double ms = std::round((barStart * kRate + shift) / kSamplesPerMs);
    // The lead is added after rounding, so it stays a whole number of milliseconds.
    return static_cast<std::int32_t>(ms) + static_cast<std::int32_t>(kTapLeadMs);
}

std::int32_t TapForNotesFrom(double barStart, int clickTiming, Analysis analysis) {
    if (analysis != Analysis::kClassic) {
        return TapForBarStart(barStart, clickTiming);
    }
    const double shift = clickTiming * kClickShiftSamplesPerUnit;
    return static_cast<std::int32_t>(std::round((barStart * kRate + shift) / kSamplesPerMs));
}

double NotesFromOfTap(std::int32_t tapMs, int clickTiming, Analysis analysis) {
    return analysis != Analysis::kClassic ? BarStartOfTap(tapMs, clickTiming)
                                          : ClassicBarStart(tapMs, clickTiming) / kRate;
}

std::vector<double> BarStartsOfBeats(const BeatTable& beats, int clickTiming) {
    // A zero first tap means a table with no taps.
    if (beats[1] == 0) {
        return {};
    }
    std::vector<double> starts = ComputeTapPositions(beats, clickTiming);
    for (double& start : starts) {
        start /= kRate;
    }
    return starts;
}

BeatTable BeatsForBarStarts(const std::vector<double>& barStarts, int clickTiming,
                            const BeatTable& previous) {
    BeatTable beats{};
    beats[0] = previous[0];
    int next = 1;
    for (double start : barStarts) {
        // Stops once the table is full, so at most kBeatEntries - 1 taps follow entry 0.
        if (next == kBeatEntries) {
            break;
        }
        // Starts that are not finite, negative or beyond 2e6 s are skipped; 2e6 s is about 2e9 ms,
        // within std::int32_t.
        if (!std::isfinite(start) || start < 0.0 || start > 2.0e6) {
            continue;
        }
        const std::int32_t tap = TapForBarStart(start, clickTiming);
        // Values of 0 or less are left out: a 0 would end the table.
        if (tap > 0) {
            beats[next++] = tap;
        }
    }
    return beats;
}

}  // namespace voxmelo::bars
