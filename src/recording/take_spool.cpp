/*
 * Spools a take to a hidden folder as a mono 32-bit float WAV together with a text file of its
 * facts. TakeSpool holds the samples appended in memory until Flush writes them after the
 * already-flushed data. Flush syncs that data and only then rewrites the header with the new
 * length, so the header never states samples that are not on disk. FindSpooledTake reads the
 * header's rate and data size back, along with the facts when they parse and pass PlanFault, and
 * DiscardSpooledTake removes the whole folder.
 */
#include "recording/take_spool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "workfiles/atomic_file.h"
#include "workfiles/file_error.h"
#include "workfiles/little_endian.h"

namespace voxmelo::recording {

namespace {

constexpr int kHeaderBytes = 44;
constexpr std::uint16_t kIeeeFloat = 3;

// This is the standard 44-byte WAV header for one channel of 32-bit float. For example, at 48000
// Hz, 480000 frames give 1920000 data bytes, a RIFF size of 1920036 and a byte rate of 192000.
std::array<std::uint8_t, kHeaderBytes> FloatWaveHeader(int rate, std::int64_t frames) {
    std::array<std::uint8_t, kHeaderBytes> header{};
    const auto dataBytes = std::uint32_t(frames * 4);
    std::memcpy(header.data(), "RIFF", 4);
    WriteLe32(header.data() + 4, 36 + dataBytes);
    std::memcpy(header.data() + 8, "WAVEfmt ", 8);
    WriteLe32(header.data() + 16, 16);
    WriteLe16(header.data() + 20, kIeeeFloat);
    WriteLe16(header.data() + 22, 1);
    WriteLe32(header.data() + 24, std::uint32_t(rate));
    WriteLe32(header.data() + 28, std::uint32_t(rate * 4));
    WriteLe16(header.data() + 32, 4);
    WriteLe16(header.data() + 34, 32);
    std::memcpy(header.data() + 36, "data", 4);
    WriteLe32(header.data() + 40, dataBytes);
    return header;
}

std::string WavePathIn(const std::string& folder) {
    return folder + "take.wav";
}
std::string FactsPathIn(const std::string& folder) {
    return folder + "take.txt";
}

void WriteAll(int fd, const void* data, std::size_t size, std::int64_t offset,
              const std::string& path) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        // pwrite writes at an explicit offset, so the header and the data can be rewritten without
        // moving a shared file position. Short writes continue from where they stopped, and calls
        // interrupted by a signal are retried.
        const ssize_t written = ::pwrite(fd, bytes, size, offset);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError::FromErrno(path, errno);
        }
        // A write that accepts zero bytes would otherwise loop forever, so it is reported as an
        // error.
        if (written == 0) {
            throw FileError(path, "the disk took no more data");
        }
        bytes += written;
        size -= std::size_t(written);
        offset += written;
    }
}

std::optional<TakeFacts> ReadFacts(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        return std::nullopt;
    }
    TakeFacts facts;
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t equals = line.find('=');
        // Lines without '=' and unknown keys are skipped, so older or extra lines do not stop the
        // facts from being read.
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, equals);
        std::istringstream value(line.substr(equals + 1));
        if (key == "tempo") {
            value >> facts.plan.tempo;
        } else if (key == "beats_per_bar") {
            value >> facts.plan.beatsPerBar;
        } else if (key == "count_in_bars") {
            value >> facts.plan.countInBars;
        } else if (key == "bars") {
            value >> facts.plan.bars;
        } else if (key == "click") {
            // Without std::boolalpha, reading a bool accepts only 0 or 1, which is why WriteFacts
            // writes click as a digit.
            value >> facts.plan.click;
        } else if (key == "bar_starts") {
            std::string item;
            while (std::getline(value, item, ',')) {
                facts.barStarts.push_back(std::stod(item));
            }
        }
    }
    // Facts that fail PlanFault count as absent: the take is then offered without its bars.
    if (!PlanFault(facts.plan).empty()) {
        return std::nullopt;
    }
    return facts;
}

}  // namespace

std::string TakeSpoolFolder(const WorkPaths& paths) {
    return paths.outDir + ".voxmelo-take/";
}

