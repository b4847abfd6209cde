/*
 * Turns a note model into the source the exporters read, with bar starts in seconds, and derives
 * tempos from how the bar starts are spaced. SourceOfModel divides each sample position by the
 * song rate and sets no pickup; BarTempos and MedianTempo read only barStarts and stepsPerBar.
 */
#include "export/export_source.h"
#include "workfiles/song_rate.h"

#include <algorithm>
#include <cmath>

namespace voxmelo {

namespace {

constexpr double kSampleRate = kSongRate;

}  // namespace

std::vector<Note> ExportSource::AllNotes() const {
    std::vector<Note> all = pickup;
    all.insert(all.end(), notes.begin(), notes.end());
    return all;
}

std::vector<double> ExportSource::BarTempos() const {
    std::vector<double> tempos;
    for (std::size_t bar = 0; bar + 1 < barStarts.size(); ++bar) {
        // With 16 steps a bar, 4 beats over a bar of 2.0 s give 60 * 4 / 2 = 120 a minute; fewer
        // than two bar starts give no tempo at all.
        tempos.push_back(60.0 * BeatsPerBar() / (barStarts[bar + 1] - barStarts[bar]));
    }
    if (!tempos.empty()) {
        tempos.push_back(tempos.back());
    }
    return tempos;
}

int ExportSource::MedianTempo() const {
    std::vector<double> tempos = BarTempos();
    if (tempos.empty()) {
        return 120;
    }
    std::sort(tempos.begin(), tempos.end());
    const std::size_t middle = tempos.size() / 2;
    // An even count averages the two middle tempos: 100 and 110 give 105.
    const double median =
        tempos.size() % 2 ? tempos[middle] : (tempos[middle - 1] + tempos[middle]) / 2;
    return std::max(1, static_cast<int>(std::lround(median)));
}

ExportSource SourceOfModel(const NoteModel& model, std::string title) {
    ExportSource source;
    source.title = std::move(title);
    source.stepsPerBar = model.stepsPerBar();
    for (double start : model.rhythm().barStarts) {
        source.barStarts.push_back(start / kSampleRate);
    }
    source.notes = model.notes();
    return source;
}

}  // namespace voxmelo
