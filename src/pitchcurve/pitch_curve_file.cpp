#include "pitchcurve/pitch_curve_file.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/little_endian.h"

namespace voxmelo {

namespace {

constexpr char kMagic[4] = {'V', 'X', 'P', 'C'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderBytes = 12;
constexpr std::size_t kPointBytes = 8;

}  // namespace

std::vector<std::uint8_t> EncodePitchCurve(const PitchCurve& curve) {
    std::vector<std::uint8_t> bytes(kHeaderBytes + kPointBytes * curve.points.size());
    std::memcpy(bytes.data(), kMagic, 4);
    WriteLe32(&bytes[4], kVersion);
    WriteLe32(&bytes[8], std::uint32_t(curve.points.size()));
    std::uint8_t* p = bytes.data() + kHeaderBytes;
    for (const PitchPoint& point : curve.points) {
        WriteLe32(p, point.frame);
        WriteLe32(p + 4, std::bit_cast<std::uint32_t>(point.midi));
        p += kPointBytes;
    }
    return bytes;
}

PitchCurve DecodePitchCurve(const ByteSource& file) {
    const auto refuse = [&file](const std::string& cause) -> InputError {
        return InputError(file.Name(), "not a pitch curve: " + cause);
    };
    std::uint8_t header[kHeaderBytes] = {};
    if (file.ReadAt(0, header) != kHeaderBytes || std::memcmp(header, kMagic, 4) != 0) {
        throw refuse("no VXPC header");
    }
    if (ReadLe32(&header[4]) != kVersion) {
        throw refuse("format version " + std::to_string(ReadLe32(&header[4])));
    }
    const std::uint64_t count = ReadLe32(&header[8]);
    if (file.Size() != kHeaderBytes + kPointBytes * count) {
        throw refuse("it states " + std::to_string(count) + " points but holds " +
                     std::to_string(file.Size()) + " bytes");
    }
    std::vector<std::uint8_t> body(kPointBytes * count);
    if (file.ReadAt(kHeaderBytes, body) != body.size()) {
        throw refuse("it ends early");
    }
    PitchCurve curve;
    curve.points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &body[kPointBytes * i];
        const PitchPoint point{ReadLe32(p), std::bit_cast<float>(ReadLe32(p + 4))};
        if (!curve.points.empty() && point.frame <= curve.points.back().frame) {
            throw refuse("point " + std::to_string(i + 1) + " is not after the one before");
        }
        if (!std::isfinite(point.midi) || point.midi < 0.0f || point.midi > 127.0f) {
            throw refuse("point " + std::to_string(i + 1) + " has no MIDI pitch");
        }
        curve.points.push_back(point);
    }
    return curve;
}

}  // namespace voxmelo
