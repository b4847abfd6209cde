/*
 * Recomputes the music data with nothing shared between steps. It copies the request's beat table,
 * rebasing it when capturing, and writes the click-track mix through an atomic writer. It then
 * derives tap positions and a window plan from the beats. For both passes and every planned window
 * it rereads the samples from the song file and takes the strongest note of the term-by-term
 * estimator. ChoosePass combines the two estimates per window, and the music files are written
 * from the beats, settings and result.
 */
#include "literal_creation.h"

#include "literal_estimator.h"

#include <cmath>
#include <cstdio>
#include <span>
#include <vector>

#include "analysis/beat_grid.h"
#include "analysis/click_track.h"
#include "analysis/pitch_estimator.h"
#include "analysis/step_notes.h"
#include "musicfiles/meter_file.h"
#include "musicfiles/note_text.h"
#include "workfiles/atomic_file.h"
#include "workfiles/byte_source.h"

namespace voxmelo::testing {

namespace {

// Reads n little-endian 16-bit samples starting bytePosition bytes past dataOffset, opening and
// closing the file on every call.
PitchEstimate EstimateLiterally(const std::string& song, long dataOffset, long bytePosition, int n,
                                int pass) {
    std::vector<std::uint8_t> bytes(2 * std::size_t(n));
    std::FILE* file = std::fopen(song.c_str(), "rb");
    std::fseek(file, dataOffset + bytePosition, SEEK_SET);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    // A short read near the song's end leaves the rest as silence: with n = 2205 and 1000 bytes
    // read, bytes 1000 to 4409 become zero.
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(got), bytes.end(), std::uint8_t{0});
    std::vector<std::int16_t> window(n);
    for (int i = 0; i < n; ++i) {
        // The low byte comes first, and the cast makes the pair signed: 0xFF, 0xFF gives -1.
        window[i] = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    return PickStrongestNote(testing::LiteralNoteLevels(window, pass));
}

}  // namespace

CreationResult CreateMusicDataLiterally(const CreationRequest& request) {
    const WorkPaths& paths = request.paths;
    CreationResult result;
    result.beats = request.beats;
    if (request.capturing) {
        // Rebasing acts on the copy in result, so request.beats stays as given.
        RebaseBeatTable(result.beats, request.tapCount);
    }
    const BeatTable& beats = result.beats;
    result.directOctave = request.settings.octaveMode != 0;
    result.windowSamples = request.settings.samplingTime != 0 ? 4410 : 2205;
    const FileByteSource song(request.songPath);
    {
        // The writer's scope closes right after Commit, so the mix is finished before the long
        // estimation starts.
        AtomicFileWriter mix(paths.mixPath);
        WriteClickTrack(song, LocateSampleData(song),
                        {&beats, request.settings.clickTiming, &request.click, 0}, mix);
        mix.Commit();
    }
    const auto taps = ComputeTapPositions(beats, request.settings.clickTiming);
    const auto plan = PlanWindows(taps, result.windowSamples);
    std::vector<std::array<PitchEstimate, 2>> estimates(plan.size());
    // Pass is the outer loop, so every window is read from the file once per pass.
    for (int pass : {0, 1}) {
        for (std::size_t i = 0; i < plan.size(); ++i) {
            estimates[i][pass] = EstimateLiterally(request.songPath, request.songDataOffset,
                                                   2 * long(plan[i].index) * result.windowSamples,
                                                   result.windowSamples, pass);
        }
    }
    // One bar is counted per tap position.
    result.bars = static_cast<int>(taps.size());
    result.stepsPerBar = StepsPerBar(LoadMeterByte(paths.meterPath));
    WriteMusicFiles(paths, ClassicMusicFiles(beats, ChoosePass(plan, estimates, result.bars),
                                             request.settings, result));
    return result;
}

}  // namespace voxmelo::testing
