#include <QComboBox>

#include "app/voice_edit_dlg.h"

// The dialog's side of playback. The engine's calls go where the comments say once it lands.
namespace voxmelo {

void CVoiceEditDlg::SetUpPlayback() {
    // InitWaveHeap, AllocWaveBuffers, InitWaveFile, InitWaveOut, FillDeviceList.
    m_ctlDevice->clear();
    m_ctlDevice->addItem("WAVE MAPPER", -1);
    m_ctlDevice->setCurrentIndex(0);
    m_nDeviceId = -1;
}

void CVoiceEditDlg::ShutDownPlayback() {
    // ResetWaveOut, CloseWaveFile, CloseWaveOut, FreeWaveBuffers, DestroyWaveHeap.
}

void CVoiceEditDlg::OnStop() {
    // ResetWaveOut, CloseWaveFile, CloseWaveOut.
}

void CVoiceEditDlg::OnListen() {
    // The start sequence on m_strPlayFile; refused while the device is open.
    ArmRhythmCapture();
}

void CVoiceEditDlg::OnListenRhythm() {
    // The start sequence on m_strMixPath.
}

void CVoiceEditDlg::OnSelchangeDevice() {
    const int item = m_ctlDevice->currentIndex();
    if (item >= 0) {
        m_nDeviceId = m_ctlDevice->itemData(item).toInt();
    }
}

bool CVoiceEditDlg::WindowProc(QEvent* event) {
    return QDialog::event(event);
}

}  // namespace voxmelo
