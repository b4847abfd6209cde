// Writes small seed inputs for every fuzz target into DIR/<target>/: the malformed WAV files of
// the hardening tests, and work files as the companion and this program write them.
//   make_fuzz_seeds DIR
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "malformed_wavs.h"
#include "musicfiles/count_file.h"
#include "musicfiles/note_text.h"
#include "musicfiles/placed_bars_file.h"
#include "pitchcurve/pitch_curve_file.h"

namespace {

using voxmelo::BeatTable;
using voxmelo::kBeatEntries;
using voxmelo::testing::Bytes;
using voxmelo::testing::Joined;
using voxmelo::testing::Le32;
using voxmelo::testing::MalformedWavs;

// Creates the target directory on every call, so a seed can go into a target folder that does not
// exist yet.
void Save(const std::filesystem::path& dir, const std::string& name, const Bytes& bytes) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Returns the first `count` bytes, or all of them when the input is shorter. For example, asking a
// 300-byte file for 600 gives back all 300 bytes.
Bytes Prefix(const Bytes& bytes, std::size_t count) {
    return Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(std::min(count, bytes.size())));
}

// Taps fill the table from entry 1 on and leave entry 0 zero; taps past entry kBeatEntries - 1 are
// dropped. For example, {100, 150} sets entries 1 and 2 and leaves the rest zero.
Bytes CountBin(std::initializer_list<std::int32_t> taps) {
    BeatTable beats{};
    int i = 1;
    for (std::int32_t tap : taps) {
        if (i < kBeatEntries) {
            beats[i++] = tap;
        }
    }
    const auto image = voxmelo::BeatTableToBytes(beats);
    return Bytes(image.begin(), image.end());
}

