#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "app/dialog_kit/dialog_controls.h"
#include "app/dialog_kit/dialog_units.h"
#include "app/song_view.h"
#include "app/translation.h"
#include "app/voice_edit_dlg.h"
#include "app/workbench_panel.h"
#include "practice/placed_notes.h"
#include "res/control_ids.h"
#include "res/workbench_texts.h"
#include "songpages/play_time.h"
#include "songpages/wave_page.h"

// The window's newer parts: the strip's page jump, the notes lane, the labels of the three
// counters and the feedback line.
namespace voxmelo {

using namespace ids;

namespace {

constexpr double kSongBytesPerSecond = 88200.0;

QString TimeOfBytes(double bytes) {
    return QString::fromStdString(PlayTimeText(bytes / kSongBytesPerSecond));
}

}  // namespace

void CVoiceEditDlg::OnOverviewPage(int page) {
    // Like "<" and ">": the view moves, the playback stops.
    OnStop();
    ShowPage(page);
}

void CVoiceEditDlg::LoadLaneMusic() {
    // The lane shows the note editor's notes, edits included.
    LoadNoteEditor();
}

void CVoiceEditDlg::ShowFeedback(const QString& text) {
    m_workbench->message().setText(text);
}

void CVoiceEditDlg::AddCounterLabels() {
    const DialogUnits units(font());
    const char* const texts[] = {strings::kLengthLabel, strings::kPageAtLabel, strings::kPageLabel};
    const int ids[] = {IDC_SONG_LENGTH, IDC_PAGE_OFFSET, IDC_PAGE_NUMBER};
    // The longest song a creation takes is under ten hours.
    const QString longestTime = TimeOfBytes((10 * 3600 - 1) * kSongBytesPerSecond);
    for (int i = 0; i < 3; ++i) {
        // To the right of each box, where the original dialog left room; the times need more
        // than it left at its right edge, so the area beside the dialog grows to hold them.
        const QRect box = GetDlgItem(ids[i])->geometry();
        auto* label = new QLabel(Tr(texts[i]), m_pSurfaceArea);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->move(box.right() + units.X(2), box.top());
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        const int needed =
            label->x() + label->fontMetrics().horizontalAdvance(Tr(texts[i]) + " " + longestTime) +
            units.X(2);
        m_pSurfaceArea->setFixedWidth(std::max(m_pSurfaceArea->width(), needed));
        m_counterLabels[i] = label;
    }
    for (int i = 0; i < 3; ++i) {
        QLabel* label = m_counterLabels[i];
        label->resize(m_pSurfaceArea->width() - label->x(), GetDlgItem(ids[i])->height());
    }
}

void CVoiceEditDlg::UpdateCounterTips(std::uint32_t stated, std::uint64_t onDisk) {
    QWidget* length = GetDlgItem(IDC_SONG_LENGTH);
    if (stated > onDisk) {
        length->setToolTip(Tr(strings::kLengthCutTip)
                               .arg(stated)
                               .arg(onDisk)
                               .arg(TimeOfBytes(static_cast<double>(onDisk))));
    } else {
        length->setToolTip(
            Tr(strings::kLengthTip).arg(stated).arg(TimeOfBytes(static_cast<double>(stated))));
    }
    m_counterLabels[0]->setText(
        Tr(strings::kLengthLabel) + " " +
        TimeOfBytes(static_cast<double>(std::min<std::uint64_t>(stated, onDisk))));
    UpdatePageTips();
}

void CVoiceEditDlg::UpdatePageTips() {
    const double offset = static_cast<double>(m_songView->page()) * kWavePageBytes;
    GetDlgItem(IDC_PAGE_OFFSET)
        ->setToolTip(
            Tr(strings::kPageAtTip).arg(static_cast<qint64>(offset)).arg(TimeOfBytes(offset)));
    GetDlgItem(IDC_PAGE_NUMBER)->setToolTip(Tr(strings::kPageTip).arg(m_songView->lastPage()));
    m_counterLabels[1]->setText(Tr(strings::kPageAtLabel) + " " + TimeOfBytes(offset));
}

void CVoiceEditDlg::FitStatusText() {
    // The box keeps its place and size; a status longer than it is shown in a smaller type.
    auto* status = m_controls->ItemAs<QLineEdit>(IDC_STATUS);
    QFont fitted = font();
    const int room = status->contentsRect().width() - 6;
    while (fitted.pointSizeF() > 6 &&
           QFontMetrics(fitted).horizontalAdvance(status->text()) > room) {
        fitted.setPointSizeF(fitted.pointSizeF() - 0.5);
    }
    status->setFont(fitted);
    status->setToolTip(status->text());
}

}  // namespace voxmelo
