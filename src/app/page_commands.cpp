#include "app/voice_edit_dlg.h"
#include "songpages/wave_page.h"

namespace voxmelo {

void CVoiceEditDlg::ShowPage(int page) {
    m_songView->SetPage(page);
    m_songView->Draw(page);
    m_shown.pageNumber = page;
    m_shown.pageOffset = static_cast<int>(page * kWavePageBytes);
    UpdateData(false);
    UpdatePageTips();
}

void CVoiceEditDlg::OnPagePrev() {
    OnStop();
    if (m_songView->page() <= 0) {
        return;
    }
    ShowPage(m_songView->page() - 1);
}

void CVoiceEditDlg::OnPageNext() {
    OnStop();
    const std::int64_t pages = PageLimit(m_songView->SongFileLength());
    if (m_songView->page() >= pages - 1) {
        return;
    }
    ShowPage(m_songView->page() + 1);
}

}  // namespace voxmelo
