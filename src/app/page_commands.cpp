/*
 * Page navigation for the voice edit dialog. Each handler stops playback, then calls ShowPage,
 * which sets the workspace page, moves the strip, redraws the page, stores the page and its byte
 * offset in the shown fields, and refreshes the counters.
 */
#include "app/counter_labels.h"
#include "app/playback_controller.h"
#include "app/voice_edit_dlg.h"
#include "pageview/page_view.h"
#include "songpages/wave_page.h"

// "<", ">" and the strip's page jump: the view moves, the playback stops.
namespace voxmelo {

void CVoiceEditDlg::ShowPage(int page) {
    m_workspace.SetPage(page);
    m_pageView->ShowPageInStrip();
    m_pageView->Draw(page);
    m_shown.pageNumber = page;
    m_shown.pageOffset = static_cast<int>(page * kWavePageBytes);
    UpdateData(false);
    m_counters->ShowPage(page, m_workspace.lastPage());
}

void CVoiceEditDlg::OnPagePrev() {
    OnStop();
    if (m_workspace.page() <= 0) {
        return;
    }
    ShowPage(m_workspace.page() - 1);
}

void CVoiceEditDlg::OnPageNext() {
    OnStop();
    const std::int64_t pages = PageLimit(SongFileLength(m_workspace.paths().songPath));
    // The last page is pages - 1, so when PageLimit gives 5, pages run 0 to 4 and ">" on page 4
    // does nothing.
    if (m_workspace.page() >= pages - 1) {
        return;
    }
    ShowPage(m_workspace.page() + 1);
}

void CVoiceEditDlg::OnOverviewPage(int page) {
    OnStop();
    ShowPage(page);
}

}  // namespace voxmelo
