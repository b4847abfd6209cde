/*
 * Opens a recording with libsndfile through a descriptor opened here first. It records the rate,
 * the channel count, the stated frames and whether the samples fit 16-bit 44.1 kHz mono exactly.
 * ReadMono then reads blocks of frames and averages each frame's channels into one sample.
 */
#include "songimport/sound_file_reader.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "workfiles/file_error.h"

namespace voxmelo {

SoundFileReader::SoundFileReader(const std::string& path) : path_(path) {
    // Opened by us first, so that a missing or unreadable file gets the system's own words.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw FileError::FromErrno(path, errno);
    }
    struct stat status {};
    // A regular file of zero bytes is refused here with its own message, before the library sees
    // it.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0) {
        ::close(fd);
        throw FileError(path, "is empty");
    }
    SF_INFO info{};
    // With SF_TRUE, the library takes the descriptor and closes it in sf_close.
    file_ = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (file_ == nullptr) {
        throw FileError(path, std::string("not a recording this program can read (") +
                                  sf_strerror(nullptr) + ")");
    }
    sampleRate_ = info.samplerate;
    channels_ = info.channels;
    frames_ = info.frames;
    const int encoding = info.format & SF_FORMAT_SUBMASK;
    // Only 16-bit and 8-bit integer PCM at 44.1 kHz in one channel maps onto 16-bit samples
    // without rounding.
    exactSong_ = sampleRate_ == 44100 && channels_ == 1 &&
                 (encoding == SF_FORMAT_PCM_16 || encoding == SF_FORMAT_PCM_S8 ||
                  encoding == SF_FORMAT_PCM_U8);
    if (sampleRate_ <= 0 || channels_ <= 0) {
        sf_close(file_);
        file_ = nullptr;
        throw FileError(path, "declares no sample rate or no channels");
    }
}

SoundFileReader::~SoundFileReader() {
    if (file_ != nullptr) {
        sf_close(file_);
    }
}

std::size_t SoundFileReader::ReadMono(std::span<float> mono) {
    // One frame holds channels_ interleaved samples, so reading mono.size() frames needs that many
    // times the room.
    interleaved_.resize(mono.size() * static_cast<std::size_t>(channels_));
    const sf_count_t got =
        sf_readf_float(file_, interleaved_.data(), static_cast<sf_count_t>(mono.size()));
    // Zero frames with no error set is the end; zero with an error set, or a negative count, is a
    // failed read.
    if (got < 0 || (got == 0 && sf_error(file_) != SF_ERR_NO_ERROR)) {
        throw FileError(path_, sf_strerror(file_));
    }
    for (sf_count_t frame = 0; frame < got; ++frame) {
        float sum = 0.0f;
        for (int channel = 0; channel < channels_; ++channel) {
            sum += interleaved_[static_cast<std::size_t>(frame * channels_ + channel)];
        }
        // A stereo frame of 0.5 and -0.5 averages to 0.
        mono[static_cast<std::size_t>(frame)] = sum / static_cast<float>(channels_);
    }
    return static_cast<std::size_t>(got);
}

}  // namespace voxmelo
