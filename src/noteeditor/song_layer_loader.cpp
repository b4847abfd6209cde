/*
 * Load starts Run as a background job, and Run posts each result back through BackgroundJob::Post
 * with the job's stop flag, where the loader emits it as a signal. A cached curve is posted before
 * the envelope. Without one, the envelope goes first, then the analysis reports progress, and its
 * curve is stored and posted. A stop ends Run silently; any other exception becomes a failed
 * signal.
 */
#include "noteeditor/song_layer_loader.h"

#include <QPointer>
#include <stdexcept>

#include "songpages/song_envelope.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"

namespace voxmelo {

SongLayerLoader::SongLayerLoader(PitchCurveCache cache, QObject* parent)
    : QObject(parent), cache_(std::move(cache)) {}

SongLayerLoader::~SongLayerLoader() {
    // Run uses this and cache_ on the job's thread, so the job is stopped before they go.
    Stop();
}

void SongLayerLoader::Stop() {
    job_.Stop();
}

void SongLayerLoader::Load(const SongSource& song) {
    // The song is captured by value, so the job keeps its own copy after Load returns.
    job_.Start([this, song](BackgroundJob::StopFlag stop) { Run(song, std::move(stop)); });
}

void SongLayerLoader::Run(SongSource song, BackgroundJob::StopFlag stop) {
    const auto post = [this, stop](auto deliver) {
        BackgroundJob::Post(this, stop, std::move(deliver));
    };
    try {
        const FileByteSource source(song.path);
        // A curve from the cache comes first; else the envelope, which one quick pass reads,
        // comes before the analysis.
        const std::string key = cache_.KeyOf(source);
        std::optional<PitchCurve> cached = cache_.Find(key, song.noiseLevel);
        const auto postCurve = [&](PitchCurve curve) {
            auto layer =
                std::make_shared<const PitchCurveLayer>(MakePitchCurveLayer(std::move(curve)));
            post([layer](SongLayerLoader* self) { emit self->curveReady(layer); });
        };
        if (cached) {
            postCurve(std::move(*cached));
        }
        auto envelope = std::make_shared<const SongEnvelopeLayer>(MakeEnvelopeLayer(SongEnvelope(
            source, song.dataOffset, song.dataBytes, 2 * SongEnvelopeLayer::kSlotSamples)));
        post([envelope](SongLayerLoader* self) { emit self->envelopeReady(envelope); });
        if (cached) {
            return;
        }
        // Starts below zero so that the first report is posted: share 0 gives a step of 1.0. After
        // that, only steps of at least a hundredth are sent.
        double lastShare = -1.0;
        PitchCurve curve = ComputePitchCurve(
            source, song.dataOffset, song.dataOffset + song.dataBytes, song.noiseLevel,
            [&](double share) {
                // Throwing is how a stop cuts the analysis short; the outer catch drops it without
                // a failed signal.
                if (*stop) {
                    throw PitchCurveCancelled{};
                }
                if (share - lastShare >= 0.01) {
                    lastShare = share;
                    post([share](SongLayerLoader* self) { emit self->curveProgress(share); });
                }
            });
        try {
            cache_.Store(key, song.noiseLevel, curve);
        } catch (const FileError&) {
            // Only the next opening is slower.
        }
        postCurve(std::move(curve));
    } catch (const PitchCurveCancelled&) {
    } catch (const std::exception& error) {
        const QString message = QString::fromStdString(error.what());
        post([message](SongLayerLoader* self) { emit self->failed(message); });
    }
}

}  // namespace voxmelo
