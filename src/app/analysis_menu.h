#pragma once

#include <QObject>

#include "analysis/create_music.h"

class QAction;
class QSettings;

namespace voxmelo {

class CVoiceEditDlg;

// The "Analysis" menu on the dialog: Classic (the default), Precise or Learned, taken by the next
// "Create a music data". The choice is kept in the user's settings, never in settei.bin, whose
// bytes belong to the companion.
class AnalysisMenu : public QObject {
    Q_OBJECT

  public:
    AnalysisMenu(CVoiceEditDlg& dialog, QSettings& settings);

    static Analysis Saved(const QSettings& settings);

  private:
    void Choose(Analysis analysis);

    CVoiceEditDlg& dialog_;
    QSettings& settings_;
};

}  // namespace voxmelo
