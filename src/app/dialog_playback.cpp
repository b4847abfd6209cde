#include <QComboBox>

#include "app/message_boxes.h"
#include "app/voice_edit_dlg.h"
#include "playback/playback_commands.h"
#include "playback/qt/playback_pump.h"
#include "res/string_table.h"

// The dialog's side of playback: start-up and shutdown of the engine, the device list, the
// play and stop commands.
namespace voxmelo {

void DialogMessageSink::ShowMessage(int id) {
    ReportMessage(owner_, QString::fromUtf8(strings::PlaybackMessageText(id)));
}

void CVoiceEditDlg::SetUpPlayback() {
    m_playback->commands().SetUpEngine();
    FillDeviceList();
}

void CVoiceEditDlg::ShutDownPlayback() {
    m_playback->commands().ShutDownEngine();
    m_bPlaybackShutDown = true;
}

void CVoiceEditDlg::FillDeviceList() {
    QComboBox& list = DeviceList();
    list.clear();
    for (const OutputDeviceItem& item : m_playback->commands().OutputDeviceList()) {
        list.addItem(QString::fromStdString(item.text), item.data);
    }
    list.setCurrentIndex(0);
    m_nDeviceId = -1;
}

void CVoiceEditDlg::OnStop() {
    m_playback->commands().Stop();
}

void CVoiceEditDlg::OnListen() {
    if (m_playback->commands().Start(m_paths.songPath, m_nDeviceId) == StartOutcome::kRefused) {
        return;
    }
    ArmRhythmCapture();
}

void CVoiceEditDlg::OnListenRhythm() {
    m_playback->commands().Start(m_paths.mixPath, m_nDeviceId);
}

void CVoiceEditDlg::OnSelchangeDevice() {
    const QComboBox& list = DeviceList();
    const int item = list.currentIndex();
    if (item >= 0) {
        m_nDeviceId = list.itemData(item).toInt();
    }
}

}  // namespace voxmelo
