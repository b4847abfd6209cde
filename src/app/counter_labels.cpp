/*
 * Places a label to the right of each of the three counter boxes, then fills them with times and
 * gives the counters their tooltips. A byte count becomes a time by dividing it by the song's
 * bytes per second and formatting the seconds with PlayTimeText. The constructor widens the area
 * to fit every label's text with the longest time; ShowLength and ShowPage only change texts and
 * tips.
 */
#include "app/counter_labels.h"

#include <QLabel>
#include <algorithm>

#include "app/dialog_kit/dialog_controls.h"
#include "app/dialog_kit/dialog_units.h"
#include "app/translation.h"
#include "res/control_ids.h"
#include "res/workbench_texts.h"
#include "songpages/play_time.h"
#include "songpages/wave_page.h"
#include "workfiles/song_rate.h"

namespace voxmelo {

using namespace ids;

namespace {

// Sample rate times bytes per sample; TimeOfBytes divides a byte count by this.
constexpr double kSongBytesPerSecond = double(kSongRate) * kSongBytesPerSample;

QString TimeOfBytes(double bytes) {
    return QString::fromStdString(PlayTimeText(bytes / kSongBytesPerSecond));
}

}  // namespace

CounterLabels::CounterLabels(const DialogControls& controls, QWidget& area) : controls_(controls) {
    const DialogUnits units(area.font());
    const char* const texts[] = {strings::kLengthLabel, strings::kPageAtLabel, strings::kPageLabel};
    const int ids[] = {IDC_SONG_LENGTH, IDC_PAGE_OFFSET, IDC_PAGE_NUMBER};
    // The longest song a creation takes is under ten hours.
    const QString longestTime = TimeOfBytes((10 * 3600 - 1) * kSongBytesPerSecond);
    // The area's width only grows over the three passes, so it ends as wide as the widest label
    // needs.
    for (int i = 0; i < 3; ++i) {
        // To the right of each box, where the original dialog left room; the times need more
        // than it left at its right edge, so the area beside the dialog grows to hold them.
        const QRect box = controls_.Item(ids[i])->geometry();
        auto* label = new QLabel(Tr(texts[i]), &area);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->move(box.right() + units.X(2), box.top());
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        const int needed =
            label->x() + label->fontMetrics().horizontalAdvance(Tr(texts[i]) + " " + longestTime) +
            units.X(2);
        area.setFixedWidth(std::max(area.width(), needed));
        labels_[i] = label;
    }
    // Sized in a second pass, once the area's final width is known, so each label reaches the
    // area's right edge at its box's height.
    for (int i = 0; i < 3; ++i) {
        QLabel* label = labels_[i];
        label->resize(area.width() - label->x(), controls_.Item(ids[i])->height());
    }
}

void CounterLabels::ShowLength(std::uint32_t stated, std::uint64_t onDisk) {
    QWidget* length = controls_.Item(IDC_SONG_LENGTH);
    // When the header states more bytes than the file holds, the tip gives both counts and the
    // time of what is on disk; the label always shows the smaller of the two.
    if (stated > onDisk) {
        length->setToolTip(Tr(strings::kLengthCutTip)
                               .arg(stated)
                               .arg(onDisk)
                               .arg(TimeOfBytes(static_cast<double>(onDisk))));
    } else {
        length->setToolTip(
            Tr(strings::kLengthTip).arg(stated).arg(TimeOfBytes(static_cast<double>(stated))));
    }
    labels_[0]->setText(Tr(strings::kLengthLabel) + " " +
                        TimeOfBytes(static_cast<double>(std::min<std::uint64_t>(stated, onDisk))));
}

void CounterLabels::ShowPage(int page, int lastPage) {
    const double offset = static_cast<double>(page) * kWavePageBytes;
    controls_.Item(IDC_PAGE_OFFSET)
        ->setToolTip(
            Tr(strings::kPageAtTip).arg(static_cast<qint64>(offset)).arg(TimeOfBytes(offset)));
    controls_.Item(IDC_PAGE_NUMBER)->setToolTip(Tr(strings::kPageTip).arg(lastPage));
    // The page-number label keeps the text the constructor gave it; only its box's tip changes.
    labels_[1]->setText(Tr(strings::kPageAtLabel) + " " + TimeOfBytes(offset));
}

}  // namespace voxmelo
