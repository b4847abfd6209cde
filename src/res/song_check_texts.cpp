/*
 * Turns a song check and a WAVE format into user-facing sentences through a TextTranslator. The
 * same code therefore serves the command line, which uses the environment's language, and any
 * chosen language. SongCheckMessage chooses the dialog or command-line wording and, for a wrong
 * format, fills it with the description from SongFormatText. An accepted song gives "".
 */
#include "res/song_check_texts.h"

#include <string>

#include "res/catalogue.h"

namespace voxmelo {

namespace {

// 44100 as "44.1", 48000 as "48", 11025 as "11.025".
std::string Kilohertz(std::uint32_t rate) {
    // For 11025, 11 is followed by the rest 25, which 1025 turns into "025" and which stays "025".
    // For 44100, the rest "100" is trimmed to "1", giving "44.1". A rest of 0 adds no fraction.
    std::string text = std::to_string(rate / 1000);
    if (const std::uint32_t rest = rate % 1000; rest != 0) {
        std::string fraction = std::to_string(rest + 1000).substr(1);
        // A rest that is not zero has a non-zero digit, so find_last_not_of never returns npos
        // here.
        fraction.erase(fraction.find_last_not_of('0') + 1);
        text += '.';
        text += fraction;
    }
    return text;
}

}  // namespace

TextTranslator CommandLineTranslator() {
    // Translated reads the environment on each call, so this translator follows changes to it.
    return [](const char* source) { return std::string(Translated(source)); };
}

TextTranslator LanguageTranslator(std::string language) {
    // The language is moved into the lambda, so the translator does not depend on the caller's
    // string.
    return [language = std::move(language)](const char* source) {
        return std::string(TranslateText(language, source));
    };
}

std::string SongFormatText(const std::optional<SongFormat>& format, const TextTranslator& tr) {
    // No format means the file is not a plain WAVE file.
    if (!format) {
        return tr(strings::kNotPlainWave);
    }
    std::string text = FormatText(tr(strings::kRateKilohertz), {Kilohertz(format->sampleRate)});
    text += ' ';
    switch (format->channels) {
        case 1:
            text += tr(strings::kMono);
            break;
        case 2:
            text += tr(strings::kStereo);
            break;
        default:
            text += FormatText(tr(strings::kChannels), {std::to_string(format->channels)});
    }
    const std::string bits = std::to_string(format->bitsPerSample);
    // These are the WAVE format tags for integer PCM, IEEE float and extensible. Extensible is
    // described as integer data. 16-bit integer data adds no word after the channels.
    constexpr std::uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;
    if (format->formatTag == kFloat) {
        text += ' ';
        text += FormatText(tr(strings::kFloatBits), {bits});
    } else if (format->formatTag != kPcm && format->formatTag != kExtensible) {
        text += ' ';
        text += tr(strings::kCompressed);
    } else if (format->bitsPerSample != 16) {
        text += ' ';
        text += FormatText(tr(strings::kBits), {bits});
    }
    return text;
}

std::string SongCheckMessage(const SongCheck& check, SongFront front, const TextTranslator& tr) {
    const bool dialog = front == SongFront::kDialog;
    switch (check.verdict) {
        case SongCheck::Verdict::kTooShort:
            return tr(dialog ? strings::kSongTooShort : strings::kSongTooShortCli);
        case SongCheck::Verdict::kWrongFormat:
            return FormatText(tr(dialog ? strings::kSongWrongFormat : strings::kSongWrongFormatCli),
                              {SongFormatText(check.format, tr)});
        case SongCheck::Verdict::kAccepted:
            break;
    }
    // An accepted song, like any verdict not listed above, gives "".
    return "";
}

}  // namespace voxmelo
