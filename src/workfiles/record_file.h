#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace voxmelo {

class ByteSource;
class InputError;

// Voxmelo's own record files (never the companion's): a 4-byte tag, a format version, the
// fields of the kind, a count of records and the records, each of one size, little-endian.
struct RecordFileFormat {
    std::array<char, 4> tag;
    std::uint32_t version;
    std::size_t fieldBytes;
    std::size_t recordBytes;
    // A count above this is no file of the kind.
    std::uint64_t mostRecords;
    // In errors: "not a <what>: ...", "it states 3 <records> but ...".
    const char* what;
    const char* records;

    std::size_t HeaderBytes() const { return 12 + fieldBytes; }
};

// A file's bytes, with the header written: its fields are fieldBytes from FieldsAt(), its
// records recordBytes each from HeaderBytes() on, for the writer to fill.
std::vector<std::uint8_t> NewRecordFile(const RecordFileFormat& format, std::size_t count);
inline constexpr std::size_t kRecordFieldsAt = 8;

// What a file of the format holds: its fields and its records' bytes.
struct RecordFileContents {
    std::vector<std::uint8_t> fields;
    std::size_t count = 0;
    std::vector<std::uint8_t> records;
};
// Throws InputError naming the file when it is no file of the format.
RecordFileContents ReadRecordFile(const RecordFileFormat& format, const ByteSource& file);
// The error for a record that the kind's own rules refuse.
InputError RecordFileError(const RecordFileFormat& format, const ByteSource& file,
                           const std::string& cause);

}  // namespace voxmelo
