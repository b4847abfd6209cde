#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "analysis/precise/precise_analysis.h"
#include "noteeditor/background_job.h"

namespace voxmelo {

class BarProposalController;
class NoteEditorView;
class Workspace;
struct CreationOptions;

// Where "Create a music data" will move a round of taps when it snaps them to the singing,
// shown before it does: the bars drawn dashed, as proposals are, and how late the taps came in
// the line below. The song is transcribed once on a thread of its own, with the analysis the
// creation transcribes with; each new tap moves the preview at once.
class SnapPreview : public QObject {
    Q_OBJECT
  public:
    SnapPreview(Workspace& workspace, const CreationOptions& options, NoteEditorView& view,
                const BarProposalController& proposal, QObject* parent);
    ~SnapPreview() override;

    // The taps, the snap, the analysis, the song or the proposal changed.
    void Refresh();
    const std::vector<double>& lines() const { return lines_; }

  signals:
    void feedback(const QString& text);

  private:
    // What the song is transcribed for: its file, the analysis and the noise level.
    struct Hearing {
        std::string path;
        std::string analysis;
        int noiseLevel = 0;
        bool operator==(const Hearing&) const = default;
    };
    std::optional<Hearing> Wanted() const;
    void Hear(const Hearing& hearing);
    // Whether the lines shown changed.
    bool Show(std::vector<double> lines);

    Workspace& workspace_;
    const CreationOptions& options_;
    NoteEditorView& view_;
    const BarProposalController& proposal_;
    std::optional<Hearing> heard_;
    std::vector<precise::NoteAsSung> notes_;
    std::optional<Hearing> hearing_;
    BackgroundJob job_;
    std::vector<double> lines_;
};

}  // namespace voxmelo
