/*
 * Puts the work folder's song on the window and moves its pages. OnDisplayWave checks the file and
 * refuses a too-short or wrongly formatted one with a message box. Otherwise it gives the
 * workspace the song's data range, opens the strip, the overview and the note view on it, enables
 * the buttons, starts the read-back timer and emits displayed. Every page change goes through
 * ShowPage, which sets the workspace page and redraws the page view, the value boxes and the
 * counters. The user's page moves stop playback first; ShowPlayPosition does not, as it follows
 * the playback.
 */
#include "app/song_display.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <limits>

#include "app/bar_proposal_controller.h"
#include "app/counter_labels.h"
#include "app/creation_options.h"
#include "app/dialog_kit/dialog_controls.h"
#include "app/message_boxes.h"
#include "app/playback_controller.h"
#include "app/translation.h"
#include "app/value_boxes.h"
#include "app/workbench_panel.h"
#include "musicfiles/song_check.h"
#include "noteeditor/note_editor_view.h"
#include "pageview/page_view.h"
#include "res/control_ids.h"
#include "res/song_check_texts.h"
#include "res/strings.h"
#include "songpages/play_time.h"
#include "songpages/wave_page.h"
#include "workfiles/byte_source.h"
#include "workfiles/song_rate.h"
#include "workspace/workspace.h"

