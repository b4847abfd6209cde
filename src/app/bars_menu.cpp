/*
 * Builds the Bars menu on the dialog's menu bar and keeps the snap choice in QSettings under one
 * key, telling the dialog at construction and on every toggle.
 */
#include "app/bars_menu.h"

#include <QMenu>
#include <QMenuBar>
#include <QSettings>

#include "app/voice_edit_dlg.h"

namespace voxmelo {

namespace {

constexpr const char* kSnapKey = "snapTapsToSinging";

}  // namespace

bool BarsMenu::SnapSaved(const QSettings& settings) {
    return settings.value(kSnapKey, true).toBool();
}

BarsMenu::BarsMenu(CVoiceEditDlg& dialog, QSettings& settings)
    : dialog_(dialog), settings_(settings) {
    menu_ = dialog_.findChild<QMenuBar*>()->addMenu(tr("&Bars"));
    menu_->setObjectName("barsMenu");
    QAction* tap = menu_->addAction(tr("&Tap the bars"));
    tap->setObjectName("tapTheBars");
    tap->setShortcut(QKeySequence(Qt::Key_T));
    connect(tap, &QAction::triggered, this, [this] { dialog_.TapTheBars(); });
    QAction* snap = menu_->addAction(tr("&Snap taps to the singing"));
    snap->setObjectName("snapTaps");
    snap->setCheckable(true);
    snap->setChecked(SnapSaved(settings_));
    connect(snap, &QAction::toggled, this, [this](bool on) { SetSnap(on); });
    // The check is set before the toggled connection exists, so SetSnap never saw it; the dialog
    // is told here.
    dialog_.SetSnapTaps(snap->isChecked());
    menu_->addSeparator();
    menu_->addActions(dialog_.BarProposalItems());
}

void BarsMenu::SetSnap(bool snap) {
    dialog_.SetSnapTaps(snap);
    settings_.setValue(kSnapKey, snap);
    // sync writes the choice out at once rather than whenever QSettings next flushes.
    settings_.sync();
}

}  // namespace voxmelo
