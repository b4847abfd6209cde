#include "app/bar_search.h"

#include <QMetaObject>

#include "bars/song_bars.h"
#include "workfiles/byte_source.h"

namespace voxmelo {

namespace {

struct SearchStopped {};

}  // namespace

BarSearch::~BarSearch() {
    Stop();
}

void BarSearch::Stop() {
    if (stop_) {
        *stop_ = true;
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    stop_.reset();
    running_ = false;
}

void BarSearch::Start(const SongSource& song, int stepsPerBar, std::vector<double> tapped) {
    Stop();
    stop_ = std::make_shared<std::atomic<bool>>(false);
    running_ = true;
    thread_ = std::thread(&BarSearch::Run, this, song, stepsPerBar, std::move(tapped), stop_);
}

void BarSearch::Run(SongSource song, int stepsPerBar, std::vector<double> tapped,
                    std::shared_ptr<std::atomic<bool>> stop) {
    // Results are posted to this object's thread and dropped there if the search was stopped.
    const auto post = [this, stop](auto deliver) {
        QMetaObject::invokeMethod(
            this,
            [this, stop, deliver] {
                if (!*stop) {
                    deliver(this);
                }
            },
            Qt::QueuedConnection);
    };
    try {
        const FileByteSource source(song.path);
        double lastShare = -1.0;
        std::vector<double> starts = bars::SongBarStarts(
            source, song.dataOffset, song.dataOffset + song.dataBytes, song.noiseLevel, stepsPerBar,
            tapped, [&](double share) {
                if (*stop) {
                    throw SearchStopped{};
                }
                if (share - lastShare >= 0.01) {
                    lastShare = share;
                    post([share](BarSearch* self) { emit self->progress(share); });
                }
            });
        post([starts = std::move(starts)](BarSearch* self) {
            self->running_ = false;
            emit self->found(starts);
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
