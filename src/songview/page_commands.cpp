/*
 * These are the dialog's page navigation commands. Drawing a page reads its bytes, repaints the
 * background, then draws the waveform over it. Previous and next stop playback first, keep the
 * page inside its range, redraw, then push the page number and byte offset to the controls.
 */
#include "app/voice_edit_dlg.h"
#include "songview/wave_frame.h"
#include "songview/wave_page.h"

namespace voxmelo {

void CVoiceEditDlg::DrawWavePage(const std::string& fileName, int page) {
    m_nShownPage = page;
    const auto bytes = ReadWavePage(fileName, m_nSongDataOffset, page);
    WaveFrame& frame = waveFrame();
    frame.DrawBackground();
    frame.DrawWaveform(WavePagePoints(bytes));
}

void CVoiceEditDlg::ClearWaveView() {
    waveFrame().DrawBackground();
}

std::int32_t CVoiceEditDlg::GetSongFileLength() {
    return SongFileLength(m_strPlayFile);
}

void CVoiceEditDlg::OnPagePrev() {
    // Playback stops even when the page cannot change.
    OnStop();
    if (m_nPage <= 0) {
        return;
    }
    --m_nPage;
    DrawWavePage(m_strPlayFile, m_nPage);
    m_nPageNumber = m_nPage;
    m_nPageOffset = static_cast<int>(m_nPage * kWavePageBytes);
    UpdateData(false);
}

void CVoiceEditDlg::OnPageNext() {
    OnStop();
    // If the limit is 3, paging stops at page 2. A limit of 0 allows no step at all.
    const std::int64_t pages = PageLimit(GetSongFileLength());
    if (m_nPage >= pages - 1) {
        return;
    }
    ++m_nPage;
    DrawWavePage(m_strPlayFile, m_nPage);
    m_nPageNumber = m_nPage;
    m_nPageOffset = static_cast<int>(m_nPage * kWavePageBytes);
    UpdateData(false);
}

}  // namespace voxmelo
