#pragma once

#include <random>
#include <string>

#include "musicfiles/demo_work_folder.h"

namespace voxmelo::bench {

// A work ROOT with a song of the given length: one random note per beat from C3 to C5, some
// rests, bars of 2 s, one tap per bar (at most 95), 0.05 s windows.
inline void WriteBenchWorkFolder(const std::string& root, int seconds) {
    DemoSong song;
    std::mt19937 random(2026);
    std::uniform_int_distribution<int> note(13, 37);
    const int beats = seconds * 1000 / song.beatMs;
    for (int i = 0; i < beats; ++i) {
        song.melody.push_back({i % 7 == 6 ? 0 : note(random), 1});
    }
    WriteDemoWorkFolder(root, song);
}

}  // namespace voxmelo::bench
