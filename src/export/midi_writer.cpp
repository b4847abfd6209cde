/*
 * Writes the export source as a MIDI file: builds a tempo map of the bars, places each note on
 * that map's ticks, estimates the key and hands all three to SongMidiFile. The map follows the
 * sung bar starts, or for kSteady holds one tempo of 60,000,000 divided by the median (120 gives
 * 500,000); either way the notes sit on a grid of BarTicks / stepsPerBar ticks a step.
 */
#include <array>

#include "export/export_writers.h"
#include "export/key_estimate.h"
#include "midi/bar_tempo_map.h"
#include "midi/song_midi.h"

namespace voxmelo {

namespace {

constexpr int kStepsPerBeat = 4;

BarTempoMap TempoMapOf(const ExportSource& source, MidiTempo tempo) {
    // Pickup beats count only when pickup notes exist: 8 pickup steps give 8 / 4 = 2 beats.
    const int pickupBeats = source.pickup.empty() ? 0 : source.pickupSteps / kStepsPerBeat;
    if (tempo == MidiTempo::kSteady) {
        // For notation: the time before the singing is left out, as the score leaves it.
        return SteadyTempoMap(source.Bars(), source.BeatsPerBar(), pickupBeats,
                              static_cast<std::uint32_t>(60'000'000 / source.MedianTempo()));
    }
    return BuildBarTempoMap(source.barStarts, source.BeatsPerBar(), pickupBeats);
}

class Midi final : public ExportWriter {
  public:
    std::string_view Id() const override { return "midi"; }
    std::span<const std::string_view> Extensions() const override { return kEndings; }
    std::vector<std::uint8_t> Write(const ExportSource& source,
                                    const ExportOptions& options) const override {
        const BarTempoMap map = TempoMapOf(source, options.tempo);
        // Integer division: a bar whose ticks do not divide by stepsPerBar leaves its remainder
        // after the last step.
        const std::int64_t stepTicks = map.BarTicks() / source.stepsPerBar;
        std::vector<TickNote> notes;
        for (const Note& note : source.AllNotes()) {
            // The pickup's bar -1 ends where the first bar starts.
            const std::int64_t start = map.SongBarTick(note.bar) + note.step * stepTicks;
            notes.push_back({start, start + note.steps * stepTicks, note.key});
        }
        const KeySignature key = EstimateKey(source.AllNotes());
        return SongMidiFile(map, notes, {source.title, key.fifths, key.minor});
    }

  private:
    static constexpr std::array<std::string_view, 2> kEndings = {".mid", ".midi"};
};

}  // namespace

const ExportWriter& MidiWriter() {
    static const Midi writer;
    return writer;
}

}  // namespace voxmelo
