/*
 * Reads and writes the small fixed-size work files as byte images. Each Load reads a bounded
 * prefix through ReadFilePrefix and hands it to a FromBytes converter that zero-fills what the
 * file lacked, so a short or empty file still yields a full-sized value; each Save hands a whole
 * image to WriteFileAtomically.
 */
#include "workfiles/work_files.h"

#include <algorithm>

#include "workfiles/atomic_file.h"
#include "workfiles/byte_source.h"
#include "workfiles/little_endian.h"

namespace voxmelo {

std::vector<std::uint8_t> ReadFilePrefix(const std::string& path, std::uint64_t offset,
                                         std::size_t maxBytes) {
    const FileByteSource file(path);
    // Sized to maxBytes, then shrunk to the count ReadAt reports, so a short file gives only its
    // bytes.
    std::vector<std::uint8_t> bytes(maxBytes);
    bytes.resize(file.ReadAt(offset, bytes));
    return bytes;
}

BeatTable BeatTableFromBytes(std::span<const std::uint8_t> bytes) {
    // Zeroed first, so short input leaves later entries 0, the table's end mark. Example: 10 bytes
    // fill entries 0 and 1, entry 2 takes bytes 8 and 9 as its low half.
    std::array<std::uint8_t, 4 * kBeatEntries> image{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), image.size()), image.begin());
    BeatTable table{};
    for (int i = 0; i < kBeatEntries; ++i) {
        // The unsigned word is cast to signed, so 0xFFFFFFFF reads as -1; BeatTableToBytes casts
        // back bit for bit.
        table[i] = static_cast<std::int32_t>(ReadLe32(image.data() + 4 * i));
    }
    return table;
}

std::array<std::uint8_t, 4 * kBeatEntries> BeatTableToBytes(const BeatTable& table) {
    std::array<std::uint8_t, 4 * kBeatEntries> image{};
    for (int i = 0; i < kBeatEntries; ++i) {
        WriteLe32(image.data() + 4 * i, static_cast<std::uint32_t>(table[i]));
    }
    return image;
}

ClickSample ClickSampleFromBytes(std::span<const std::uint8_t> bytes) {
    ClickSample click{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), click.size()), click.begin());
    return click;
}

SettingsBytes SettingsFromBytes(std::span<const std::uint8_t> bytes) {
    SettingsBytes settings{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), settings.size()), settings.begin());
    return settings;
}

BeatTable LoadBeatTable(const std::string& path) {
    return BeatTableFromBytes(ReadFilePrefix(path, 0, 4 * kBeatEntries));
}

ClickSample LoadClickSample(const std::string& path) {
    return ClickSampleFromBytes(ReadFilePrefix(path, kClickHeaderBytes, kClickSampleBytes));
}

SettingsBytes LoadSettings(const std::string& path) {
    return SettingsFromBytes(ReadFilePrefix(path, 0, kSettingsBytes));
}

std::optional<std::uint8_t> LoadMeterByte(const std::string& path) {
    const auto bytes = ReadFilePrefix(path, 0, 1);
    if (bytes.empty()) {
        return std::nullopt;
    }
    return bytes[0];
}

void SaveBeatTable(const std::string& path, const BeatTable& table) {
    WriteFileAtomically(path, BeatTableToBytes(table));
}

void SaveSettings(const std::string& path, const SettingsBytes& settings) {
    WriteFileAtomically(path, settings);
}

}  // namespace voxmelo
