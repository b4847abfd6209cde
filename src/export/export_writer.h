#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "export/export_source.h"

namespace voxmelo {

// How a MIDI file keeps time: a tempo per bar that follows the singing, so that the notes play
// with the song; or one tempo (the bars' median) with the notes on an even grid, for notation
// programs.
enum class MidiTempo { kBars, kSteady };

struct ExportOptions {
    MidiTempo tempo = MidiTempo::kBars;
};

// One file format the music data is exported to. A new format is one writer and one line in
// the register (export_register.cpp).
class ExportWriter {
  public:
    virtual ~ExportWriter() = default;
    // A short name: "midi", "musicxml", "mxl", "csv".
    virtual std::string_view Id() const = 0;
    // The file name endings it writes, the first the usual one: ".mid".
    virtual std::span<const std::string_view> Extensions() const = 0;
    virtual std::vector<std::uint8_t> Write(const ExportSource& source,
                                            const ExportOptions& options) const = 0;
};

// Every writer, in the register's order.
std::span<const ExportWriter* const> ExportWriters();
// The writer of that id; nullptr for none.
const ExportWriter* WriterWithId(std::string_view id);
// The writer among `ids` whose ending path has (case ignored); nullptr for none.
const ExportWriter* WriterForPath(std::string_view path, std::span<const std::string_view> ids);

}  // namespace voxmelo
