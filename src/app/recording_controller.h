#pragma once

#include <QObject>
#include <functional>
#include <string>

class QSettings;

namespace voxmelo {

class CVoiceEditDlg;
struct RecordingDevices;

// File > "Record a song..." (Ctrl+R) on the dialog: opens the recording panel, and once a take
// has become the song, has the dialog open afresh on it. At start-up it offers back a take that
// a recording left unsaved.
class RecordingController : public QObject {
  public:
    using Reopen = std::function<void()>;
    using MakeDevices = std::function<RecordingDevices()>;

    RecordingController(CVoiceEditDlg& dialog, std::string root, QSettings& settings, Reopen reopen,
                        MakeDevices devices);

    void OpenPanel();
    void OfferLeftTake();

  private:
    CVoiceEditDlg& dialog_;
    std::string root_;
    QSettings& settings_;
    Reopen reopen_;
    MakeDevices devices_;
};

}  // namespace voxmelo
