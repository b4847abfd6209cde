#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <vector>

#include "analysis/precise/precise_analysis.h"
#include "bars/bar_confidence.h"

class QAction;
class QUndoGroup;
class QWidget;

namespace voxmelo {

class BarProposalEditor;
class BarSearch;
class NoteEditorView;
class PlaybackController;
class Workspace;
struct CreationOptions;

// "Complete the bars" and "Find the bars": the bars of the whole song proposed from the singing
// (carried on from the taps, or found alone), searched on a thread of their own, shown dashed
// in the note view for the singer to correct, and accepted as the taps of a round that the next
// "Create a music data" uses. count.bin and the rhythm in use stay as they are until then.
class BarProposalController : public QObject {
    Q_OBJECT
  public:
    BarProposalController(Workspace& workspace, const CreationOptions& options,
                          PlaybackController& playback, NoteEditorView& view, QUndoGroup& undoGroup,
                          QWidget& window);

    // "Complete the bars", "Find the bars", "Accept the proposed bars" and "Discard the proposed
    // bars", then the items that correct a whole proposal at once, for the Bars menu.
    QList<QAction*> Items() const;
    bool Pending() const;
    // Stops a search and drops the proposal (another song is shown).
    void End();

    void OnCompleteBars();
    void OnFindBars();
    void OnAcceptBars();
    void OnDiscardBars();
    // "Complete from here": the lines after the selected one follow the singing from it.
    void OnCompleteFromHere();

  signals:
    void feedback(const QString& text);
    // The proposal or the search changed: the title and the bar lines follow.
    void changed();
    // The bars became the taps of a round.
    void accepted();

  private:
    void Search(std::vector<double> tapped);
    void Show(std::vector<double> starts, std::vector<precise::NoteAsSung> notes);
    // The right button's menu on the note view while bars are proposed: delete the line near
    // (line >= 0) or add one at `seconds`; accept or discard.
    void ShowLineMenu(QPoint at, double seconds, int line);
    void EnableItems();
    // How well the lines stand on the singing: the doubtful stretches hatched in the view, and
    // in words.
    void Judge();
    QString JudgementText() const;
    // The items that shift, double or halve the proposed bars, each one undoable edit.
    void AddGridItems();

    Workspace& workspace_;
    const CreationOptions& options_;
    PlaybackController& playback_;
    NoteEditorView& view_;
    QUndoGroup& undoGroup_;
    QWidget& window_;
    BarProposalEditor* editor_ = nullptr;
    BarSearch* search_ = nullptr;
    QAction* complete_ = nullptr;
    QAction* find_ = nullptr;
    QAction* accept_ = nullptr;
    QAction* discard_ = nullptr;
    QAction* completeFromHere_ = nullptr;
    QList<QAction*> gridItems_;
    // The meter the proposal was searched in, and the notes it was found on.
    int stepsPerBar_ = 16;
    std::vector<precise::NoteAsSung> notes_;
    bars::BarsJudgement judgement_;
};

}  // namespace voxmelo
