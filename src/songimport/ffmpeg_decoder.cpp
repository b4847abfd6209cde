#include "songimport/ffmpeg_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "songimport/library_output_mute.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/song_rate.h"

namespace voxmelo {

namespace {

constexpr int kIoBufferBytes = 65536;
// Timestamps stated in coarse units (Matroska's milliseconds) stray by a unit or so; a gap
// between decoded frames is held silence only beyond that.
constexpr double kTimestampSlackSeconds = 0.005;

// The libraries read through these callbacks from a ByteSource; a read error is kept for the
// message.
struct SourceReader {
    const ByteSource& source;
    std::int64_t position = 0;
    std::optional<FileError> error;

    static int Read(void* self, std::uint8_t* into, int count) {
        auto& reader = *static_cast<SourceReader*>(self);
        try {
            const std::size_t got =
                reader.source.ReadAt(static_cast<std::uint64_t>(reader.position),
                                     std::span(into, static_cast<std::size_t>(count)));
            reader.position += static_cast<std::int64_t>(got);
            return got == 0 ? AVERROR_EOF : static_cast<int>(got);
        } catch (const FileError& error) {
            reader.error = error;
            return AVERROR(EIO);
        }
    }
    static std::int64_t Seek(void* self, std::int64_t offset, int whence) {
        auto& reader = *static_cast<SourceReader*>(self);
        const auto size = static_cast<std::int64_t>(reader.source.Size());
        switch (whence & ~AVSEEK_FORCE) {
            case AVSEEK_SIZE:
                return size;
            case SEEK_SET:
                break;
            case SEEK_CUR:
                offset += reader.position;
                break;
            case SEEK_END:
                offset += size;
                break;
            default:
                return AVERROR(EINVAL);
        }
        if (offset < 0) {
            return AVERROR(EINVAL);
        }
        reader.position = offset;
        return offset;
    }
};

// A container may name other files or addresses (playlists, references); none is opened.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

struct FormatDeleter {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct IoDeleter {
    void operator()(AVIOContext* io) const {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
struct CodecDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct ResamplerDeleter {
    void operator()(SwrContext* context) const { swr_free(&context); }
};

bool IsSixteenBitsOrFewer(AVCodecID codec) {
    return codec == AV_CODEC_ID_PCM_S16LE || codec == AV_CODEC_ID_PCM_S16BE ||
           codec == AV_CODEC_ID_PCM_U8 || codec == AV_CODEC_ID_PCM_S8;
}

class FfmpegDecoder final : public RecordingDecoder {
  public:
    explicit FfmpegDecoder(const ByteSource& source) : reader_{source, 0, std::nullopt} {}

    // False when the libraries find no sound stream to decode.
    bool Open() {
        auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
        if (buffer == nullptr) {
            throw std::bad_alloc();
        }
        io_.reset(avio_alloc_context(buffer, kIoBufferBytes, 0, &reader_, SourceReader::Read,
                                     nullptr, SourceReader::Seek));
        if (!io_) {
            av_free(buffer);
            throw std::bad_alloc();
        }
        // A container known for sure whose sound cannot be found was damaged or cut short
        // (an M4A whose index comes last loses it); anything else is not a recording.
        const AVInputFormat* container = nullptr;
        const int score = av_probe_input_buffer2(io_.get(), &container, "", nullptr, 0, 0);
        ThrowOnReadError();
        damaged_ = score >= AVPROBE_SCORE_MAX / 2 && container != nullptr;
        if (container == nullptr) {
            return false;
        }
        // Freed by avformat_open_input when it fails.
        AVFormatContext* format = avformat_alloc_context();
        if (format == nullptr) {
            throw std::bad_alloc();
        }
        format->pb = io_.get();
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        format->io_open = RefuseNestedOpen;
        if (avformat_open_input(&format, "", container, nullptr) < 0) {
            ThrowOnReadError();
            return false;
        }
        format_.reset(format);
        if (avformat_find_stream_info(format_.get(), nullptr) < 0) {
            ThrowOnReadError();
            return false;
        }
        damaged_ = false;
        const AVCodec* codec = nullptr;
        stream_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (stream_ < 0 || codec == nullptr) {
            return false;
        }
        const AVStream* stream = format_->streams[stream_];
        timeBase_ = stream->time_base;
        codec_.reset(avcodec_alloc_context3(codec));
        if (!codec_ || avcodec_parameters_to_context(codec_.get(), stream->codecpar) < 0) {
            return false;
        }
        codec_->pkt_timebase = timeBase_;
        if (avcodec_open2(codec_.get(), codec, nullptr) < 0) {
            return false;
        }
        packet_.reset(av_packet_alloc());
        frame_.reset(av_frame_alloc());
        if (!packet_ || !frame_) {
            throw std::bad_alloc();
        }
        // The rate and channels that come out (HE-AAC doubles the rate the stream states) are
        // known from the first frame.
        if (!NextFrame()) {
            return false;
        }
        rate_ = frame_->sample_rate;
        channels_ = frame_->ch_layout.nb_channels;
        sixteenBitsOrFewer_ = IsSixteenBitsOrFewer(codec->id);
        StateLength(*stream);
        return rate_ > 0 && channels_ > 0;
    }

    // After a failed Open: the container was recognised but held no sound that decodes.
    bool Damaged() const { return damaged_; }

    std::size_t ReadMono(std::span<float> mono) override {
        std::size_t filled = 0;
        while (filled < mono.size()) {
            if (silenceAhead_ > 0) {
                const auto count = static_cast<std::size_t>(std::min<std::int64_t>(
                    silenceAhead_, static_cast<std::int64_t>(mono.size() - filled)));
                std::fill_n(mono.begin() + static_cast<std::ptrdiff_t>(filled), count, 0.0f);
                silenceAhead_ -= static_cast<std::int64_t>(count);
                filled += count;
                continue;
            }
            if (pendingAt_ == pending_.size()) {
                pending_.clear();
                pendingAt_ = 0;
                if (!NextFrame()) {
                    // Packets refused after the last sound still take their time.
                    const std::int64_t end = InSamples(refusedUntil_, rate_);
                    if (nextSample_ != AV_NOPTS_VALUE && end != AV_NOPTS_VALUE &&
                        end > nextSample_) {
                        silenceAhead_ = end - nextSample_;
                        nextSample_ = end;
                        continue;
                    }
                    break;
                }
            }
            const std::size_t count = std::min(mono.size() - filled, pending_.size() - pendingAt_);
            std::copy_n(pending_.begin() + static_cast<std::ptrdiff_t>(pendingAt_), count,
                        mono.begin() + static_cast<std::ptrdiff_t>(filled));
            pendingAt_ += count;
            filled += count;
        }
        return filled;
    }

  private:
    void ThrowOnReadError() {
        if (reader_.error) {
            throw *reader_.error;
        }
    }

    void StateLength(const AVStream& stream) {
        std::int64_t frames = 0;
        if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0) {
            frames = av_rescale_q(stream.duration, stream.time_base, AVRational{1, rate_});
        } else if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0) {
            frames = av_rescale_q(format_->duration, AV_TIME_BASE_Q, AVRational{1, rate_});
        }
        statedFrames_ = frames;
        if (frames <= 0) {
            statedKind_ = StatedLength::kUnknown;
        } else if (format_->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) {
            statedKind_ = StatedLength::kEstimate;
        } else {
            statedKind_ = StatedLength::kExact;
        }
    }