namespace voxmelo {

using namespace ids;

namespace {

// How often the controls' values are taken back while a song is displayed.
constexpr int kReadBackMs = 100;

}  // namespace

SongDisplay::SongDisplay(Workspace& workspace, const CreationOptions& options, WindowParts parts,
                         PlaybackController& playback, BarProposalController& barProposal)
    : QObject(&parts.window),
      workspace_(workspace),
      options_(options),
      parts_(parts),
      playback_(playback),
      barProposal_(barProposal),
      readBackTimer_(new QTimer(this)) {
    readBackTimer_->setObjectName("readBack");
    // Once started, the timer hands the controls' values back every kReadBackMs.
    connect(readBackTimer_, &QTimer::timeout, this, [this] { parts_.values.UpdateData(true); });
}

void SongDisplay::OnDisplayWave() {
    playback_.Stop();
    const std::string& path = workspace_.paths().songPath;
    // Page 0 is drawn before the check; each refusal below clears the view again.
    parts_.pageView.Draw(0);

    const FileByteSource song(path);
    const SongCheck check = CheckSong(song);
    // One refusal text serves both refusals: the check's message, a blank line, then the song's
    // path.
    const QString refusal =
        QString::fromStdString(SongCheckMessage(check, SongFront::kDialog, DialogTranslator())) +
        "\n\n" + QString::fromStdString(path);
    // A too-short song is refused before any length is shown.
    if (check.verdict == SongCheck::Verdict::kTooShort) {
        ShowMessageBox(&parts_.window, refusal, Tr(strings::kErrorCaption));
        parts_.pageView.Clear();
        return;
    }

    // A header may promise more than the file holds (a garbage or cut-off file): the box shows
    // what is there, and its tip says what the header states.
    const std::uint64_t onDisk = song.Size();
    // The smallest of the header's length, the file's size and int's maximum: a header stating
    // 5,000,000 bytes on a 1,200,000-byte file shows 1,200,000.
    parts_.values.ShowSongLength(static_cast<int>(
        std::min<std::uint64_t>({check.length, onDisk, std::numeric_limits<int>::max()})));
    parts_.counters.ShowLength(check.length, onDisk);
    parts_.counters.ShowPage(workspace_.page(), workspace_.lastPage());

    // A wrong format is refused after the lengths are shown; it also disables listening to the
    // rhythm and closes the note view's song.
    if (check.verdict == SongCheck::Verdict::kWrongFormat) {
        ShowMessageBox(&parts_.window, refusal, Tr(strings::kErrorCaption));
        parts_.controls.Enable(IDC_LISTEN_RHYTHM, false);
        parts_.pageView.Clear();
        parts_.noteView.CloseSong();
        return;
    }

    // The check's data offset when it found one, else the workspace's.
    const std::uint32_t offset = check.dataOffset.value_or(workspace_.DataOffset());
    // The bytes after the offset, floored at zero: offset 44 on a 1044-byte file gives 1000, and
    // an offset past the end gives 0.
    const SongData data{offset, onDisk - std::min<std::uint64_t>(onDisk, offset)};
    if (workspace_.ShowSong(data, PageLimit(SongFileLength(path)))) {
        barProposal_.End();
    }
    parts_.pageView.ShowPageInStrip();
    parts_.pageView.LoadOverview(data.bytes);
    // Seconds are samples divided by kSongRate.
    parts_.noteView.OpenSong({path, data.offset, data.bytes, options_.noiseLevel},
                             data.Samples() / kSongRate);
    parts_.pageView.Draw(0);
    // During playback the readout is left to ShowPlayPosition.
    if (!playback_.IsPlaying()) {
        parts_.workbench.playTime().setText(
            QString::fromStdString(PlayReadout(0, data.Samples() / kSongRate)));
    }
    parts_.counters.ShowPage(workspace_.page(), workspace_.lastPage());
    // Creation and deleting the rhythm are enabled only when the workspace allows it; the rest
    // follow unconditionally.
    if (workspace_.MayCreate()) {
        parts_.controls.Enable(IDC_CREATE_MUSIC, true);
        parts_.controls.Enable(IDC_DELETE_RHYTHM, true);
    }
    for (int id : {IDC_OCTAVE_MELODY, IDC_OCTAVE_DIRECT, IDC_SAMPLE_005, IDC_SAMPLE_010, IDC_STOP,
                   IDC_LISTEN, IDC_PAGE_PREV, IDC_PAGE_NEXT}) {
        parts_.controls.Enable(id, true);
    }
    // Started once; later displays leave the running timer alone.
    if (!readBackTimer_->isActive()) {
        readBackTimer_->start(kReadBackMs);
    }
    emit displayed();
}

// The view moves, the playback stops.
void SongDisplay::OnPagePrev() {
    playback_.Stop();
    // On the first page there is nothing to move to; the playback is already stopped.
    if (workspace_.page() <= 0) {
        return;
    }
    ShowPage(workspace_.page() - 1);
}

void SongDisplay::OnPageNext() {
    playback_.Stop();
    // The page count comes from the header's length; the last page is pages - 1.
    const std::int64_t pages = PageLimit(SongFileLength(workspace_.paths().songPath));
    if (workspace_.page() >= pages - 1) {
        return;
    }
    ShowPage(workspace_.page() + 1);
}

void SongDisplay::OnOverviewPage(int page) {
    playback_.Stop();
    // The strip's page is taken as given, with no range check here.
    ShowPage(page);
}

void SongDisplay::ShowPlayPosition(const PlayPosition& position) {
    parts_.pageView.SetCursor(position.sample);
    parts_.noteView.SetCursor(position.sample / kSongRate);
    parts_.workbench.playTime().setText(
        QString::fromStdString(PlayReadout(position.playedSeconds, position.totalSeconds)));
    // The view turns the page only when PageToFollow names one for this sample.
    if (const std::optional<int> page = workspace_.PageToFollow(position.sample)) {
        ShowPage(*page);
    }
}

void SongDisplay::ShowPage(int page) {
    workspace_.SetPage(page);
    parts_.pageView.ShowPageInStrip();
    parts_.pageView.Draw(page);
    // The byte offset is page times kWavePageBytes, cast to int: page 3 gives 3 * kWavePageBytes.
    parts_.values.ShowPage(page, static_cast<int>(page * kWavePageBytes));
    parts_.counters.ShowPage(page, workspace_.lastPage());
}

}  // namespace voxmelo
