/*
 * Encodes and decodes a pitch curve as a record file of 8-byte points, each holding the frame and
 * the float pitch's bit pattern, little-endian. The record file helpers write and check the
 * header. Decoding also refuses frames that are not in order and pitches outside the MIDI range.
 */
#include "pitchcurve/pitch_curve_file.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/little_endian.h"
#include "workfiles/record_file.h"

namespace voxmelo {

namespace {

constexpr std::size_t kPointBytes = 8;
constexpr RecordFileFormat kFormat{
    {'V', 'X', 'P', 'C'}, 1,       0, kPointBytes, std::numeric_limits<std::uint32_t>::max(),
    "pitch curve",        "points"};

}  // namespace

std::vector<std::uint8_t> EncodePitchCurve(const PitchCurve& curve) {
    std::vector<std::uint8_t> bytes = NewRecordFile(kFormat, curve.points.size());
    std::uint8_t* p = bytes.data() + kFormat.HeaderBytes();
    for (const PitchPoint& point : curve.points) {
        WriteLe32(p, point.frame);
        // The float's exact bits are stored, so decoding gives back the same value.
        WriteLe32(p + 4, std::bit_cast<std::uint32_t>(point.midi));
        p += kPointBytes;
    }
    return bytes;
}

PitchCurve DecodePitchCurve(const ByteSource& file) {
    const RecordFileContents contents = ReadRecordFile(kFormat, file);
    const auto refuse = [&file](const std::string& cause) {
        return RecordFileError(kFormat, file, cause);
    };
    const std::size_t count = contents.count;
    const std::vector<std::uint8_t>& body = contents.records;
    PitchCurve curve;
    curve.points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &body[kPointBytes * i];
        const PitchPoint point{ReadLe32(p), std::bit_cast<float>(ReadLe32(p + 4))};
        // Frames must rise strictly; frames 10 then 10 refuse point 2 (counted from 1).
        if (!curve.points.empty() && point.frame <= curve.points.back().frame) {
            throw refuse("point " + std::to_string(i + 1) + " is not after the one before");
        }
        // NaN, infinity and anything outside 0 to 127 are refused.
        if (!std::isfinite(point.midi) || point.midi < 0.0f || point.midi > 127.0f) {
            throw refuse("point " + std::to_string(i + 1) + " has no MIDI pitch");
        }
        curve.points.push_back(point);
    }
    return curve;
}

}  // namespace voxmelo