    // Decodes the next frame of the stream into pending_; false at the end or where the data
    // breaks off.
    bool NextFrame() {
        const LibraryOutputMute mute;
        while (true) {
            const int received = avcodec_receive_frame(codec_.get(), frame_.get());
            if (received == 0) {
                if (frame_->nb_samples <= 0) {
                    continue;
                }
                KeepTime();
                Convert();
                return true;
            }
            if (received == AVERROR_EOF) {
                return false;
            }
            if (received != AVERROR(EAGAIN)) {
                broken_ = true;
                return false;
            }
            if (flushed_) {
                return false;
            }
            const int read = av_read_frame(format_.get(), packet_.get());
            ThrowOnReadError();
            if (read < 0) {
                broken_ = read != AVERROR_EOF;
                flushed_ = true;
                avcodec_send_packet(codec_.get(), nullptr);
                continue;
            }
            if (packet_->stream_index == stream_ &&
                avcodec_send_packet(codec_.get(), packet_.get()) < 0) {
                // A packet the decoder refuses (damaged, or a speech codec's frame without
                // data) is passed over, as players do, and becomes silence of its length.
                NoteRefused(*packet_);
            }
            av_packet_unref(packet_.get());
        }
    }

    // A timestamp of the stream in samples at rate; AV_NOPTS_VALUE when unknown.
    std::int64_t InSamples(std::int64_t timestamp, int rate) const {
        if (timestamp == AV_NOPTS_VALUE || rate <= 0) {
            return AV_NOPTS_VALUE;
        }
        return av_rescale_q(timestamp, timeBase_, AVRational{1, rate});
    }

    void NoteRefused(const AVPacket& packet) {
        const std::int64_t start = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
        if (start == AV_NOPTS_VALUE || packet.duration <= 0) {
            return;
        }
        if (firstRefused_ == AV_NOPTS_VALUE && !soundBegun_) {
            firstRefused_ = start;
        }
        refusedUntil_ = start + packet.duration;
    }

