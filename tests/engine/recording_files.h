#pragma once

// Recordings made by independent tools (sox, lame, ffmpeg) in temporary folders, and the song
// an import makes read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "workfiles/little_endian.h"

namespace voxmelo::testing {

inline void RunTool(const std::string& command) {
    ASSERT_EQ(std::system((command + " 2>/dev/null").c_str()), 0) << command;
}

// ffmpeg making a file from a sine of `seconds` at `rate` in `channels`, peak 0.5.
inline void FfmpegSine(const std::string& out, const std::string& options, double seconds,
                       int rate = 44100, int channels = 1) {
    char source[160];
    std::snprintf(source, sizeof source, "aevalsrc=0.5*sin(440*2*PI*t)%s:s=%d:d=%g",
                  channels == 2 ? "|0.5*sin(440*2*PI*t)" : "", rate, seconds);
    RunTool("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i '" + std::string(source) +
            "' " + options + " " + out);
}

struct SongFile {
    std::vector<std::uint8_t> header;
    std::vector<std::int16_t> samples;
};

inline SongFile ReadSongFile(const std::string& path) {
    const auto bytes = ReadBytes(path);
    SongFile song;
    song.header.assign(bytes.begin(), bytes.begin() + std::min<std::size_t>(44, bytes.size()));
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
        song.samples.push_back(static_cast<std::int16_t>(ReadLe16(bytes.data() + at)));
    }
    return song;
}

inline double Seconds(const SongFile& song) {
    return double(song.samples.size()) / 44100.0;
}

}  // namespace voxmelo::testing
