/*
 * Creates the panel's widgets and lays them out in a column. The overview strip is on top. Below
 * it is a row with the play time, the hidden tap counter, and the listen button pushed right by a
 * stretch. The word-wrapped message label is at the bottom.
 */
#include "app/workbench_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/translation.h"
#include "pageview/song_overview_strip.h"
#include "res/workbench_texts.h"

namespace voxmelo {

namespace {

QLabel* PassingLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Mouse presses on these labels pass through to the widgets beneath instead of stopping at the
    // label.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

WorkbenchPanel::WorkbenchPanel(QWidget* parent)
    : QWidget(parent),
      overview_(new SongOverviewStrip(this)),
      playTime_(PassingLabel(this, "playTime")),
      tapCounter_(PassingLabel(this, "tapCounter")),
      listenWithNotes_(new QPushButton(Tr(strings::kListenWithNotes), this)),
      message_(PassingLabel(this, "message")) {
    overview_->setObjectName("songOverview");
    overview_->setMinimumHeight(44);
    listenWithNotes_->setObjectName("listenWithNotes");
    // The button starts disabled and takes focus only on a click, so keyboard focus moves never
    // land on it.
    listenWithNotes_->setEnabled(false);
    listenWithNotes_->setFocusPolicy(Qt::ClickFocus);
    // Room for the longest readout, so that the row does not move while the time runs.
    playTime_->setMinimumWidth(playTime_->fontMetrics().horizontalAdvance("00:00.0 / 00:00.0"));
    tapCounter_->hide();
    message_->setWordWrap(true);
    message_->setMinimumHeight(message_->fontMetrics().height() * 2);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* row = new QHBoxLayout;
    row->addWidget(playTime_);
    row->addSpacing(16);
    row->addWidget(tapCounter_);
    row->addStretch(1);
    row->addWidget(listenWithNotes_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 6);
    column->addWidget(overview_);
    column->addLayout(row);
    column->addWidget(message_);
}

}  // namespace voxmelo
