// "Complete the bars" and "Find the bars": the bars of the whole song proposed from the singing
// (carried on from the taps, or found alone), searched on a thread of their own, shown dashed
// in the song view for the singer to correct, and accepted as the taps of a round that the next
// "Create a music data" uses. count.bin and the rhythm in use stay as they are until then.
#include <QMenu>
#include <QPushButton>
#include <QUndoGroup>
#include <algorithm>

#include "app/bar_search.h"
#include "app/song_view.h"
#include "app/translation.h"
#include "app/voice_edit_dlg.h"
#include "bars/tap_values.h"
#include "musicfiles/meter_file.h"
#include "noteeditor/bar_proposal_editor.h"
#include "noteeditor/note_editor.h"
#include "noteeditor/note_editor_view.h"
#include "res/bar_proposal_texts.h"
#include "res/control_ids.h"
#include "res/strings.h"

namespace voxmelo {

namespace {

constexpr double kSongRate = 44100.0;
// A rhythm needs four taps.
constexpr int kFewestBars = kTapCountWithRhythm - 1;

}  // namespace

void CVoiceEditDlg::SetUpBarProposal() {
    m_barProposal = new BarProposalEditor(*m_noteView, m_noteView);
    m_barProposal->setObjectName("barProposal");
    m_undoGroup->addStack(&m_barProposal->undoStack());
    m_barSearch = new BarSearch(this);

    m_completeBars = new QAction(Tr(strings::kCompleteBarsItem), this);
    m_completeBars->setObjectName("completeBars");
    m_findBars = new QAction(Tr(strings::kFindBarsItem), this);
    m_findBars->setObjectName("findBars");
    m_acceptBars = new QAction(Tr(strings::kAcceptBarsItem), this);
    m_acceptBars->setObjectName("acceptBars");
    m_discardBars = new QAction(Tr(strings::kDiscardBarsItem), this);
    m_discardBars->setObjectName("discardBars");
    connect(m_completeBars, &QAction::triggered, this,
            [this] { Dispatch([this] { OnCompleteBars(); }); });
    connect(m_findBars, &QAction::triggered, this, [this] { Dispatch([this] { OnFindBars(); }); });
    connect(m_acceptBars, &QAction::triggered, this,
            [this] { Dispatch([this] { OnAcceptBars(); }); });
    connect(m_discardBars, &QAction::triggered, this,
            [this] { Dispatch([this] { OnDiscardBars(); }); });
    connect(m_barProposal, &BarProposalEditor::acceptRequested, this,
            [this] { Dispatch([this] { OnAcceptBars(); }); });
    connect(m_barProposal, &BarProposalEditor::menuRequested, this,
            [this](QPoint at, double seconds, int line) { ShowBarLineMenu(at, seconds, line); });
    connect(m_barProposal, &BarProposalEditor::changed, this, [this] {
        EnableBarCommands();
        ShowTitle();
    });

    connect(m_barSearch, &BarSearch::progress, this, [this](double share) {
        ShowFeedback(Tr(strings::kBarSearchProgress).arg(int(share * 100)));
    });
    connect(m_barSearch, &BarSearch::found, this,
            [this](std::vector<double> starts) { ShowProposedBars(std::move(starts)); });
    connect(m_barSearch, &BarSearch::failed, this, [this](const QString& message) {
        EnableBarCommands();
        ShowFeedback(Tr(strings::kBarSearchFailed).arg(message));
    });

    m_unsavedWork.Add([this] {
        return m_barProposal->Pending()
                   ? Tr(strings::kProposedBarsAtRisk).arg(m_barProposal->starts().size())
                   : QString();
    });
    EnableBarCommands();
}

void CVoiceEditDlg::ShowBarLineMenu(QPoint at, double seconds, int line) {
    auto* menu = new QMenu(m_noteView->viewport());
    menu->setObjectName("barLineMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (line >= 0) {
        connect(menu->addAction(Tr(strings::kDeleteBarLineItem)), &QAction::triggered, this,
                [this, line] { m_barProposal->DeleteLine(std::size_t(line)); });
    } else {
        connect(menu->addAction(Tr(strings::kAddBarLineItem)), &QAction::triggered, this,
                [this, seconds] { m_barProposal->AddLine(seconds); });
    }
    menu->addSeparator();
    menu->addAction(m_acceptBars);
    menu->addAction(m_discardBars);
    menu->popup(at);
}

QList<QAction*> CVoiceEditDlg::BarProposalItems() const {
    return {m_completeBars, m_findBars, m_acceptBars, m_discardBars};
}

void CVoiceEditDlg::EnableBarCommands() {
    const bool searching = m_barSearch->Running();
    const bool pending = m_barProposal->Pending();
    m_completeBars->setEnabled(!searching);
    m_findBars->setEnabled(!searching);
    m_acceptBars->setEnabled(pending);
    m_discardBars->setEnabled(pending);
}

void CVoiceEditDlg::OnCompleteBars() {
    // The taps of the round under way, else those count.bin holds, as they came: how late
    // they came is learnt from the singing.
    std::vector<double> tapped;
    for (const std::int64_t ms : m_taps.BarTimes()) {
        tapped.push_back(double(ms) / 1000.0);
    }
    if (tapped.size() < 2) {
        ShowFeedback(Tr(strings::kCompleteNeedsTaps));
        return;
    }
    SearchBars(std::move(tapped));
}

void CVoiceEditDlg::OnFindBars() {
    SearchBars({});
}

void CVoiceEditDlg::SearchBars(std::vector<double> tapped) {
    if (!m_noteView->HasSong()) {
        ShowFeedback(Tr(strings::kBarsNeedSong));
        return;
    }
    const int stepsPerBar = StepsPerBar(LoadMeterByte(m_paths.meterPath));
    const std::uint64_t dataBytes = std::uint64_t(m_songSamples) * 2;
    m_proposedSong = {m_songView->dataOffset(), dataBytes};
    m_barSearch->Start(
        {m_paths.songPath, m_songView->dataOffset(), dataBytes, m_options.noiseLevel}, stepsPerBar,
        std::move(tapped));
    EnableBarCommands();
    ShowFeedback(Tr(strings::kBarSearchProgress).arg(0));
}

void CVoiceEditDlg::ShowProposedBars(std::vector<double> starts) {
    EnableBarCommands();
    if (int(starts.size()) < kFewestBars) {
        ShowFeedback(Tr(strings::kTooFewBarsFound));
        return;
    }
    const int count = int(starts.size());
    m_barProposal->Propose(std::move(starts), m_songSamples / kSongRate);
    m_undoGroup->setActiveStack(&m_barProposal->undoStack());
    QString text = Tr(strings::kBarsProposed).arg(count);
    if (count > kMaxTaps) {
        text += " " + Tr(strings::kOnlyFirstBarsWritable).arg(kMaxTaps);
    }
    ShowFeedback(text);
}

void CVoiceEditDlg::OnAcceptBars() {
    if (!m_barProposal->Pending()) {
        return;
    }
    // Stored for the analysis the next creation uses, so that it writes each bar's notes from
    // where the line stands.
    BeatTable beats{};
    int taps = 0;
    for (const double start : m_barProposal->starts()) {
        const std::int32_t tap =
            bars::TapForNotesFrom(start, m_options.clickTiming, m_creation.GetAnalysis());
        if (tap > 0 && taps < kMaxTaps) {
            beats[std::size_t(++taps)] = tap;
        }
    }
    if (taps < kFewestBars) {
        ShowFeedback(Tr(strings::kProposalTooShort).arg(kFewestBars).arg(taps));
        return;
    }
    OnStop();
    const int proposed = int(m_barProposal->starts().size());
    m_taps.TakeRound(beats);
    EndBarProposal();
    // As for a round tapped over a stored rhythm, the music data stays in use until a creation
    // uses these bars.
    ShowTaps();
    EnableItem(ids::IDC_CREATE_MUSIC, true);
    EnableItem(ids::IDC_DELETE_RHYTHM, true);
    m_shown.status = Tr(strings::kBarsEntered).toStdString();
    UpdateData(false);
    QString text = Tr(strings::kBarsAccepted).arg(taps);
    if (proposed > taps) {
        text += " " + Tr(strings::kOnlyFirstBarsTaken).arg(taps).arg(proposed);
    }
    ShowFeedback(text);
}

void CVoiceEditDlg::OnDiscardBars() {
    if (!m_barProposal->Pending()) {
        return;
    }
    EndBarProposal();
    ShowFeedback(Tr(strings::kBarsDiscarded));
}

void CVoiceEditDlg::EndBarProposal() {
    m_barSearch->Stop();
    m_barProposal->Clear();
    m_undoGroup->setActiveStack(&m_noteEditor->undoStack());
    EnableBarCommands();
}

}  // namespace voxmelo
