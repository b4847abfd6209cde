/*
 * Reads a note model from its bytes: a Parser takes the text header line by line into shapes,
 * decoder settings and the payload's size and checksum, stopping at the "end" line. The shapes are
 * then checked against each other and against the caller's feature count. The payload's exact
 * length and checksum are checked before a PayloadReader fills the vectors in the header's order.
 * Every failure throws FileError with the file's name and the cause.
 */
#include "analysis/learned/note_model.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string_view>

#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"

namespace voxmelo::learned {

namespace {

constexpr std::string_view kMagic = "voxmelo-note-model";
constexpr int kVersion = 1;
// 8 MiB: the cap on the whole file when loading and on the payload size the header may state.
constexpr std::size_t kLargestFile = 8u << 20;
constexpr std::size_t kLargestLayer = 4096;
// The first layer takes features times context frames, so its input limit is 16 times the layer
// limit.
constexpr int kLargestContext = 100;

// Built by appending: GCC 12 warns falsely (-Wrestrict) on some chains of operator+.
std::string Quoted(std::string_view word, std::string_view after = {}) {
    std::string text = "\"";
    text.append(word);
    text += '"';
    text.append(after);
    return text;
}

class Parser {
  public:
    Parser(std::span<const std::uint8_t> bytes, std::string name)
        : bytes_(bytes), name_(std::move(name)) {}

    [[noreturn]] void Fail(const std::string& cause) const {
        throw FileError(name_, "not a usable note model: " + cause);
    }

    // The next header line, without its newline; fails at the end of the bytes.
    std::string_view Line() {
        // memchr searches only the bytes not yet read, so a header missing its last newline fails
        // instead of reading past the end.
        const auto* begin = reinterpret_cast<const char*>(bytes_.data()) + at_;
        const auto* nl = static_cast<const char*>(std::memchr(begin, '\n', bytes_.size() - at_));
        if (nl == nullptr) {
            Fail("the header has no end");
        }
        at_ += std::size_t(nl - begin) + 1;
        // Counts the lines read so far, so after Line it is the 1-based number of the line just
        // returned, which the error messages quote.
        ++line_;
        return {begin, std::size_t(nl - begin)};
    }

    std::vector<std::string_view> Words() {
        std::vector<std::string_view> words;
        std::string_view line = Line();
        while (!line.empty()) {
            const std::size_t space = line.find(' ');
            // A space at the front of what is left means two spaces in a row; the empty word
            // between them is skipped, so "layer  12 8" has three words.
            if (space != 0) {
                words.push_back(line.substr(0, space));
            }
            line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        }
        return words;
    }

    template <typename Number>
    Number Value(std::string_view word, Number lowest, Number highest) const {
        Number value{};
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        // from_chars must use up the whole word, so trailing text or a leading plus fails. The
        // bounds are written as negated comparisons so that a float NaN, which compares false both
        // ways, also fails.
        if (error != std::errc() || end != word.data() + word.size() || !(value >= lowest) ||
            !(value <= highest)) {
            Fail("line " + std::to_string(line_) + ": " + Quoted(word, " is not a number from ") +
                 std::to_string(lowest) + " to " + std::to_string(highest));
        }
        return value;
    }

    std::uint64_t Hex(std::string_view word) const {
        std::uint64_t value = 0;
        const auto [end, error] =
            std::from_chars(word.data(), word.data() + word.size(), value, 16);
        // Any hexadecimal word that fits in 64 bits is taken, and a value too large fails through
        // from_chars' error.
        if (error != std::errc() || end != word.data() + word.size()) {
            Fail("line " + std::to_string(line_) + ": the checksum is not hexadecimal");
        }
        return value;
    }

    std::size_t LineNumber() const { return line_; }
    std::span<const std::uint8_t> Rest() const { return bytes_.subspan(at_); }

