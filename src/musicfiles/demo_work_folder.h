#pragma once

#include <string>
#include <vector>

namespace voxmelo {

// One sung note of the demo melody: a note index (1 to 38) or 0 for a rest, in beats.
struct DemoNote {
    int note = 0;
    int beats = 1;
};

struct DemoSong {
    int leadInMs = 500;
    int beatMs = 500;
    int beatsPerBar = 4;
    std::vector<DemoNote> melody;
};

// A short melody of a few bars with rests, sung by a voice-like harmonic tone.
DemoSong StandardDemoSong();

// 16-bit mono samples at 44.1 kHz of the song: a fundamental at each note's pitch with a few
// overtones and a soft attack and release.
std::vector<short> SynthesizeDemoSong(const DemoSong& song);

// Writes a complete work ROOT into root: the song, a click sound, settings, a meter file of 16
// steps and a count.bin holding one tap at the start of every bar. Creates the folders.
void WriteDemoWorkFolder(const std::string& root, const DemoSong& song = StandardDemoSong());

// Writes a new work ROOT without a song into root: the two folders, the click sound, the demo's
// settings, a meter file of 16 steps and a count.bin without taps, ready for a song to be
// imported. Creates root. Throws InputError when root already holds either work folder, so
// that nothing is overwritten, and FileError when a file cannot be written.
void WriteEmptyWorkFolder(const std::string& root);

}  // namespace voxmelo
