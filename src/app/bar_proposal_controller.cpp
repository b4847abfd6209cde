/*
 * Runs the bar proposal: a BarSearch started on a background object, its result shown in a
 * BarProposalEditor, correction through menu and grid items, and acceptance as a new round of
 * taps. The controller shares state across calls: the editor's pending starts, stepsPerBar_ set by
 * Search, notes_ stored by Show, and judgement_ recomputed by Judge whenever the editor changes.
 * Both notes_ and judgement_ describe the last search's proposal until End clears it. Accepting
 * turns each start into a tap, capped at kMaxTaps, and emits accepted for the window to refresh.
 */
#include "app/bar_proposal_controller.h"

#include <QAction>
#include <QMenu>
#include <QUndoGroup>
#include <QWidget>

#include "app/bar_search.h"
#include "app/creation_options.h"
#include "app/message_boxes.h"
#include "app/playback_controller.h"
#include "app/translation.h"
#include "bars/bar_confidence.h"
#include "bars/follow_from_line.h"
#include "bars/tap_values.h"
#include "musicfiles/count_file.h"
#include "musicfiles/meter_file.h"
#include "noteeditor/bar_proposal_editor.h"
#include "noteeditor/note_editor_view.h"
#include "res/bar_proposal_texts.h"
#include "workfiles/song_rate.h"
#include "workspace/workspace.h"

namespace voxmelo {

namespace {

// A rhythm needs four taps.
constexpr int kFewestBars = kTapCountWithRhythm - 1;

// Adds a warning when the proposal has more bars than OnAcceptBars can store as taps.
QString ProposedText(int count) {
    QString text = Tr(strings::kBarsProposed).arg(count);
    if (count > kMaxTaps) {
        text += " " + Tr(strings::kOnlyFirstBarsWritable).arg(kMaxTaps);
    }
    return text;
}

}  // namespace

// The editor is parented to the view and the search to this controller. The editor's undo stack
// joins the group so it can be made active during a proposal.
BarProposalController::BarProposalController(Workspace& workspace, const CreationOptions& options,
                                             PlaybackController& playback, NoteEditorView& view,
                                             QUndoGroup& undoGroup, QWidget& window)
    : QObject(&window),
      workspace_(workspace),
      options_(options),
      playback_(playback),
      view_(view),
      undoGroup_(undoGroup),
      window_(window),
      editor_(new BarProposalEditor(view, &view)),
      search_(new BarSearch(this)) {
    editor_->setObjectName("barProposal");
    undoGroup_.addStack(&editor_->undoStack());

    // These three tables run in parallel by index: text, object name and handler. The loop's count
    // of 4 must match their length.
    const std::pair<QAction**, const char*> items[] = {
        {&complete_, strings::kCompleteBarsItem},
        {&find_, strings::kFindBarsItem},
        {&accept_, strings::kAcceptBarsItem},
        {&discard_, strings::kDiscardBarsItem},
    };
    const char* const names[] = {"completeBars", "findBars", "acceptBars", "discardBars"};
    void (BarProposalController::*const handlers[])() = {
        &BarProposalController::OnCompleteBars, &BarProposalController::OnFindBars,
        &BarProposalController::OnAcceptBars, &BarProposalController::OnDiscardBars};
    for (int i = 0; i < 4; ++i) {
        QAction* action = new QAction(Tr(items[i].second), this);
        action->setObjectName(names[i]);
        const auto handler = handlers[i];
        // Each handler runs inside RunHandler with the window and the song path, as every other
        // command here does.
        connect(action, &QAction::triggered, this, [this, handler] {
            RunHandler(&window_, workspace_.paths().songPath,
                       [this, handler] { (this->*handler)(); });
        });
        *items[i].first = action;
    }
    connect(editor_, &BarProposalEditor::acceptRequested, this, [this] {
        RunHandler(&window_, workspace_.paths().songPath, [this] { OnAcceptBars(); });
    });
    connect(editor_, &BarProposalEditor::menuRequested, this, &BarProposalController::ShowLineMenu);
    connect(editor_, &BarProposalEditor::changed, this, [this] {
        // Read before SetProposedBars so the old count can be compared. After a delete turns 12
        // bars into 11, the new count is shown. The first proposal has before 0 and is skipped,
        // since Show reports it.
        const int before = workspace_.Unsaved().proposedBars;
        const int count = editor_->Pending() ? int(editor_->starts().size()) : 0;
        workspace_.SetProposedBars(count);
        Judge();
        // The line below counts the bars of a proposal as the singer deletes and adds them.
        if (before > 0 && count > 0 && count != before) {
            emit feedback(ProposedText(count));
        }
        EnableItems();
        emit changed();
    });

    connect(search_, &BarSearch::progress, this, [this](double share) {
        emit feedback(Tr(strings::kBarSearchProgress).arg(int(share * 100)));
    });
    connect(search_, &BarSearch::found, this, &BarProposalController::Show);
    connect(search_, &BarSearch::failed, this, [this](const QString& message) {
        EnableItems();
        emit feedback(Tr(strings::kBarSearchFailed).arg(message));
    });
    AddGridItems();
    EnableItems();
}

// Builds the grid items appended after the four main ones, led by a separator. There are four
// gestures with Alt+arrow shortcuts, then the complete-from-here action that the line menu reuses.
void BarProposalController::AddGridItems() {
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    gridItems_.append(separator);
    const auto add = [this](const char* name, const char* text, QKeyCombination key, auto gesture) {
        auto* item = new QAction(Tr(text), this);
        item->setObjectName(name);
        item->setShortcut(QKeySequence(key));
        connect(item, &QAction::triggered, this, [this, gesture] {
            RunHandler(&window_, workspace_.paths().songPath, [this, gesture] {
                // How sure the moved bars are tells whether to move them again.
                if (gesture(*editor_, stepsPerBar_ == 12 ? 3 : 4)) {
                    emit feedback(JudgementText());
                }
            });
        });
        gridItems_.append(item);
    };
    add("shiftBarsEarlier", strings::kShiftBarsEarlierItem, Qt::ALT | Qt::Key_Left,
        [](BarProposalEditor& editor, int beats) { return editor.ShiftBeats(-1, beats); });
    add("shiftBarsLater", strings::kShiftBarsLaterItem, Qt::ALT | Qt::Key_Right,
        [](BarProposalEditor& editor, int beats) { return editor.ShiftBeats(1, beats); });
    add("doubleBars", strings::kDoubleBarsItem, Qt::ALT | Qt::Key_Up,
        [](BarProposalEditor& editor, int) { return editor.DoubleBarLength(); });
    add("halveBars", strings::kHalveBarsItem, Qt::ALT | Qt::Key_Down,
        [](BarProposalEditor& editor, int) { return editor.HalveBarLength(); });
    completeFromHere_ = new QAction(Tr(strings::kCompleteFromHereItem), this);
    completeFromHere_->setObjectName("completeFromHere");
    completeFromHere_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_End));
    connect(completeFromHere_, &QAction::triggered, this, [this] {
        RunHandler(&window_, workspace_.paths().songPath, [this] { OnCompleteFromHere(); });
    });
    gridItems_.append(completeFromHere_);
}

