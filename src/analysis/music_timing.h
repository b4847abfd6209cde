#pragma once

#include <cstdint>

namespace voxmelo {

// The timing of taps, clicks and analysis windows against the song's samples.

// Samples of an analysis window: 0.05 s, or 0.1 s with the longer sampling time.
inline constexpr int kShortWindowSamples = 2205;
inline constexpr int kLongWindowSamples = 4410;

// Samples of the 44.1 kHz song per millisecond: a tap's time in ms times this is its sample.
inline constexpr double kSamplesPerMs = 44.1;
// Each unit of the click timing setting (0 to 100) moves clicks and windows this many samples
// earlier.
inline constexpr double kClickShiftSamplesPerUnit = 120.0;
// The analysis of a bar starts this many milliseconds before its tap.
inline constexpr std::int64_t kTapLeadMs = 100;
// Bytes of the click sound that each click plays: its first 16,384 samples.
inline constexpr int kClickBytesPlayed = 32768;
// Tap times and sample positions are clamped to this range, inside which a double holds every
// whole number exactly; no song reaches it.
inline constexpr double kFarSamples = 4.0e15;

}  // namespace voxmelo
