#pragma once

#include <QObject>

#include "app/window_parts.h"

class QTimer;

namespace voxmelo {

class BarProposalController;
class PlaybackController;
class Workspace;
struct CreationOptions;
struct PlayPosition;

// The song on display: "Display the song's wave" (the song checked, its first page drawn, the
// strip and the note view opened on it, the buttons that need a shown song), the pages ("<",
// ">", the strip's page jump) and the cursor that a playback moves from page to page.
class SongDisplay : public QObject {
    Q_OBJECT
  public:
    SongDisplay(Workspace& workspace, const CreationOptions& options, WindowParts parts,
                PlaybackController& playback, BarProposalController& barProposal);

    void OnDisplayWave();
    void OnPagePrev();
    void OnPageNext();
    void OnOverviewPage(int page);
    void ShowPlayPosition(const PlayPosition& position);

  signals:
    // A song is shown: the hint line follows.
    void displayed();

  private:
    void ShowPage(int page);

    Workspace& workspace_;
    const CreationOptions& options_;
    WindowParts parts_;
    PlaybackController& playback_;
    BarProposalController& barProposal_;
    // Takes the controls' values back while a song is displayed.
    QTimer* readBackTimer_ = nullptr;
};

}  // namespace voxmelo
