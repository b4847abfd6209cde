// The work-file loaders, each fed the same bytes as its file: count.bin (and what the rhythm
// commands and the analysis derive from it), settei.bin, sta.pmt and the click sound of oto2.wav.
#include <cstring>

#include "analysis/beat_grid.h"
#include "analysis/create_music.h"
#include "analysis/step_notes.h"
#include "fuzz_support.h"
#include "musicfiles/click_sound.h"
#include "musicfiles/count_file.h"
#include "musicfiles/meter_file.h"
#include "musicfiles/settings_file.h"
#include "rhythm/thinning.h"
#include "workfiles/byte_source.h"

using namespace voxmelo;

namespace {

int TapsIn(const BeatTable& beats) {
    int taps = 0;
    while (taps + 1 < kBeatEntries && beats[taps + 1] != 0) {
        ++taps;
    }
    return taps;
}

// Whatever the taps, the plan stays within 128 windows per bar, numbers its windows upward
// and gives every bar after the first at least one.
void CheckWindowPlan(const BeatTable& beats, int clickTiming, int windowSamples) {
    if (beats[1] == 0 || beats[2] == 0) {
        return;
    }
    const auto taps = ComputeTapPositions(beats, clickTiming);
    const int bars = static_cast<int>(taps.size());
    FUZZ_CHECK(bars == TapsIn(beats));
    const auto plan = PlanWindows(taps, windowSamples);
    FUZZ_CHECK(plan.size() <= std::size_t(bars) * kMaxWindowsPerBar);
    std::vector<int> perBar(bars);
    for (std::size_t i = 0; i < plan.size(); ++i) {
        FUZZ_CHECK(plan[i].index >= 0);
        FUZZ_CHECK(plan[i].bar >= 0 && plan[i].bar < bars);
        FUZZ_CHECK(i == 0 || plan[i].index > plan[i - 1].index);
        FUZZ_CHECK(i == 0 || plan[i].bar >= plan[i - 1].bar);
        ++perBar[plan[i].bar];
    }
    for (int bar = 0; bar < bars; ++bar) {
        FUZZ_CHECK(perBar[bar] >= (bar == 0 ? 0 : 1) && perBar[bar] <= kMaxWindowsPerBar);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const MemoryByteSource source(file);

    // count.bin: 384 bytes, the rest zero.
    const BeatTable beats = BeatTableFromBytes(file);
    const auto image = BeatTableToBytes(beats);
    const std::size_t held = std::min(size, image.size());
    FUZZ_CHECK(std::memcmp(image.data(), data, held) == 0);
    FUZZ_CHECK(std::all_of(image.begin() + static_cast<std::ptrdiff_t>(held), image.end(),
                           [](std::uint8_t b) { return b == 0; }));

    BeatTable thinned = beats;
    const auto kept = ThinBeatTable(thinned);
    if (kept) {
        FUZZ_CHECK(*kept == TapsIn(thinned));
        FUZZ_CHECK(*kept <= kBeatEntries / 2);
    } else {
        FUZZ_CHECK(thinned == beats);
    }
    BeatTable rebased = beats;
    RebaseBeatTable(rebased, size > 0 ? data[size - 1] : 0);

    // settei.bin, read back as the controls give it.
    const SettingsBytes settings = SettingsFromBytes(file);
    const CreationSettings controls = SettingsAsControlsGiveThem(settings);
    FUZZ_CHECK(controls.clickTiming >= 0 && controls.clickTiming <= 100);
    FUZZ_CHECK(controls.noiseLevel >= 0 && controls.noiseLevel <= 100);
    FUZZ_CHECK(controls.octaveMode >= -1 && controls.octaveMode <= 1);
    FUZZ_CHECK(controls.samplingTime >= -1 && controls.samplingTime <= 1);

    // sta.pmt: the first byte, if any.
    const int steps = StepsPerBar(size > 0 ? std::optional(data[0]) : std::nullopt);
    FUZZ_CHECK(steps == 12 || steps == 16);

    // oto2.wav: 65,536 bytes from byte 56 on.
    std::vector<std::uint8_t> clickBytes(kClickSampleBytes);
    clickBytes.resize(source.ReadAt(kClickHeaderBytes, clickBytes));
    const ClickSample click = ClickSampleFromBytes(clickBytes);
    FUZZ_CHECK(std::equal(clickBytes.begin(), clickBytes.end(), click.begin()));

    for (const BeatTable& table : {beats, thinned, rebased}) {
        for (int windowSamples : {2205, 4410}) {
            CheckWindowPlan(table, controls.clickTiming, windowSamples);
        }
    }
    return 0;
}
