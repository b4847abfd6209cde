#pragma once

#include <QObject>

class QMenu;
class QSettings;

namespace voxmelo {

class CVoiceEditDlg;

// The "Bars" menu on the dialog: "Tap the bars" (T), a listening that takes taps whatever
// count.bin holds. Other bar commands add their items to menu().
class BarsMenu : public QObject {
  public:
    BarsMenu(CVoiceEditDlg& dialog, QSettings& settings);

    QMenu& menu() const { return *menu_; }

  private:
    CVoiceEditDlg& dialog_;
    QSettings& settings_;
    QMenu* menu_ = nullptr;
};

}  // namespace voxmelo