TakeSpool::TakeSpool(const WorkPaths& paths, int rate) : rate_(rate) {
    const std::string folder = TakeSpoolFolder(paths);
    // An existing folder is accepted, so a spool left from before is reused.
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        throw FileError::FromErrno(folder, errno);
    }
    wavePath_ = WavePathIn(folder);
    factsPath_ = FactsPathIn(folder);
    ::unlink(factsPath_.c_str());
    // O_TRUNC replaces a wave left from before, and O_NOFOLLOW makes the open fail when the last
    // part of the path is a symbolic link.
    fd_ = ::open(wavePath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) {
        throw FileError::FromErrno(wavePath_, errno);
    }
    const auto header = FloatWaveHeader(rate_, 0);
    // The header states zero frames until the first flush, so FindSpooledTake treats the new spool
    // as no take.
    WriteAll(fd_, header.data(), header.size(), 0, wavePath_);
}

TakeSpool::~TakeSpool() {
    // Closing does not flush, so samples appended since the last Flush are lost.
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void TakeSpool::Append(std::span<const float> samples) {
    pending_.insert(pending_.end(), samples.begin(), samples.end());
}

void TakeSpool::Flush() {
    static_assert(std::endian::native == std::endian::little,
                  "the spool writes floats as they lie");
    // The data goes after the header and the frames already flushed: at 4 bytes a frame, 1000
    // flushed frames put new samples at byte 4044.
    WriteAll(fd_, pending_.data(), pending_.size() * sizeof(float),
             kHeaderBytes + flushedFrames_ * 4, wavePath_);
    if (::fdatasync(fd_) != 0) {
        throw FileError::FromErrno(wavePath_, errno);
    }
    // The header states the new samples only once they are on the disk.
    const auto header = FloatWaveHeader(rate_, flushedFrames_ + std::int64_t(pending_.size()));
    WriteAll(fd_, header.data(), header.size(), 0, wavePath_);
    if (::fdatasync(fd_) != 0) {
        throw FileError::FromErrno(wavePath_, errno);
    }
    // The count advances only after both syncs. A throw leaves pending_ untouched, so the next
    // Flush writes the same samples at the same offset again.
    flushedFrames_ += std::int64_t(pending_.size());
    pending_.clear();
}

void TakeSpool::WriteFacts(const TakeFacts& facts) {
    std::ostringstream text;
    // Seventeen significant digits let each double read back through std::stod unchanged.
    text.precision(17);
    text << "tempo=" << facts.plan.tempo << "\nbeats_per_bar=" << facts.plan.beatsPerBar
         << "\ncount_in_bars=" << facts.plan.countInBars << "\nbars=" << facts.plan.bars
         << "\nclick=" << (facts.plan.click ? 1 : 0) << "\nbar_starts=";
    for (std::size_t i = 0; i < facts.barStarts.size(); ++i) {
        text << (i == 0 ? "" : ",") << facts.barStarts[i];
    }
    text << "\n";
    const std::string bytes = text.str();
    WriteFileAtomically(
        factsPath_, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<SpooledTake> FindSpooledTake(const WorkPaths& paths) {
    const std::string folder = TakeSpoolFolder(paths);
    SpooledTake take;
    take.wavePath = WavePathIn(folder);
    std::ifstream wave(take.wavePath, std::ios::binary);
    std::array<std::uint8_t, kHeaderBytes> header{};
    // A missing file or one shorter than a header means there is no spooled take.
    if (!wave.read(reinterpret_cast<char*>(header.data()), header.size())) {
        return std::nullopt;
    }
    take.rate = int(ReadLe32(header.data() + 24));
    take.frames = std::int64_t(ReadLe32(header.data() + 40)) / 4;
    // Zero frames means nothing was ever flushed, which counts the same as no take.
    if (take.frames == 0) {
        return std::nullopt;
    }
    // Facts that are missing or unreadable leave the take with only its samples.
    take.facts = ReadFacts(FactsPathIn(folder));
    return take;
}

void DiscardSpooledTake(const WorkPaths& paths) {
    std::error_code ignored;
    // Errors are ignored, so discarding never throws and a folder that cannot be removed simply
    // stays.
    std::filesystem::remove_all(TakeSpoolFolder(paths), ignored);
}

}  // namespace voxmelo::recording
