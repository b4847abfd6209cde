#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "app/message_boxes.h"
#include "app/song_view.h"
#include "app/translation.h"
#include "app/voice_edit_dlg.h"
#include "app/workbench_panel.h"
#include "bars/tap_values.h"
#include "musicdata/placed_bars.h"
#include "noteeditor/note_editor_view.h"
#include "res/control_ids.h"
#include "res/strings.h"
#include "res/workbench_texts.h"
#include "rhythm/tap_recorder.h"

// The dialog's side of tapping: a press or Space goes to the tap recorder, and the window shows
// what it holds.
namespace voxmelo {

using namespace ids;

namespace {

constexpr double kSongRate = 44100.0;

// Taps that are count.bin's own are drawn where the creation placed their bars, on the same
// lines as the notes lane; fresh taps where a classic creation would place them, which is also
// where the practice mix will click; bars accepted from the singing where they were proposed,
// the bar starts their taps give to the analysis they were stored for.
std::vector<double> BarLineSamples(const TapRecorder& taps, const WorkPaths& paths, int clickTiming,
                                   Analysis analysis) {
    std::vector<double> samples;
    const bool accepted = !taps.Capturing() && taps.HoldsUnusedTaps();
    for (const std::int64_t ms : taps.BarTimes()) {
        samples.push_back(
            accepted ? bars::NotesFromOfTap(static_cast<std::int32_t>(ms), clickTiming, analysis) *
                           kSongRate
                     : ClassicBarStart(ms, clickTiming));
    }
    if (taps.Capturing() || taps.HoldsUnusedTaps() || samples.empty()) {
        return samples;
    }
    try {
        std::vector<double> placed = LoadPlacedBarStarts(paths).barStarts;
        if (placed.size() == samples.size()) {
            return placed;
        }
    } catch (const std::exception&) {
        // A folder that cannot be read now shows the taps; opening it tells why.
    }
    return samples;
}

}  // namespace

void CVoiceEditDlg::TapTheBars() {
    Dispatch([this] { OnTapBars(); });
}

void CVoiceEditDlg::OnTapBars() {
    // A round under way goes on: pressing T again must not drop its taps.
    if (TakingTaps()) {
        return;
    }
    // As "Listen to the song": only a song on display is tapped.
    if (!GetDlgItem(IDC_LISTEN)->isEnabled()) {
        ShowFeedback(Tr(strings::kTapNeedsShownSong));
        return;
    }
    if (!AskToDiscardTaps()) {
        return;
    }
    OnStop();
    const StartOutcome outcome = StartPlayback(m_paths.songPath);
    if (outcome == StartOutcome::kRefused) {
        return;
    }
    ArmRhythmCapture(true);
    m_bListeningToSong = outcome == StartOutcome::kStarted;
}

void CVoiceEditDlg::ArmRhythmCapture(bool overStoredRhythm) {
    if (!m_options.needRhythm && !overStoredRhythm) {
        return;
    }
    m_taps.StartCapture();
    // A first round replaces taps that no music data was made from yet; a new round over a
    // stored rhythm leaves its music data (the lane, "Listen ... with notes") in use until a
    // creation uses the new taps.
    if (!overStoredRhythm) {
        m_songView->SetMusic(std::nullopt);
        m_workbench->listenWithNotes().setEnabled(false);
    }
    ShowTaps();
    ShowFeedback(Tr(strings::kTapHint));
}

bool CVoiceEditDlg::TakingTaps() const {
    // Also while the sound server plays out what it holds after the last buffer.
    return m_taps.Armed() && m_bListeningToSong && (IsPlaying() || m_positionTimer->isActive());
}

void CVoiceEditDlg::RecordTap() {
    // The recorder corrects the tap by the delay the device plays with: read what it played.
    UpdatePlayPosition();
    const TapResult result = m_taps.Tap();
    if (result == TapResult::kIgnored) {
        return;
    }
    ShowTaps();
    // The line describes the taps as they are now, not the last one taken back.
    ShowFeedback(Tr(strings::kTapHint));
    if (result == TapResult::kRhythmEntered) {
        EnableItem(IDC_CREATE_MUSIC, true);
        EnableItem(IDC_DELETE_RHYTHM, true);
        m_shown.status = Tr(strings::kBarsEntered).toStdString();
        UpdateData(false);
    }
}

void CVoiceEditDlg::OnLButtonDown() {
    // A press when no song plays (a stray click after a creation) is no tap.
    if (TakingTaps()) {
        RecordTap();
    }
}

void CVoiceEditDlg::OnRemoveTap() {
    const TakeBackResult result = m_taps.TakeBack();
    if (result == TakeBackResult::kNothingHeld) {
        return;
    }
    ShowTaps();
    ShowFeedback(Tr(strings::kTapRemoved).arg(m_taps.TapsHeld()));
    if (result == TakeBackResult::kRhythmLeft) {
        EnableItem(IDC_CREATE_MUSIC, false);
        EnableItem(IDC_DELETE_RHYTHM, false);
        m_shown.status = Tr(strings::kNoRhythm).toStdString();
        UpdateData(false);
    }
}

void CVoiceEditDlg::ShowTaps() {
    const std::vector<double> samples =
        BarLineSamples(m_taps, m_paths, m_options.clickTiming, m_creation.GetAnalysis());
    std::vector<double> seconds;
    for (const double sample : samples) {
        seconds.push_back(sample / 44100.0);
    }
    m_noteView->SetBarLines(std::move(seconds));
    m_songView->SetBarLines(samples);
    QLabel& counter = m_workbench->tapCounter();
    counter.setVisible(m_taps.Capturing());
    counter.setText(Tr(strings::kTapCounter).arg(m_taps.TapsHeld()));
    ShowTitle();
}

bool CVoiceEditDlg::RoundMayBeCreated() {
    if (m_taps.RoundComplete()) {
        return true;
    }
    ShowFeedback(
        Tr(strings::kRoundNeedsFourTaps).arg(kTapCountWithRhythm - 1).arg(m_taps.TapsHeld()));
    return false;
}

bool CVoiceEditDlg::MayDiscardTaps() {
    return IsPlaying() || AskToDiscardTaps();
}

bool CVoiceEditDlg::AskToDiscardTaps() {
    if (!m_taps.HoldsUnusedTaps()) {
        return true;
    }
    return AskYesNo(this, Tr(strings::kDiscardTapsQuestion).arg(m_taps.TapsInTable()),
                    Tr(strings::kDiscardTapsCaption));
}

}  // namespace voxmelo
