#include <array>

#include "export/export_writers.h"
#include "notemodel/music_table.h"

namespace voxmelo {

namespace {

// The table of voxmelo-cli music: the bars' notes (a pickup is not in the music data).
class NotesTable final : public ExportWriter {
  public:
    std::string_view Id() const override { return "csv"; }
    std::span<const std::string_view> Extensions() const override { return kEndings; }
    std::vector<std::uint8_t> Write(const ExportSource& source,
                                    const ExportOptions& /*options*/) const override {
        const std::string table = FormatMusicTable(source.notes);
        return {table.begin(), table.end()};
    }

  private:
    static constexpr std::array<std::string_view, 1> kEndings = {".csv"};
};

}  // namespace

const ExportWriter& NotesTableWriter() {
    static const NotesTable writer;
    return writer;
}

}  // namespace voxmelo
