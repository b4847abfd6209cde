/*
 * Decodes recordings with libsndfile through a virtual I/O table over a ByteSource.
 * OpenWithSoundFileLibrary opens the file muted, rethrows any read error the callbacks kept, and
 * turns away MPEG audio and files without a rate or channels. The SndfileDecoder it builds owns
 * the SNDFILE handle and the callback state. It takes its stated length from the library's count
 * and, for WAV-family files, from the header itself. ReadMono averages interleaved frames into
 * mono and stops at a fact-chunk limit where one applies.
 */
#include "songimport/sndfile_decoder.h"

#include <sndfile.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "songimport/library_output_mute.h"
#include "songimport/wave_length.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/song_rate.h"

namespace voxmelo {

namespace {

// The library reads through these callbacks from a ByteSource; a read error is kept for the
// message, as the library has no words of its own for it that a user should see.
struct VirtualFile {
    const ByteSource& source;
    sf_count_t position = 0;
    // Set by Read when ReadAt throws; the caller rethrows it once the library call has returned.
    std::optional<FileError> error;

    static sf_count_t Length(void* self) {
        return static_cast<sf_count_t>(static_cast<VirtualFile*>(self)->source.Size());
    }
    static sf_count_t Seek(sf_count_t offset, int whence, void* self) {
        auto& file = *static_cast<VirtualFile*>(self);
        // Any whence other than SEEK_SET or SEEK_CUR counts from the end: offset -4 on a 100-byte
        // source lands at 96.
        const sf_count_t base = whence == SEEK_SET   ? 0
                                : whence == SEEK_CUR ? file.position
                                                     : Length(self);
        // A negative target is refused with -1 and leaves position as it was.
        if (base + offset < 0) {
            return -1;
        }
        file.position = base + offset;
        return file.position;
    }
    static sf_count_t Read(void* into, sf_count_t count, void* self) {
        auto& file = *static_cast<VirtualFile*>(self);
        try {
            const std::size_t got = file.source.ReadAt(
                static_cast<std::uint64_t>(file.position),
                std::span(static_cast<std::uint8_t*>(into), static_cast<std::size_t>(count)));
            file.position += static_cast<sf_count_t>(got);
            return static_cast<sf_count_t>(got);
        } catch (const FileError& error) {
            file.error = error;
            // Returning 0 makes the library see an early end; the kept error is what the caller
            // reports.
            return 0;
        }
    }
    // Files are opened for reading only; a write stores nothing.
    static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t Tell(void* self) { return static_cast<VirtualFile*>(self)->position; }
};

SF_VIRTUAL_IO kVirtualIo = {VirtualFile::Length, VirtualFile::Seek, VirtualFile::Read,
                            VirtualFile::Write, VirtualFile::Tell};

bool IsWave(int format) {
    const int major = format & SF_FORMAT_TYPEMASK;
    // WAV, WAVEX and RF64 are the majors whose headers are also read here for their length.
    return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
}

bool IsPcmOrFloat(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_PCM_16:
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE:
            return true;
        default:
            return false;
    }
}

class SndfileDecoder final : public RecordingDecoder {
  public:
    SndfileDecoder(const ByteSource& source, SNDFILE* file, const SF_INFO& info,
                   std::unique_ptr<VirtualFile> io)
        : source_(source), file_(file), io_(std::move(io)) {
        rate_ = info.samplerate;
        channels_ = info.channels;
        const int encoding = info.format & SF_FORMAT_SUBMASK;
        // Only these encodings go back to 16 bits without loss; 24-bit, 32-bit and float samples
        // are left out.
        sixteenBitsOrFewer_ = encoding == SF_FORMAT_PCM_16 || encoding == SF_FORMAT_PCM_S8 ||
                              encoding == SF_FORMAT_PCM_U8;
        StateLength(info);
    }
    ~SndfileDecoder() override {
        // Closing is a library call too, so it runs muted like the others.
        const LibraryOutputMute mute;
        sf_close(file_);
    }

