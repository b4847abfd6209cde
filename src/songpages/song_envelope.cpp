/*
 * Reduces a span of 16-bit little-endian samples to one peak magnitude per bin of binBytes bytes,
 * reading the span in 1 MiB chunks.
 */
#include "songpages/song_envelope.h"

#include <algorithm>
#include <cstdlib>

#include "workfiles/byte_source.h"
#include "workfiles/little_endian.h"

namespace voxmelo {

std::vector<std::uint16_t> SongEnvelope(const ByteSource& song, std::uint64_t offset,
                                        std::uint64_t bytes, std::uint32_t binBytes) {
    std::vector<std::uint16_t> peaks;
    if (binBytes < 2 || bytes == 0) {
        return peaks;
    }
    // The bin count rounds up: 10 bytes in bins of 4 give 3 bins, the last holding one sample.
    peaks.assign((bytes + binBytes - 1) / binBytes, 0);
    constexpr std::size_t kChunkBytes = 1 << 20;
    std::vector<std::uint8_t> chunk(kChunkBytes);
    for (std::uint64_t done = 0; done < bytes;) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(kChunkBytes, bytes - done));
        const std::size_t got = song.ReadAt(offset + done, {chunk.data(), want});
        for (std::size_t at = 0; at + 1 < got; at += 2) {
            const int sample = static_cast<std::int16_t>(ReadLe16(chunk.data() + at));
            std::uint16_t& peak = peaks[(done + at) / binBytes];
            // The magnitude of -32768 is 32768, which still fits uint16_t.
            peak = std::max(peak, static_cast<std::uint16_t>(std::abs(sample)));
        }
        // A short read ends the scan, and the bins past it stay 0.
        if (got < want) {
            break;
        }
        done += got;
    }
    return peaks;
}

}  // namespace voxmelo