// Needs a pending proposal and a selected line other than the first.
void BarProposalController::OnCompleteFromHere() {
    const std::optional<std::size_t> line = editor_->selected();
    if (!editor_->Pending() || !line || *line == 0) {
        emit feedback(Tr(strings::kCompleteFromHereNeedsLine));
        return;
    }
    const std::vector<double>& starts = editor_->starts();
    std::vector<double> followed = bars::FollowFromLine(notes_, starts, *line, stepsPerBar_);
    const std::size_t after = followed.size() - (*line + 1);
    editor_->ReplaceLines(std::move(followed), Tr(strings::kCompleteFromHereEdit));
    // Selected again after the replacement so further gestures act on the same line.
    editor_->Select(line);
    emit feedback(Tr(strings::kCompletedFromHere).arg(after).arg(*line + 1) + " " +
                  JudgementText());
}

QList<QAction*> BarProposalController::Items() const {
    return QList<QAction*>{complete_, find_, accept_, discard_} + gridItems_;
}

bool BarProposalController::Pending() const {
    return editor_->Pending();
}

// A line under the pointer (line >= 0) can be deleted or completed from. Elsewhere a line can be
// added at `seconds`. The menu deletes itself on close.
void BarProposalController::ShowLineMenu(QPoint at, double seconds, int line) {
    auto* menu = new QMenu(view_.viewport());
    menu->setObjectName("barLineMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (line >= 0) {
        connect(menu->addAction(Tr(strings::kDeleteBarLineItem)), &QAction::triggered, this,
                [this, line] { editor_->DeleteLine(std::size_t(line)); });
        menu->addAction(completeFromHere_);
    } else {
        connect(menu->addAction(Tr(strings::kAddBarLineItem)), &QAction::triggered, this,
                [this, seconds] { editor_->AddLine(seconds); });
    }
    menu->addSeparator();
    menu->addAction(accept_);
    menu->addAction(discard_);
    menu->popup(at);
}

// With no proposal or no sung notes the judgement is empty. The view is updated either way, so old
// uncertain stretches vanish.
void BarProposalController::Judge() {
    if (!editor_->Pending() || notes_.empty()) {
        judgement_ = {};
    } else {
        judgement_ = bars::JudgeBars(notes_, editor_->starts(), stepsPerBar_);
    }
    view_.SetUncertainStretches(judgement_.uncertain);
}

// A sure judgement gives the bar count. A single uncertain stretch gives its start and end to one
// decimal. Any other unsure case uses the whole-song text.
QString BarProposalController::JudgementText() const {
    const QString count = QString::number(editor_->starts().size());
    if (judgement_.sure) {
        return Tr(strings::kBarsSure).arg(count);
    }
    if (judgement_.uncertain.size() == 1) {
        return Tr(strings::kBarsUnsure)
            .arg(count)
            .arg(judgement_.uncertain.front().first, 0, 'f', 1)
            .arg(judgement_.uncertain.front().second, 0, 'f', 1);
    }
    return Tr(strings::kBarsUnsureWhole).arg(count);
}