// A 0.2 s sung A4 whose header claims the 50,000 bytes that the display asks for.
Bytes SmallSong() {
    // 8820 samples at 44,100 Hz make 0.2 s, or 17,640 bytes of 16-bit data.
    Bytes samples;
    for (int n = 0; n < 8820; ++n) {
        const double value = 9000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * n / 44100.0);
        // The cast to int16 and then to uint16 keeps the two's-complement bits of negative
        // samples. An amplitude of 9000 stays well inside the int16 range.
        const Bytes sample =
            voxmelo::testing::Le16(static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
        samples.insert(samples.end(), sample.begin(), sample.end());
    }
    using voxmelo::testing::Chunk;
    return voxmelo::testing::Riff(
        "WAVE", {voxmelo::testing::CanonicalFmt(), Chunk("data", samples, 60000)});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds DIR\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const auto wavs = MalformedWavs();
    // Needs MalformedWavs to return at least one file. Its first entry is the partner for every
    // merge seed and the source of the oto2 seed.
    const Bytes canonical = wavs.front().bytes;

    for (const auto& wav : wavs) {
        Save(root / "song_check", wav.name, wav.bytes);
        Save(root / "recording", wav.name, wav.bytes);
        Save(root / "riff", wav.name, wav.bytes);
        Save(root / "riff", wav.name + "-head", Prefix(wav.bytes, 600));
        // The merge reads only the headers and what follows; short inputs fuzz faster.
        const Bytes head = Prefix(wav.bytes, 600);
        const Bytes canonicalHead = Prefix(canonical, 600);
        // The merge fuzzer splits at the stated length modulo the remaining size plus one, so
        // stating the head's exact length splits at the join. For example, two 600-byte heads give
        // 600 % 1201 = 600. The "-left" seed puts the malformed file first and "-right" puts it
        // second.
        Save(root / "merge", wav.name + "-left",
             Joined({Le32(std::uint32_t(head.size())), head, canonicalHead}));
        Save(root / "merge", wav.name + "-right",
             Joined({Le32(std::uint32_t(canonicalHead.size())), canonicalHead, head}));
    }

    const std::pair<const char*, Bytes> countBins[] = {
        {"four-taps", CountBin({100, 150, 200, 250})},
        {"demo-bars", CountBin({500, 2500, 4500, 6500, 8500, 10500, 12500})},
        {"unsorted", CountBin({900, 100, 700, 300, 500})},
        {"negative", CountBin({-5000, -100, 200, -2147483647 - 1, 400})},
        {"huge", CountBin({2147483647, 2147483600, 2147483647, 1})},
        {"wide-apart", CountBin({1, 2147483647, 3, -2147483647 - 1, 5})},
        {"three-taps", CountBin({100, 200, 300})},
        {"one-tap", CountBin({100})},
    };
    // Unlike CountBin, this fills every entry including entry 0, with entry i = 100 + 50·i.
    Bytes fullTable;
    for (int i = 0; i < kBeatEntries; ++i) {
        const auto entry = Le32(std::uint32_t(100 + 50 * i));
        fullTable.insert(fullTable.end(), entry.begin(), entry.end());
    }

    for (const auto& [name, bytes] : countBins) {
        Save(root / "work_files", std::string("count-") + name, bytes);
    }
    Save(root / "work_files", "count-95-taps", fullTable);
    Save(root / "work_files", "settei", {0, 10, 0, 1, 0, 255});
    Save(root / "work_files", "settei-out-of-range", {150, 255, 7, 3, 255, 9});
    Save(root / "work_files", "sta-12", {1});
    Save(root / "work_files", "sta-16", {0});
    Save(root / "work_files", "empty", {});
    voxmelo::PitchCurve curve;
    curve.points = {{10, 57.2f}, {11, 57.3f}, {40, 64.0f}};
    Save(root / "pitch_curve_file", "three-points", voxmelo::EncodePitchCurve(curve));
    Save(root / "pitch_curve_file", "empty-curve", voxmelo::EncodePitchCurve({}));
    Save(root / "placed_bars", "three-bars",
         voxmelo::EncodePlacedBars({0x1234, 0x5678, {-441.5, 88200.0, 176400.25}}));
    Save(root / "placed_bars", "no-bars", voxmelo::EncodePlacedBars({}));
    Save(root / "work_files", "oto2", Prefix(canonical, 300));

    // Music data: steps (even 16, odd 12), voice1.bin's length in 16 bytes, voice1, voice2.
    for (const int steps : {12, 16}) {
        // Each of the 4 bars starts as rests. A step holds a note where (step + bar) % 7 < 5, so
        // five of every seven steps sound, shifted one step per bar. For example, bar 1 step 5
        // gives 6 and stays a rest. Note values run from 1 to 38.
        voxmelo::StepNoteTable table(4);
        for (std::size_t bar = 0; bar < table.size(); ++bar) {
            table[bar].fill(voxmelo::kRest);
            for (int step = 0; step < steps; ++step) {
                if ((step + int(bar)) % 7 < 5) {
                    table[bar][step] = std::uint8_t(1 + (step / 5 + 3 * bar) % 38);
                }
            }
        }
        const voxmelo::NoteText text = voxmelo::WriteNoteText(table, steps, 4, steps == 16);
        // The first byte is 0 for 16 steps and 1 for 12, to match the fuzzer's even/odd choice.
        // The second byte, 50, gives 50 · 16 = 800 text bytes, which is exactly the 800 taken
        // here. The remaining 64 bytes are the octaves. This needs WriteNoteText to return at
        // least 800 text bytes and 64 octave bytes.
        Save(root / "music_data", "note-text-" + std::to_string(steps),
             Joined({{std::uint8_t(steps == 16 ? 0 : 1), 50},
                     Bytes(text.text.begin(), text.text.begin() + 800),
                     Bytes(text.octaves.begin(), text.octaves.begin() + 64)}));
    }
    // The table mixes "\r\n" and "\n" line endings and has a blank line. The {0, 0} prefix gives
    // the note text zero bytes and 16 steps, so the whole table is read as octaves by the
    // note-text check and as text by the table check.
    const std::string table = "bar,step,steps,midi\r\n1,1,4,60\n3,5,5,83\n\n2,1,16,36\n";
    Save(root / "music_data", "table", Joined({{0, 0}, Bytes(table.begin(), table.end())}));

    // Creation: settings, flags (meter file present 1, empty 2, capturing 4, thin first 8),
    // meter byte, tap count, count.bin, fallback data offset, song.
    const Bytes song = SmallSong();
    const Bytes settings = {0, 10, 0, 1, 0, 255};
    // {1, 0, 0} means the meter file is present with meter byte 0 and tap count 0. Le32(44) is the
    // fallback data offset.
    for (const auto& [name, bytes] : countBins) {
        Save(root / "creation", std::string("song-") + name,
             Joined({settings, {1, 0, 0}, bytes, Le32(44), song}));
    }
    // Meter byte 1 is the same byte as the sta-12 seed.
    Save(root / "creation", "song-95-taps-12-steps",
         Joined({{100, 100, 1, 0, 1, 1}, {1, 1, 0}, fullTable, Le32(44), song}));
    // 1 | 4 | 8 = 13 marks the meter file present, capturing and thin first. The tap count of 9
    // matches the nine taps given.
    Save(root / "creation", "capture-thinned",
         Joined({settings,
                 {1 | 4 | 8, 0, 9},
                 CountBin({5000, 5100, 5150, 5200, 5250, 5300, 5350, 5400, 5450}),
                 Le32(44),
                 song}));
    Save(root / "creation", "no-meter-file",
         Joined({settings, {0, 0, 0}, CountBin({100, 150, 200, 250}), Le32(44), song}));
    // Each malformed WAV, cut to 4000 bytes, stands in place of the song.
    for (const auto& wav : wavs) {
        Save(root / "creation", "wav-" + wav.name,
             Joined({settings,
                     {1, 0, 0},
                     CountBin({100, 150, 200, 250}),
                     Le32(44),
                     Prefix(wav.bytes, 4000)}));
    }
    return 0;
}
