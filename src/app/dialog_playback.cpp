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
    m_ctlDevice->clear();
    for (const OutputDeviceItem& item : m_playback->commands().OutputDeviceList()) {
        m_ctlDevice->addItem(QString::fromStdString(item.text), item.data);
    }
    m_ctlDevice->setCurrentIndex(0);
    m_nDeviceId = -1;
}

void CVoiceEditDlg::OnStop() {
    m_playback->commands().Stop();
}

void CVoiceEditDlg::OnListen() {
    if (m_playback->commands().Start(m_strPlayFile, m_nDeviceId) == StartOutcome::kRefused) {
        return;
    }
    ArmRhythmCapture();
}

void CVoiceEditDlg::OnListenRhythm() {
    m_playback->commands().Start(m_strMixPath, m_nDeviceId);
}

void CVoiceEditDlg::OnSelchangeDevice() {
    const int item = m_ctlDevice->currentIndex();
    if (item >= 0) {
        m_nDeviceId = m_ctlDevice->itemData(item).toInt();
    }
}

}  // namespace voxmelo
