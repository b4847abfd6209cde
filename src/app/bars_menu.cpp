#include "app/bars_menu.h"

#include <QMenu>
#include <QMenuBar>
#include <QSettings>

#include "app/voice_edit_dlg.h"

namespace voxmelo {

BarsMenu::BarsMenu(CVoiceEditDlg& dialog, QSettings& settings)
    : dialog_(dialog), settings_(settings) {
    menu_ = dialog_.findChild<QMenuBar*>()->addMenu(tr("&Bars"));
    menu_->setObjectName("barsMenu");
    QAction* tap = menu_->addAction(tr("&Tap the bars"));
    tap->setObjectName("tapTheBars");
    tap->setShortcut(QKeySequence(Qt::Key_T));
    connect(tap, &QAction::triggered, this, [this] { dialog_.TapTheBars(); });
    menu_->addSeparator();
    menu_->addActions(dialog_.BarProposalItems());
}

}  // namespace voxmelo
