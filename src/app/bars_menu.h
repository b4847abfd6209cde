#pragma once

#include <QObject>

class QMenu;
class QSettings;

namespace voxmelo {

class CVoiceEditDlg;

// The "Bars" menu on the dialog: "Tap the bars" (T), a listening that takes taps whatever
// count.bin holds, and "Snap taps to the singing" (on unless turned off), kept in the user's
// settings, never in settei.bin. Other bar commands add their items to menu().
class BarsMenu : public QObject {
    Q_OBJECT

  public:
    BarsMenu(CVoiceEditDlg& dialog, QSettings& settings);

    static bool SnapSaved(const QSettings& settings);

    QMenu& menu() const { return *menu_; }

  private:
    void SetSnap(bool snap);

    CVoiceEditDlg& dialog_;
    QSettings& settings_;
    QMenu* menu_ = nullptr;
};

}  // namespace voxmelo
