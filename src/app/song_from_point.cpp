/*
 * Serves a 44-byte mono WAV header followed by the song's sample bytes from a chosen sample on.
 * The constructor fixes that range, and ReadAt splits each read between the header and the wrapped
 * source.
 */
#include "app/song_from_point.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "workfiles/wav_layout.h"

namespace voxmelo {

SongFromPoint::SongFromPoint(std::unique_ptr<ByteSource> song, std::uint64_t dataOffset,
                             std::uint64_t dataBytes, std::uint64_t startSample)
    : song_(std::move(song)) {
    // Two bytes per sample, never past the data's even length: startSample 1000 skips 2000 bytes.
    const std::uint64_t skipped = std::min(dataBytes & ~std::uint64_t(1), 2 * startSample);
    first_ = dataOffset + skipped;
    // Capped so the header's 32-bit size fields can hold it.
    bytes_ = std::min<std::uint64_t>(dataBytes - skipped,
                                     std::numeric_limits<std::uint32_t>::max() - 36);
    const auto header = MakeMonoHeader(std::uint32_t(bytes_));
    std::copy_n(header.begin(), header_.size(), header_.begin());
}

std::uint64_t SongFromPoint::Size() const {
    return header_.size() + bytes_;
}

std::size_t SongFromPoint::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    std::size_t done = 0;
    if (offset < header_.size()) {
        done = std::min<std::size_t>(out.size(), header_.size() - offset);
        std::memcpy(out.data(), header_.data() + offset, done);
    }
    // Position inside the sample data; a read that began in the header continues at 0.
    const std::uint64_t at = offset + done - header_.size();
    if (done < out.size() && at < bytes_) {
        const std::size_t want =
            std::size_t(std::min<std::uint64_t>(out.size() - done, bytes_ - at));
        done += song_->ReadAt(first_ + at, out.subspan(done, want));
    }
    return done;
}

}  // namespace voxmelo