void BarProposalController::EnableItems() {
    const bool searching = search_->Running();
    const bool pending = editor_->Pending();
    complete_->setEnabled(!searching);
    find_->setEnabled(!searching);
    accept_->setEnabled(pending);
    discard_->setEnabled(pending);
    // Grid gestures need a proposal to act on and no search that could replace it.
    for (QAction* item : gridItems_) {
        item->setEnabled(pending && !searching);
    }
}

void BarProposalController::OnCompleteBars() {
    // The taps of the round under way, else those count.bin holds, as they came: how late
    // they came is learnt from the singing.
    std::vector<double> tapped;
    for (const std::int64_t ms : workspace_.taps().BarTimes()) {
        // Milliseconds to seconds: 1500 becomes 1.5.
        tapped.push_back(double(ms) / 1000.0);
    }
    // At least two taps are needed to carry the bars on.
    if (tapped.size() < 2) {
        emit feedback(Tr(strings::kCompleteNeedsTaps));
        return;
    }
    // A round is the recorder's own; count.bin passes the gate every rhythm passes.
    if (!workspace_.taps().Capturing()) {
        RequireRhythm(workspace_.taps().Beats(), std::uint64_t(workspace_.SongSamples()), 2,
                      workspace_.paths().beatPath, workspace_.paths().songPath);
    }
    Search(std::move(tapped));
}

void BarProposalController::OnFindBars() {
    // An empty tap list makes the search find the bars alone.
    Search({});
}

void BarProposalController::Search(std::vector<double> tapped) {
    if (!view_.HasSong()) {
        emit feedback(Tr(strings::kBarsNeedSong));
        return;
    }
    const int stepsPerBar = StepsPerBar(LoadMeterByte(workspace_.paths().meterPath));
    // Kept so that Judge, the grid gestures and completion use the meter this search ran with.
    stepsPerBar_ = stepsPerBar;
    // Two bytes per 16-bit sample.
    const SongData song{workspace_.DataOffset(), std::uint64_t(workspace_.SongSamples()) * 2};
    workspace_.ProposeFor(song);
    search_->Start({workspace_.paths().songPath, song.offset, song.bytes, options_.noiseLevel},
                   stepsPerBar, std::move(tapped));
    EnableItems();
    emit feedback(Tr(strings::kBarSearchProgress).arg(0));
}

void BarProposalController::Show(std::vector<double> starts,
                                 std::vector<precise::NoteAsSung> notes) {
    // Items are enabled first, since the search has ended whatever it found.
    EnableItems();
    // Stored before Propose so any judgement made from now on uses this search's notes.
    notes_ = std::move(notes);
    if (int(starts.size()) < kFewestBars) {
        emit feedback(Tr(strings::kTooFewBarsFound));
        return;
    }
    const int count = int(starts.size());
    editor_->Propose(std::move(starts), workspace_.SongSamples() / kSongRate);
    // Undo and redo now act on the proposal's edits.
    undoGroup_.setActiveStack(&editor_->undoStack());
    emit feedback(ProposedText(count) + " " + JudgementText());
}

void BarProposalController::OnAcceptBars() {
    if (!editor_->Pending()) {
        return;
    }
    // Stored for the analysis the next creation uses, so that it writes each bar's notes from
    // where the line stands.
    BeatTable beats{};
    // Taps fill beats from index 1, so entry 0 stays 0. Starts giving no positive tap are skipped,
    // and starts past kMaxTaps are dropped.
    int taps = 0;
    for (const double start : editor_->starts()) {
        const std::int32_t tap =
            bars::TapForNotesFrom(start, options_.clickTiming, workspace_.creation().GetAnalysis());
        if (tap > 0 && taps < kMaxTaps) {
            beats[std::size_t(++taps)] = tap;
        }
    }
    // With too few usable taps the proposal stays pending for the singer to extend.
    if (taps < kFewestBars) {
        emit feedback(Tr(strings::kProposalTooShort).arg(kFewestBars).arg(taps));
        return;
    }
    // Playback stops before the taps are replaced.
    playback_.Stop();
    const int proposed = int(editor_->starts().size());
    workspace_.taps().TakeRound(beats);
    End();
    emit accepted();
    QString text = Tr(strings::kBarsAccepted).arg(taps);
    if (proposed > taps) {
        text += " " + Tr(strings::kOnlyFirstBarsTaken).arg(taps).arg(proposed);
    }
    emit feedback(text);
}

void BarProposalController::OnDiscardBars() {
    if (!editor_->Pending()) {
        return;
    }
    End();
    emit feedback(Tr(strings::kBarsDiscarded));
}

// The search stops and all proposal state is cleared before the group's first stack is made active
// again, so undo no longer reaches the proposal.
void BarProposalController::End() {
    search_->Stop();
    editor_->Clear();
    notes_.clear();
    workspace_.EndProposal();
    workspace_.SetProposedBars(0);
    undoGroup_.setActiveStack(undoGroup_.stacks().front());
    EnableItems();
}

}  // namespace voxmelo