  private:
    std::span<const std::uint8_t> bytes_;
    std::string name_;
    std::size_t at_ = 0;
    std::size_t line_ = 0;
};

// Reads little-endian float32 values from the payload, refusing any that is not finite.
class PayloadReader {
  public:
    PayloadReader(std::span<const std::uint8_t> bytes, const Parser& parser)
        : bytes_(bytes), parser_(parser) {}

    std::vector<float> Floats(std::size_t count) {
        std::vector<float> values(count);
        for (float& value : values) {
            const std::uint32_t bits =
                std::uint32_t(bytes_[at_]) | std::uint32_t(bytes_[at_ + 1]) << 8 |
                std::uint32_t(bytes_[at_ + 2]) << 16 | std::uint32_t(bytes_[at_ + 3]) << 24;
            at_ += 4;
            value = std::bit_cast<float>(bits);
            if (!std::isfinite(value)) {
                // Failing through the parser gives the error the file's name.
                parser_.Fail("the payload holds a value that is not a finite number");
            }
        }
        return values;
    }

  private:
    std::span<const std::uint8_t> bytes_;
    const Parser& parser_;
    std::size_t at_ = 0;
};

}  // namespace

std::uint64_t PayloadChecksum(std::span<const std::uint8_t> bytes) {
    // FNV-1a 64: start from the offset basis, then xor in each byte before multiplying by the
    // prime; unsigned arithmetic wraps modulo 2^64.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const std::uint8_t byte : bytes) {
        hash = (hash ^ byte) * 0x100000001b3ull;
    }
    return hash;
}

