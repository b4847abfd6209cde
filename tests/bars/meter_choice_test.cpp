// The bar length and downbeat chosen from the singing: meters that share a bar's steps (2/4 and
// 4/4 in sixteen, 3/4 and 6/8 in twelve) on songs from the field generator, as sung.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "bars/bar_tracker.h"
#include "field_song.h"

namespace voxmelo::bars {
namespace {

using testing::FieldKind;
using testing::FieldSong;

std::vector<precise::NoteAsSung> AsSung(const FieldSong& song) {
    std::vector<precise::NoteAsSung> notes;
    for (const auto& note : song.sung) {
        notes.push_back({note.onset + 0.015, note.duration - 0.04,
                         440.0 * std::exp2((note.semitone - 69.0) / 12.0), note.semitone});
    }
    return notes;
}

double MedianBar(const std::vector<double>& starts) {
    std::vector<double> lengths;
    for (std::size_t i = 1; i < starts.size(); ++i) {
        lengths.push_back(starts[i] - starts[i - 1]);
    }
    std::sort(lengths.begin(), lengths.end());
    return lengths.empty() ? 0.0 : lengths[lengths.size() / 2];
}

// Bar starts found within 70 ms of true ones, as a share of both lists.
double Matched(const std::vector<double>& truth, const std::vector<double>& found) {
    int matched = 0;
    for (double t : truth) {
        matched += std::any_of(found.begin(), found.end(),
                               [&](double f) { return std::abs(f - t) <= 0.07; });
    }
    return 2.0 * matched / double(truth.size() + found.size());
}

// Plain songs of each meter, phrases mostly on the downbeat: most are found at their bar's
// length (2/4 was found twice as long, 6/8 half as long again, every time).
TEST(MeterChoiceTest, FindsBarsOfEachMeterAtTheirLength) {
    struct Case {
        const char* meter;
        int index;  // into kFieldMeters
    };
    for (const Case c : {Case{"2/4", 0}, Case{"3/4", 1}, Case{"4/4", 2}, Case{"6/8", 3}}) {
        FieldKind kind{c.meter};
        kind.meters = {c.index};
        kind.offBeatEntries = 0.1;
        kind.syncopation = 0.05;
        int rightLength = 0;
        int found = 0;
        constexpr int kSongs = 10;
        for (std::uint32_t seed = 0; seed < kSongs; ++seed) {
            const FieldSong song = testing::ComposeFieldSong(kind, 7000 + seed);
            const std::vector<double> bars = FindBarStarts(AsSung(song), song.meter.stepsPerBar);
            const double ratio = MedianBar(bars) / MedianBar(song.barStarts);
            rightLength += std::abs(std::log(ratio)) < std::log(1.12) ? 1 : 0;
            found += Matched(song.barStarts, bars) >= 0.8 ? 1 : 0;
        }
        EXPECT_GE(rightLength, 7) << c.meter;
        EXPECT_GE(found, 6) << c.meter;
    }
}

}  // namespace
}  // namespace voxmelo::bars