    // Where the frame's timestamp lies beyond the end of the sound so far (frames without
    // data between them, or refused before the first), the gap is silence: the sound after
    // it keeps its time.
    void KeepTime() {
        const int rate = frame_->sample_rate;
        const std::int64_t start = InSamples(frame_->best_effort_timestamp, rate);
        refusedUntil_ = AV_NOPTS_VALUE;
        if (start == AV_NOPTS_VALUE) {
            soundBegun_ = true;
            nextSample_ = AV_NOPTS_VALUE;
            return;
        }
        const std::int64_t soundSoFar = soundBegun_ ? nextSample_ : InSamples(firstRefused_, rate);
        soundBegun_ = true;
        const std::int64_t slack = std::max<std::int64_t>(
            static_cast<std::int64_t>(kTimestampSlackSeconds * rate), 2 * InSamples(1, rate));
        if (soundSoFar != AV_NOPTS_VALUE && start - soundSoFar > slack) {
            silenceAhead_ = start - soundSoFar;
        }
        nextSample_ = start + frame_->nb_samples;
    }

    // The frame as mono float samples, the channels averaged.
    void Convert() {
        const AVFrame& frame = *frame_;
        if (rate_ != 0 && frame.sample_rate != rate_) {
            throw FileError(reader_.source.Name(),
                            "changes its sample rate part way through; this program reads "
                            "recordings of one rate");
        }
        const int channels = frame.ch_layout.nb_channels;
        if (!resampler_ || frame.format != converterFormat_ || channels != converterChannels_) {
            SwrContext* context = nullptr;
            AVChannelLayout layout = frame.ch_layout;
            if (swr_alloc_set_opts2(&context, &layout, AV_SAMPLE_FMT_FLT, frame.sample_rate,
                                    &layout, static_cast<AVSampleFormat>(frame.format),
                                    frame.sample_rate, 0, nullptr) < 0 ||
                swr_init(context) < 0) {
                swr_free(&context);
                throw FileError(reader_.source.Name(),
                                "holds sound in a sample format that "
                                "cannot be converted");
            }
            resampler_.reset(context);
            converterFormat_ = frame.format;
            converterChannels_ = channels;
        }
        interleaved_.resize(static_cast<std::size_t>(frame.nb_samples) *
                            static_cast<std::size_t>(channels));
        auto* out = reinterpret_cast<std::uint8_t*>(interleaved_.data());
        const int converted =
            swr_convert(resampler_.get(), &out, frame.nb_samples,
                        const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
        pending_.resize(static_cast<std::size_t>(std::max(converted, 0)));
        for (std::size_t n = 0; n < pending_.size(); ++n) {
            float sum = 0.0f;
            for (int channel = 0; channel < channels; ++channel) {
                sum += interleaved_[n * static_cast<std::size_t>(channels) +
                                    static_cast<std::size_t>(channel)];
            }
            pending_[n] = sum / static_cast<float>(channels);
        }
        pendingAt_ = 0;
    }

    SourceReader reader_;
    std::unique_ptr<AVIOContext, IoDeleter> io_;
    std::unique_ptr<AVFormatContext, FormatDeleter> format_;
    std::unique_ptr<AVCodecContext, CodecDeleter> codec_;
    std::unique_ptr<AVPacket, PacketDeleter> packet_;
    std::unique_ptr<AVFrame, FrameDeleter> frame_;
    std::unique_ptr<SwrContext, ResamplerDeleter> resampler_;
    int converterFormat_ = -1;
    int converterChannels_ = 0;
    int stream_ = -1;
    AVRational timeBase_{1, 1};
    // Where the sound decoded so far ends, in samples on the stream's clock; where the
    // packets refused before the first frame begin, and those refused since the last frame
    // end, as timestamps.
    bool soundBegun_ = false;
    std::int64_t nextSample_ = AV_NOPTS_VALUE;
    std::int64_t firstRefused_ = AV_NOPTS_VALUE;
    std::int64_t refusedUntil_ = AV_NOPTS_VALUE;
    // Zeros to give before the pending frame.
    std::int64_t silenceAhead_ = 0;
    bool flushed_ = false;
    bool damaged_ = false;
    std::vector<float> interleaved_;
    std::vector<float> pending_;
    std::size_t pendingAt_ = 0;
};

}  // namespace

std::unique_ptr<RecordingDecoder> OpenWithFfmpeg(const ByteSource& recording) {
    // The libraries' own log lines never reach the user; failures are told in this program's
    // words.
    av_log_set_level(AV_LOG_QUIET);
    auto decoder = std::make_unique<FfmpegDecoder>(recording);
    {
        const LibraryOutputMute mute;
        if (!decoder->Open()) {
            if (decoder->Damaged()) {
                throw FileError(recording.Name(),
                                "damaged or cut short: its format is known but no sound in it "
                                "can be read");
            }
            return nullptr;
        }
    }
    return decoder;
}

}  // namespace voxmelo