    std::size_t ReadMono(std::span<float> mono) override {
        // With a fact-chunk limit, the request is cut to the frames left: with limit 1000, 990
        // delivered and 64 asked for, 10 are read.
        if (limit_) {
            const std::int64_t left = std::max<std::int64_t>(0, *limit_ - delivered_);
            mono = mono.first(static_cast<std::size_t>(std::min<std::int64_t>(left, mono.size())));
        }
        interleaved_.resize(mono.size() * static_cast<std::size_t>(channels_));
        sf_count_t got = 0;
        {
            const LibraryOutputMute mute;
            got = sf_readf_float(file_, interleaved_.data(), static_cast<sf_count_t>(mono.size()));
        }
        // Checked before got: a source read error makes the library see an early end, which must
        // not pass as a clean end.
        if (io_->error) {
            throw *io_->error;
        }
        if (got <= 0) {
            // A negative count or a library error marks the stop as broken; otherwise 0 is the end
            // of the sound.
            broken_ = got < 0 || sf_error(file_) != SF_ERR_NO_ERROR;
            return 0;
        }
        // Frames are averaged across channels: a stereo frame of 0.5 and -0.5 gives 0.
        for (sf_count_t frame = 0; frame < got; ++frame) {
            float sum = 0.0f;
            for (int channel = 0; channel < channels_; ++channel) {
                sum += interleaved_[static_cast<std::size_t>(frame * channels_ + channel)];
            }
            mono[static_cast<std::size_t>(frame)] = sum / static_cast<float>(channels_);
        }
        delivered_ += got;
        return static_cast<std::size_t>(got);
    }

  private:
    void StateLength(const SF_INFO& info) {
        statedFrames_ = info.frames;
        statedKind_ = StatedLength::kExact;
        // A stream written without knowing its end (FLAC or Ogg from a pipe) leaves the count
        // to the reader, which then states the largest count there is.
        if (info.frames <= 0 || info.frames >= SF_COUNT_MAX / 2) {
            statedFrames_ = 0;
            statedKind_ = StatedLength::kUnknown;
        }
        if (!IsWave(info.format)) {
            return;
        }
        // The header is read again from the source for its own data size, placeholder mark and
        // fact count.
        const WaveLength wave = ReadWaveLength(source_);
        if (wave.placeholder) {
            statedFrames_ = 0;
            statedKind_ = StatedLength::kUnknown;
        } else if (IsPcmOrFloat(info.format) && wave.dataBytes && wave.blockAlign > 0) {
            // The library cuts a data size past the end of the file to what is there; the size
            // stated is the one that tells whether the file was cut short.
            statedFrames_ = static_cast<std::int64_t>(*wave.dataBytes / wave.blockAlign);
        }
        // Block codecs (GSM, ADPCM) fill their last block with noise past the true end, which
        // only the "fact" chunk tells.
        if (!IsPcmOrFloat(info.format) && wave.factFrames && *wave.factFrames > 0 &&
            *wave.factFrames <= info.frames) {
            // The fact count is used only when it is positive and no larger than the library's
            // count; reading then stops there even though the library would give more frames.
            limit_ = *wave.factFrames;
            statedFrames_ = *wave.factFrames;
        }
    }

    const ByteSource& source_;
    SNDFILE* file_;
    std::unique_ptr<VirtualFile> io_;
    // Frames ReadMono may deliver in all; set only from a WAV fact chunk, for encodings that are
    // not plain PCM or float.
    std::optional<std::int64_t> limit_;
    std::int64_t delivered_ = 0;
    std::vector<float> interleaved_;
};

}  // namespace

std::unique_ptr<RecordingDecoder> OpenWithSoundFileLibrary(const ByteSource& recording) {
    // Kept on the heap so its address stays fixed for the library's callbacks once the decoder
    // takes ownership.
    auto io = std::make_unique<VirtualFile>(VirtualFile{recording, 0, std::nullopt});
    SF_INFO info{};
    SNDFILE* file = nullptr;
    {
        const LibraryOutputMute mute;
        file = sf_open_virtual(&kVirtualIo, SFM_READ, &info, io.get());
    }
    // A read error is thrown even when the library did open the file, closing the handle first.
    if (io->error) {
        if (file != nullptr) {
            sf_close(file);
        }
        throw *io->error;
    }
    if (file == nullptr) {
        return nullptr;
    }
    // MPEG audio is left to FFmpeg, and a rate or channel count of zero or less is turned away
    // too; the handle is closed muted before null comes back.
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG || info.samplerate <= 0 ||
        info.channels <= 0) {
        const LibraryOutputMute mute;
        sf_close(file);
        return nullptr;
    }
    return std::make_unique<SndfileDecoder>(recording, file, info, std::move(io));
}

}  // namespace voxmelo
