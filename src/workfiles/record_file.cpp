/*
 * Builds and reads fixed-layout record files. The layout is a 4-byte tag at 0, a little-endian
 * version at 4, fieldBytes of kind fields at kRecordFieldsAt, a 32-bit count right after them,
 * then count records of recordBytes each. NewRecordFile writes the header into a zeroed buffer for
 * the caller to fill. ReadRecordFile checks tag, version, count limit and exact file size before
 * reading, and raises every refusal through RecordFileError.
 */
#include "workfiles/record_file.h"

#include <cstring>

#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/little_endian.h"

namespace voxmelo {

std::vector<std::uint8_t> NewRecordFile(const RecordFileFormat& format, std::size_t count) {
    // The vector starts zeroed, so fields and records are zero until the writer fills them. With
    // fieldBytes 4 and recordBytes 6, 3 records take 16 + 18 = 34 bytes, with the count at 12.
    std::vector<std::uint8_t> bytes(format.HeaderBytes() + format.recordBytes * count);
    std::memcpy(bytes.data(), format.tag.data(), 4);
    WriteLe32(&bytes[4], format.version);
    // The count is stored in 32 bits, so counts above that range do not survive.
    WriteLe32(&bytes[kRecordFieldsAt + format.fieldBytes], static_cast<std::uint32_t>(count));
    return bytes;
}

InputError RecordFileError(const RecordFileFormat& format, const ByteSource& file,
                           const std::string& cause) {
    return InputError(file.Name(), std::string("not a ") + format.what + ": " + cause);
}

RecordFileContents ReadRecordFile(const RecordFileFormat& format, const ByteSource& file) {
    std::vector<std::uint8_t> header(format.HeaderBytes());
    // A file shorter than the header fails here, just as a wrong tag does.
    if (file.ReadAt(0, header) != header.size() ||
        std::memcmp(header.data(), format.tag.data(), 4) != 0) {
        throw RecordFileError(format, file, "no " + std::string(format.tag.data(), 4) + " header");
    }
    if (ReadLe32(&header[4]) != format.version) {
        throw RecordFileError(format, file,
                              "format version " + std::to_string(ReadLe32(&header[4])));
    }
    const std::uint64_t count = ReadLe32(&header[kRecordFieldsAt + format.fieldBytes]);
    // The size must match exactly: a file with bytes beyond its records is refused, as is one that
    // is too short.
    if (count > format.mostRecords ||
        file.Size() != format.HeaderBytes() + format.recordBytes * count) {
        throw RecordFileError(format, file,
                              "it states " + std::to_string(count) + " " + format.records +
                                  " but holds " + std::to_string(file.Size()) + " bytes");
    }
    RecordFileContents contents;
    contents.fields.assign(header.begin() + kRecordFieldsAt,
                           header.begin() + std::ptrdiff_t(kRecordFieldsAt + format.fieldBytes));
    contents.count = std::size_t(count);
    contents.records.resize(format.recordBytes * count);
    // A second check, since the file can change after Size was read.
    if (file.ReadAt(format.HeaderBytes(), contents.records) != contents.records.size()) {
        throw RecordFileError(format, file, "it ends early");
    }
    return contents;
}

}  // namespace voxmelo
