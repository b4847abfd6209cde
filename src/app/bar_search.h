#pragma once

#include <QObject>
#include <QString>
#include <vector>

#include "analysis/precise/precise_analysis.h"
#include "noteeditor/background_job.h"
#include "noteeditor/song_layer_loader.h"

namespace voxmelo {

// Finds or follows the bars of a song on a thread of its own: the transcription takes about
// half a second for a 3-minute song, and the window must not stop for it. Results arrive on
// the searcher's thread as signals; a new search or the searcher's end stops the one under way.
class BarSearch : public QObject {
    Q_OBJECT
  public:
    explicit BarSearch(QObject* parent = nullptr) : QObject(parent) {}
    ~BarSearch() override;

    // tapped: bar starts to follow (two or more, seconds, in order); empty: find the bars from
    // the singing alone.
    void Start(const SongSource& song, int stepsPerBar, std::vector<double> tapped);
    void Stop();
    bool Running() const { return running_; }

  signals:
    // Share of the transcription done, 0 to 1.
    void progress(double share);
    // The bars and the notes heard in the singing, which they were found on.
    void found(std::vector<double> starts, std::vector<precise::NoteAsSung> notes);
    void failed(QString message);

  private:
    void Run(SongSource song, int stepsPerBar, std::vector<double> tapped,
             BackgroundJob::StopFlag stop);

    bool running_ = false;
    BackgroundJob job_;
};

}  // namespace voxmelo
