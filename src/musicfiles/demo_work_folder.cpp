/*
 * Builds a sample work folder: a synthesized melody as a mono WAV, a click sound, settings, a
 * one-byte meter file and a count.bin with a tap per bar, each written atomically; or the same
 * folder without a song. SynthesizeDemoSong turns a DemoSong's notes into samples and MonoWav puts
 * a PCM header in front of them. WriteDemoWorkFolder takes its taps from the same lead-in, beat
 * length and beat count used for synthesis, so they fall on the bar starts of the song it writes.
 */
#include "musicfiles/demo_work_folder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>

#include "musicfiles/click_sound.h"
#include "musicfiles/count_file.h"
#include "musicfiles/settings_file.h"
#include "workfiles/atomic_file.h"
#include "workfiles/file_error.h"
#include "workfiles/little_endian.h"
#include "workfiles/song_rate.h"
#include "workfiles/wav_layout.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

namespace {

constexpr int kRate = kSongRate;

// Equal temperament with note 34 at 440 Hz: note 25, the demo's C, is 440 × 2^(−9/12) ≈ 261.6 Hz.
double NoteFrequency(int note) {
    return 440.0 * std::pow(2.0, (note - 34) / 12.0);
}

// Header first, with a fact chunk giving the sample count only when asked, then each sample as two
// little-endian bytes.
std::vector<std::uint8_t> MonoWav(const std::vector<short>& samples, bool withFactChunk) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(2 * samples.size());
    const std::size_t headerBytes = kPcmHeaderBytes + (withFactChunk ? kFactChunkBytes : 0);
    std::vector<std::uint8_t> file(headerBytes + dataBytes);
    WritePcmHeader(file, 1, dataBytes,
                   withFactChunk ? std::optional(std::uint32_t(samples.size())) : std::nullopt);
    std::uint8_t* p = file.data() + headerBytes;
    for (short sample : samples) {
        WriteLe16(p, static_cast<std::uint16_t>(sample));
        p += 2;
    }
    return file;
}

std::vector<short> ClickSound() {
    // A short woodblock-like tick, padded with silence to the 16,384 samples that are played.
    std::vector<short> samples(kClickSampleBytes / 2);
    // 2205 samples are 0.05 s at 44.1 kHz; the 1760 Hz sine decays as e^(−90t), to about 1% of its
    // peak by the end of the tick.
    for (int n = 0; n < 2205; ++n) {
        const double t = double(n) / kRate;
        const double envelope = std::exp(-t * 90.0);
        samples[n] =
            static_cast<short>(14000.0 * envelope * std::sin(2.0 * std::numbers::pi * 1760.0 * t));
    }
    return samples;
}

}  // namespace

DemoSong StandardDemoSong() {
    DemoSong song;
    // C C G G | A A G - | F F E E | D D C - | G G F F | E E D - | C - - -
    song.melody = {{25, 1}, {25, 1}, {32, 1}, {32, 1}, {34, 1}, {34, 1}, {32, 1}, {0, 1},  {30, 1},
                   {30, 1}, {29, 1}, {29, 1}, {27, 1}, {27, 1}, {25, 1}, {0, 1},  {32, 1}, {32, 1},
                   {30, 1}, {30, 1}, {29, 1}, {29, 1}, {27, 1}, {0, 1},  {25, 2}, {0, 2}};
    return song;
}

std::vector<short> SynthesizeDemoSong(const DemoSong& song) {
    int totalBeats = 0;
    for (const auto& note : song.melody) {
        totalBeats += note.beats;
    }
    // With the defaults a beat and the lead-in are each 500 × 44100 / 1000 = 22050 samples; the
    // extra kRate / 2 after the last beat stays silent.
    const int beatSamples = song.beatMs * kRate / 1000;
    const int leadIn = song.leadInMs * kRate / 1000;
    std::vector<short> samples(std::size_t(leadIn) + std::size_t(totalBeats) * beatSamples +
                               kRate / 2);
    std::size_t at = leadIn;
    for (const auto& note : song.melody) {
        const int length = note.beats * beatSamples;
        if (note.note > 0) {
            const double f = NoteFrequency(note.note);
            const int fade = kRate / 50;
            for (int n = 0; n < length; ++n) {
                const double t = double(n) / kRate;
                const double envelope =
                    std::min({1.0, double(n) / fade, double(length - 1 - n) / fade});
                double value = 0.0;
                // Harmonics weighted 1/h² sum to at most about 1.42, so 9000 × 1.42 ≈ 12800 stays
                // inside the range of a short.
                for (int harmonic = 1; harmonic <= 4; ++harmonic) {
                    value +=
                        std::sin(2.0 * std::numbers::pi * f * harmonic * t) / (harmonic * harmonic);
                }
                samples[at + n] = static_cast<short>(9000.0 * envelope * value);
            }
        }
        // A rest (note 0) only advances the position, leaving its samples at zero.
        at += length;
    }
    return samples;
}

void WriteDemoWorkFolder(const std::string& root, const DemoSong& song) {
    const WorkPaths paths = BuildWorkPaths(root);
    std::filesystem::create_directories(paths.inDir);
    std::filesystem::create_directories(paths.outDir);

    WriteFileAtomically(paths.songPath, MonoWav(SynthesizeDemoSong(song), false));
    WriteFileAtomically(paths.clickPath, MonoWav(ClickSound(), true));

    // Click timing 0, noise level 10, octave "Direct", windows of 0.05 s, hidden option none.
    const SettingsBytes settings = {0, 10, 0, 1, 0, 255};
    SaveSettings(paths.settingsPath, settings);
    // A zero meter byte selects 16 steps per bar (StepsPerBar).
    const std::uint8_t sixteenSteps = 0;
    WriteFileAtomically(paths.meterPath, std::span(&sixteenSteps, 1));

    int totalBeats = 0;
    for (const auto& note : song.melody) {
        totalBeats += note.beats;
    }
    BeatTable beats{};
    // One tap at the start of every whole bar: the standard song's 28 beats give 7 bars, tapped at
    // 500, 2500, …, 12500 ms. The cap keeps bar + 1 inside the table, whose entry 0 stays zero.
    const int bars = std::min(totalBeats / song.beatsPerBar, kBeatEntries - 1);
    for (int bar = 0; bar < bars; ++bar) {
        beats[bar + 1] = song.leadInMs + bar * song.beatsPerBar * song.beatMs;
    }
    SaveBeatTable(paths.beatPath, beats);
}

void WriteEmptyWorkFolder(const std::string& root) {
    const WorkPaths paths = BuildWorkPaths(root);
    // Both folders are checked before either is created, so a refusal leaves root untouched.
    for (const std::string& folder : {paths.inDir, paths.outDir}) {
        if (std::filesystem::exists(folder)) {
            throw InputError(root + ": already holds a work folder (" + folder + ")");
        }
    }
    for (const std::string& folder : {paths.inDir, paths.outDir}) {
        // The error_code form lets a failure be reported as FileError naming the folder.
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            throw FileError(folder, error.message());
        }
    }
    WriteFileAtomically(paths.clickPath, MonoWav(ClickSound(), true));
    const SettingsBytes settings = {0, 10, 0, 1, 0, 255};
    SaveSettings(paths.settingsPath, settings);
    const std::uint8_t sixteenSteps = 0;
    WriteFileAtomically(paths.meterPath, std::span(&sixteenSteps, 1));
    // A value-initialized table, every entry zero, holds no taps.
    SaveBeatTable(paths.beatPath, BeatTable{});
}

}  // namespace voxmelo
