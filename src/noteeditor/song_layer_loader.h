#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <string>

#include "noteeditor/background_job.h"
#include "noteeditor/song_layers.h"
#include "pitchcurve/pitch_curve_cache.h"

namespace voxmelo {

// Where a song's samples lie and how its pitch is read.
struct SongSource {
    std::string path;
    std::uint64_t dataOffset = 0;
    std::uint64_t dataBytes = 0;
    int noiseLevel = 0;
};

// Reads a song's envelope and pitch curve on a thread of its own, so that the view opens at
// once and fills in: the envelope first (one pass over the samples), then the curve from the
// cache or the analysis. Results arrive on the loader's thread as signals; a new Load or the
// loader's end stops the work under way.
class SongLayerLoader : public QObject {
    Q_OBJECT
  public:
    explicit SongLayerLoader(PitchCurveCache cache, QObject* parent = nullptr);
    ~SongLayerLoader() override;

    void Load(const SongSource& song);
    void SetCache(PitchCurveCache cache) {
        Stop();
        cache_ = std::move(cache);
    }
    void Stop();

  signals:
    void envelopeReady(std::shared_ptr<const SongEnvelopeLayer> layer);
    // Share of the pitch analysis done, 0 to 1; not sent when the cache holds the curve.
    void curveProgress(double share);
    void curveReady(std::shared_ptr<const PitchCurveLayer> layer);
    void failed(QString message);

  private:
    void Run(SongSource song, BackgroundJob::StopFlag stop);

    PitchCurveCache cache_;
    BackgroundJob job_;
};

}  // namespace voxmelo
