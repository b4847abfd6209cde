/*
 * Runs one bar search at a time on a background job. Start stops any search under way, marks the
 * searcher running and gives Run its own copies of the song, the meter and the taps. Run
 * transcribes the song's data into sung notes and then places the bars on them. Progress, the
 * result or the error is posted back, and running_ is cleared before found or failed is emitted; a
 * stopped search emits nothing.
 */
#include "app/bar_search.h"

#include "bars/song_bars.h"
#include "workfiles/byte_source.h"

namespace voxmelo {

namespace {

// Thrown from the progress callback to leave the transcription at once when the stop flag is set;
// Run catches and drops it.
struct SearchStopped {};

}  // namespace

BarSearch::~BarSearch() {
    Stop();
}

void BarSearch::Stop() {
    job_.Stop();
    running_ = false;
}

void BarSearch::Start(const SongSource& song, int stepsPerBar, std::vector<double> tapped) {
    Stop();
    running_ = true;
    job_.Start([this, song, stepsPerBar,
                tapped = std::move(tapped)](BackgroundJob::StopFlag stop) mutable {
        Run(song, stepsPerBar, std::move(tapped), std::move(stop));
    });
}

void BarSearch::Run(SongSource song, int stepsPerBar, std::vector<double> tapped,
                    BackgroundJob::StopFlag stop) {
    const auto post = [this, stop](auto deliver) {
        BackgroundJob::Post(this, stop, std::move(deliver));
    };
    try {
        const FileByteSource source(song.path);
        double lastShare = -1.0;
        std::vector<precise::NoteAsSung> notes =
            bars::SongNotes(source, song.dataOffset, song.dataOffset + song.dataBytes,
                            song.noiseLevel, [&](double share) {
                                if (*stop) {
                                    throw SearchStopped{};
                                }
                                // A share is posted only once it has moved a hundredth since the
                                // last one; lastShare starts at -1, so the first call, even at 0,
                                // is posted.
                                if (share - lastShare >= 0.01) {
                                    lastShare = share;
                                    post([share](BarSearch* self) { emit self->progress(share); });
                                }
                            });
        std::vector<double> starts = bars::BarsFromNotes(notes, stepsPerBar, tapped);
        post([starts = std::move(starts), notes = std::move(notes)](BarSearch* self) {
            self->running_ = false;
            emit self->found(starts, notes);
        });
    } catch (const SearchStopped&) {
    } catch (const std::exception& error) {
        const QString message = QString::fromStdString(error.what());
        post([message](BarSearch* self) {
            self->running_ = false;
            emit self->failed(message);
        });
    }
}

}  // namespace voxmelo
