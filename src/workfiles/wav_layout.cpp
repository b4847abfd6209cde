#include "workfiles/wav_layout.h"

#include <algorithm>
#include <cstring>

#include "workfiles/byte_source.h"
#include "workfiles/little_endian.h"

namespace voxmelo {

FileHead ReadFileHead(const ByteSource& source) {
    FileHead head;
    head.filled = source.ReadAt(0, head.bytes);
    return head;
}

std::optional<std::size_t> FindDataTag(std::span<const std::uint8_t> head, std::size_t trailing) {
    static constexpr std::uint8_t kTag[4] = {'d', 'a', 't', 'a'};
    if (head.size() < 4 + trailing) {
        return std::nullopt;
    }
    const auto searched = head.first(head.size() - trailing);
    const auto found =
        std::search(searched.begin(), searched.end(), std::begin(kTag), std::end(kTag));
    if (found == searched.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - searched.begin());
}

std::array<std::uint8_t, kStereoHeaderBytes> MakeStereoHeader(std::uint32_t dataBytes) {
    std::array<std::uint8_t, kStereoHeaderBytes> header{};
    std::uint8_t* p = header.data();
    std::memcpy(p, "RIFF", 4);
    WriteLe32(p + 4, dataBytes + 36);
    std::memcpy(p + 8, "WAVEfmt ", 8);
    WriteLe32(p + 16, 16);
    WriteLe16(p + 20, 1);
    WriteLe16(p + 22, 2);
    WriteLe32(p + 24, 44100);
    WriteLe32(p + 28, 176400);
    WriteLe16(p + 32, 4);
    WriteLe16(p + 34, 16);
    std::memcpy(p + 36, "data", 4);
    WriteLe32(p + 40, dataBytes);
    return header;
}

std::array<std::uint8_t, kStereoHeaderBytes> MakeMonoHeader(std::uint32_t dataBytes) {
    std::array<std::uint8_t, kStereoHeaderBytes> header = MakeStereoHeader(dataBytes);
    WriteLe16(header.data() + 22, 1);
    WriteLe32(header.data() + 28, 88200);
    WriteLe16(header.data() + 32, 2);
    return header;
}

}  // namespace voxmelo
