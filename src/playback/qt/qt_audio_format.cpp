/*
 * Maps a wave format to the Qt audio format that plays its bytes unchanged, or to nothing. The
 * sample format is picked from the format tag and bit depth first, then channel count, rate and
 * block alignment are checked.
 */
#include "playback/qt/qt_audio_format.h"

namespace voxmelo {

std::optional<QAudioFormat> ToQAudioFormat(const WaveFormat& format) {
    QAudioFormat::SampleFormat sampleFormat = QAudioFormat::Unknown;
    if (format.formatTag() == kWaveFormatPcm) {
        switch (format.bitsPerSample()) {
            case 8:
                sampleFormat = QAudioFormat::UInt8;
                break;
            case 16:
                sampleFormat = QAudioFormat::Int16;
                break;
            case 32:
                sampleFormat = QAudioFormat::Int32;
                break;
            default:
                return std::nullopt;
        }
    } else if (format.formatTag() == kWaveFormatIeeeFloat && format.bitsPerSample() == 32) {
        sampleFormat = QAudioFormat::Float;
    } else {
        return std::nullopt;
    }
    const int channels = format.channels();
    // The rate is clamped so that a value above INT32_MAX cannot turn negative in the cast.
    const int rate = static_cast<int>(std::min<std::uint32_t>(format.samplesPerSec(), INT32_MAX));
    // Example: stereo 16-bit needs a block alignment of 2 × (16 / 8) = 4, so a header stating 6 is
    // refused.
    if (channels == 0 || rate == 0 ||
        format.blockAlign() != channels * (format.bitsPerSample() / 8)) {
        return std::nullopt;
    }
    QAudioFormat qtFormat;
    qtFormat.setSampleFormat(sampleFormat);
    qtFormat.setChannelCount(channels);
    qtFormat.setSampleRate(rate);
    return qtFormat;
}

}  // namespace voxmelo
