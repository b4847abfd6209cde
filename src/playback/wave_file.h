#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "playback/riff_source.h"
#include "playback/riff_walker.h"
#include "playback/wave_format.h"
#include "playback/wave_header.h"

// The wave file reader: opens one RIFF/WAVE file for playback and hands out its sample data
// block by block. One reader in the program, kept in module-level state; UI thread only.
// Failures are shown through the bound MessageSink (playback/playback_binding.h).
namespace voxmelo {

// Return codes of OpenWaveFile and CloseWaveFile besides 0.
inline constexpr int kWaveErrorFileNotFound = 257;
inline constexpr int kWaveErrorCannotOpen = 259;
inline constexpr int kWaveErrorCannotClose = 260;
inline constexpr int kWaveErrorCannotRead = 261;
inline constexpr int kWaveErrorChunkNotFound = 265;
inline constexpr int kWaveErrorAccessDenied = 268;

// The largest block ReadWaveBlock reads, the size of a playback buffer.
inline constexpr std::uint32_t kWaveBlockBytes = 65536;

extern std::unique_ptr<RiffWalker> g_hWaveFile;  // the open file; null when none is open
extern WaveFormat g_waveFormat;                  // from the "fmt " chunk, zero-filled first
extern std::uint32_t g_cbWaveData;               // size of the "data" chunk as stated
extern std::uint32_t g_cbWaveRead;               // bytes of sample data read so far

// No file open, g_cbWaveData 0, g_waveFormat all zero.
void InitWaveFile();

// Opens `path` and moves to the first byte of its sample data. Returns 0, or a non-zero code
// after showing message 120, 121 or 123 to 127. A file whose open succeeded stays open when a
// later step fails; the caller closes it.
int OpenWaveFile(const std::string& path);

// Reads the next block (at most kWaveBlockBytes) into header.data and sets
// header.bufferLength. False when no data remains (no message) or when the block could not
// be read in full (message 123; the header is left as it was).
bool ReadWaveBlock(WaveHeader& header);

// Closes the open file, if any. Returns 0, or the close's error code after message 122.
int CloseWaveFile();

// Replaces the way OpenWaveFile opens a path (tests and fuzz targets feed memory); an empty
// opener restores OpenRiffFile.
void SetWaveFileOpener(RiffOpener opener);

}  // namespace voxmelo