NoteModel ParseNoteModel(std::span<const std::uint8_t> bytes, const std::string& name,
                         int expectedFeatures) {
    Parser parser(bytes, name);
    const auto first = parser.Words();
    if (first.size() != 2 || first[0] != kMagic) {
        parser.Fail("it does not begin with " + Quoted(kMagic));
    }
    // The version word is read as a number first, so a word that is not a number reports as such
    // rather than as a wrong version.
    if (parser.Value(first[1], 0, 1 << 20) != kVersion) {
        parser.Fail("version " + std::string(first[1]) + "; this program reads version " +
                    std::to_string(kVersion));
    }
    NoteModel model;
    std::size_t payloadBytes = 0;
    std::uint64_t checksum = 0;
    bool sawPayload = false;
    for (;;) {
        const auto words = parser.Words();
        // Built before the key checks, because the error messages that name the line need it.
        const std::string line = " on line " + std::to_string(parser.LineNumber());
        // Blank lines and lines whose first word begins with '#' are comments; a key with the
        // wrong number of words falls through to "not understood".
        if (words.empty() || words[0].front() == '#') {
            continue;
        }
        const std::string_view key = words[0];
        if (key == "end" && words.size() == 1) {
            break;
        } else if (key == "features" && words.size() == 2) {
            // A repeated key overwrites the earlier value, except that each layer line appends one
            // more layer in file order.
            model.features = parser.Value(words[1], 1, 4096);
        } else if (key == "context" && words.size() == 3) {
            model.framesBefore = parser.Value(words[1], 0, kLargestContext);
            model.framesAfter = parser.Value(words[2], 0, kLargestContext);
        } else if (key == "layer" && words.size() == 3) {
            DenseLayer layer;
            layer.inputs = parser.Value<std::size_t>(words[1], 1, kLargestLayer * 16);
            layer.outputs = parser.Value<std::size_t>(words[2], 1, kLargestLayer);
            model.layers.push_back(std::move(layer));
        } else if (key == "decoder" && words.size() == 3) {
            DecoderSettings& d = model.decoder;
            if (words[1] == "onset-threshold") {
                d.onsetThreshold = parser.Value(words[2], 0.0f, 1.0f);
            } else if (words[1] == "offset-threshold") {
                d.offsetThreshold = parser.Value(words[2], 0.0f, 1.0f);
            } else if (words[1] == "voiced-threshold") {
                d.voicedThreshold = parser.Value(words[2], 0.0f, 1.0f);
            } else if (words[1] == "peak-radius") {
                d.peakRadius = parser.Value(words[2], 0, 50);
            } else if (words[1] == "pitch-offset") {
                d.pitchOffset = parser.Value(words[2], -1.0f, 1.0f);
            } else if (words[1] == "shortest-frames") {
                d.shortestFrames = parser.Value(words[2], 1, 1000);
            } else {
                parser.Fail("unknown decoder setting " + Quoted(words[1], line));
            }
        } else if (key == "payload" && words.size() == 3) {
            payloadBytes = parser.Value<std::size_t>(words[1], 0, kLargestFile);
            checksum = parser.Hex(words[2]);
            sawPayload = true;
        } else {
            parser.Fail(Quoted(key, " is not understood") + line);
        }
    }
    if (model.features != expectedFeatures) {
        parser.Fail("it takes " + std::to_string(model.features) + " features a frame; this " +
                    "program gives " + std::to_string(expectedFeatures));
    }
    if (model.layers.empty()) {
        parser.Fail("it has no layers");
    }
    // Worked example: 4 features with context 1 + 1 + 1 give 12 inputs; layers 12→8 and 8→3 then
    // need 8 + (96 + 8) + (24 + 3) = 139 floats, so the payload must be 556 bytes.
    std::size_t inputs = std::size_t(model.features) * std::size_t(model.ContextFrames());
    std::size_t floats = 2 * std::size_t(model.features);
    for (std::size_t i = 0; i < model.layers.size(); ++i) {
        if (model.layers[i].inputs != inputs) {
            parser.Fail("layer " + std::to_string(i + 1) + " takes " +
                        std::to_string(model.layers[i].inputs) + " inputs, not the " +
                        std::to_string(inputs) + " before it");
        }
        // Each layer after the first must take exactly as many inputs as the layer before gives
        // outputs.
        inputs = model.layers[i].outputs;
        floats += model.layers[i].inputs * model.layers[i].outputs + model.layers[i].outputs;
    }
    if (inputs != std::size_t(kModelOutputs)) {
        parser.Fail("the last layer gives " + std::to_string(inputs) + " outputs, not " +
                    std::to_string(kModelOutputs));
    }
    // Everything after the "end" line is the payload, with no separator between them.
    const std::span<const std::uint8_t> payload = parser.Rest();
    // The stated size must match the shapes, and the actual bytes must match the stated size, so
    // the reader below never runs past the payload.
    if (!sawPayload || payloadBytes != 4 * floats) {
        parser.Fail("the header's payload size does not fit its shapes");
    }
    if (payload.size() != payloadBytes) {
        parser.Fail("the payload holds " + std::to_string(payload.size()) + " bytes, not " +
                    std::to_string(payloadBytes) + " (cut short or appended to)");
    }
    if (PayloadChecksum(payload) != checksum) {
        parser.Fail("the payload's checksum does not match (damaged)");
    }
    // Reads in the order of the size count above: mean and scale per feature, then each layer's
    // weights followed by its bias.
    PayloadReader reader(payload, parser);
    model.mean = reader.Floats(std::size_t(model.features));
    model.scale = reader.Floats(std::size_t(model.features));
    for (DenseLayer& layer : model.layers) {
        layer.weights = reader.Floats(layer.inputs * layer.outputs);
        layer.bias = reader.Floats(layer.outputs);
    }
    return model;
}

NoteModel LoadNoteModel(const std::string& path, int expectedFeatures) {
    // Asks for one byte more than the limit, so a file exactly at the limit passes and any larger
    // one is refused without reading the rest.
    const std::vector<std::uint8_t> bytes = ReadFilePrefix(path, 0, kLargestFile + 1);
    if (bytes.size() > kLargestFile) {
        throw FileError(path, "not a usable note model: larger than any model");
    }
    return ParseNoteModel(bytes, path, expectedFeatures);
}

}  // namespace voxmelo::learned
