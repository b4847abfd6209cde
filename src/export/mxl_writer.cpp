/*
 * Packs the MusicXML document into a compressed MusicXML archive built in memory with libzip. An
 * empty in-memory source is opened as a zip archive, and three entries are added: the mime type
 * first and stored, the container pointing at score.musicxml, and the score deflated. Closing the
 * archive writes it into the memory source, whose bytes are then read back into the result. Any
 * libzip failure becomes a std::runtime_error carrying libzip's message, and the archive is
 * discarded first.
 */
#include <zip.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>

#include "export/export_writers.h"
#include "export/musicxml_writer.h"

namespace voxmelo {

namespace {

constexpr std::string_view kScoreName = "score.musicxml";
constexpr std::string_view kMimeType = "application/vnd.recordare.musicxml";
constexpr std::string_view kContainer =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<container>\n  <rootfiles>\n"
    "    <rootfile full-path=\"score.musicxml\" "
    "media-type=\"application/vnd.recordare.musicxml+xml\"/>\n"
    "  </rootfiles>\n</container>\n";

// A null error gives the generic "failed" text instead of libzip's message.
[[noreturn]] void Fail(const char* what, zip_error_t* error) {
    const std::string message = std::string("compressing the score: ") + what + ": " +
                                (error != nullptr ? zip_error_strerror(error) : "failed");
    throw std::runtime_error(message);
}

// Adds a file of the archive from text that outlives the archive's close.
void AddFile(zip_t* archive, std::string_view name, std::string_view text, bool stored) {
    zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
    if (source == nullptr) {
        Fail("a buffer", zip_get_error(archive));
    }
    const zip_int64_t index =
        zip_file_add(archive, std::string(name).c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // libzip does not take over a source when adding it fails, so it is freed here.
        zip_source_free(source);
        Fail("a file", zip_get_error(archive));
    }
    // Fixed times, so that one score gives the same bytes every time.
    zip_file_set_dostime(archive, static_cast<zip_uint64_t>(index), 0, (1 << 5) | 1, 0);
    // The mime type entry is stored uncompressed, so its text stays readable at the start of the
    // archive.
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                             stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
}

// The compressed MusicXML container: the mime type first and stored, the container naming the
// score, the score deflated.
std::vector<std::uint8_t> MxlBytes(const std::string& score) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (memory == nullptr) {
        Fail("memory", &error);
    }
    // ZIP_TRUNCATE starts an empty archive in the new buffer; if opening fails the source is still
    // ours to free.
    zip_t* archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        zip_source_free(memory);
        Fail("an archive", &error);
    }
    // The extra reference keeps the memory source alive after zip_close or zip_discard releases
    // the archive's reference, so the written bytes can still be read; the unique_ptr drops this
    // reference when the function returns.
    zip_source_keep(memory);
    const std::unique_ptr<zip_source_t, decltype(&zip_source_free)> kept(memory, zip_source_free);
    try {
        AddFile(archive, "mimetype", kMimeType, true);
        AddFile(archive, "META-INF/container.xml", kContainer, false);
        AddFile(archive, kScoreName, score, false);
    } catch (...) {
        // Discarding drops the partial archive, and the error is rethrown unchanged.
        zip_discard(archive);
        throw;
    }
    if (zip_close(archive) != 0) {
        // The message belongs to the archive, so it is copied before zip_discard frees it.
        const std::string cause = zip_strerror(archive);
        zip_discard(archive);
        throw std::runtime_error("compressing the score: " + cause);
    }
    zip_stat_t stat;
    // Stat gives the size of what zip_close wrote; the source is then opened for reading from its
    // start.
    if (zip_source_stat(memory, &stat) != 0 || zip_source_open(memory) != 0) {
        Fail("reading it back", zip_source_error(memory));
    }
    std::vector<std::uint8_t> bytes(stat.size);
    const zip_int64_t read = zip_source_read(memory, bytes.data(), bytes.size());
    zip_source_close(memory);
    // A short read counts as a failure, so partial bytes are never returned.
    if (read != static_cast<zip_int64_t>(bytes.size())) {
        Fail("reading it back", zip_source_error(memory));
    }
    return bytes;
}

class Mxl final : public ExportWriter {
  public:
    std::string_view Id() const override { return "mxl"; }
    std::span<const std::string_view> Extensions() const override { return kEndings; }
    std::vector<std::uint8_t> Write(const ExportSource& source,
                                    const ExportOptions& /*options*/) const override {
        return MxlBytes(MusicXmlDocument(source));
    }

  private:
    static constexpr std::array<std::string_view, 1> kEndings = {".mxl"};
};

}  // namespace

const ExportWriter& MxlWriter() {
    static const Mxl writer;
    return writer;
}

}  // namespace voxmelo
