#pragma once

#include <functional>
#include <optional>
#include <string>

#include "musicfiles/song_check.h"

namespace voxmelo {

namespace strings {

// The song check's refusals; the song's path follows them. %1: what the song is, in the words
// of SongFormatText.
inline constexpr const char* kSongTooShort =
    "This song is too short: a song needs at least half a second of sound. Import a longer "
    "recording with File > Import a song…";
inline constexpr const char* kSongWrongFormat =
    "This song is %1: use File > Import a song… to convert it";
// The same for the command line, which converts with its import verb.
inline constexpr const char* kSongTooShortCli =
    "This song is too short: a song needs at least half a second of sound. Import a longer "
    "recording with voxmelo-cli import RECORDING";
inline constexpr const char* kSongWrongFormatCli =
    "This song is %1: use voxmelo-cli import RECORDING to convert it (this file itself will do)";

// The parts of SongFormatText.
inline constexpr const char* kRateKilohertz = "%1 kHz";
inline constexpr const char* kMono = "mono";
inline constexpr const char* kStereo = "stereo";
inline constexpr const char* kChannels = "%1 channels";
inline constexpr const char* kBits = "%1-bit";
inline constexpr const char* kFloatBits = "%1-bit floating-point";
inline constexpr const char* kCompressed = "compressed";
inline constexpr const char* kNotPlainWave = "not a plain 44.1 kHz, 16-bit mono WAVE file";

}  // namespace strings

// Where a refusal sends the singer to convert a recording.
enum class SongFront { kDialog, kCommandLine };

// Puts an English text into the user's language: the dialog's translator, or Translated.
using TextTranslator = std::function<std::string(const char* source)>;

// The command line's translator (the process's environment).
TextTranslator CommandLineTranslator();
// A translator into one language ("ja"; "" is English).
TextTranslator LanguageTranslator(std::string language);

// What a song is, in words: "48 kHz stereo", "44.1 kHz mono 24-bit".
std::string SongFormatText(const std::optional<SongFormat>& format, const TextTranslator& tr);

// The text for a refused song (without its path); empty when the song is accepted.
std::string SongCheckMessage(const SongCheck& check, SongFront front, const TextTranslator& tr);

}  // namespace voxmelo
