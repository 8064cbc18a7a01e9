// The reading view's side of a streamed open: the text grows as the background load hands
// it over, the stored tables are confirmed once the file's key is known, and the headings
// arrive when the whole text has been looked at.
#include "view/TxtReaderWebBrowser.h"

#include "ZVPtr.h"
#include "ZvTrakLog.h"
#include "document/TxtCategory.h"

namespace {

bool& Streamed() {
  static bool on = true;
  return on;
}

}  // namespace

void CTxtReaderWebBrowser::SetStreamedOpen(bool on) { Streamed() = on; }

bool CTxtReaderWebBrowser::StreamedOpen() { return Streamed(); }

int CTxtReaderWebBrowser::ReadingOffset() {
  if (!m_handler) return 0;
  const int pending = m_handler->GetPendingOffset();
  if (pending > 0) return pending;
  ZQPosition pos = {};
  m_handler->GetPosition(&pos);
  if (pos.page > 0 && m_openOffset > 0) {
    const int start = pos.page > 1 ? m_handler->GetPageEndOffset(pos.page - 1) + 1 : 0;
    if (start <= m_openOffset && m_openOffset <= m_handler->GetPageEndOffset(pos.page))
      return m_openOffset;
  }
  return pos.offset;
}

void CTxtReaderWebBrowser::RebuildLayout(int offset) {
  if (!m_handler) return;
  // A new layout of the same mode: it loads its template and starts over the text as it is,
  // keeping a last page that waits for the split.
  const bool lastPage = LastPageWaits();
  ReplaceHandler(m_handler->GetPageMode(), offset);
  if (lastPage && m_handler) m_handler->LastPage();
}

void CTxtReaderWebBrowser::OnTextGrown() {
  if (m_handler && m_handler->GetStore()) m_handler->GetStore()->OnTextGrown(false);
}

void CTxtReaderWebBrowser::OnTextRestarted() {
  TrakLog(L"CTxtReaderWebBrowser::OnTextRestarted the text is decoded again");
  m_tableUnconfirmed = false;
  if (m_handler && !m_layoutWaits) RebuildLayout(ReadingOffset());
}

void CTxtReaderWebBrowser::OnTextComplete(const CTextArrival::Outcome& outcome) {
  bool tablesStay = true;
  if (FAILED(outcome.status)) {
    // The book is what was read before the failure; without its key no table is adopted
    // or written for it.
    TrakLog(L"CTxtReaderWebBrowser::OnTextComplete read failed after %u bytes [%x]",
            static_cast<unsigned>(outcome.bytesRead), static_cast<unsigned>(outcome.status));
    tablesStay = m_pageInfo.Confirm(CWString());
    if (m_notifier) m_notifier->OnError(static_cast<int>(outcome.status), 0, 0);
  } else {
    m_contentKey = outcome.key;
    tablesStay = m_pageInfo.Confirm(m_contentKey);
  }
  CTxtPageDataBase* store = m_handler ? m_handler->GetStore() : nullptr;
  if (m_layoutWaits) {
    m_layoutWaits = false;
    StartLayout();
    return;
  }
  const bool adopted = m_tableUnconfirmed;
  m_tableUnconfirmed = false;
  if (m_handler && adopted) {
    const bool doubleView = m_handler->GetPageMode() == 1;
    const std::vector<int>& table = doubleView ? m_pageInfo.DoubleTable() : m_pageInfo.SingleTable();
    const std::vector<int> usable = CPageInfoRecord::Usable(table, GetFullText().GetLength());
    if (!tablesStay || usable != table) {
      TrakLog(L"CTxtReaderWebBrowser::OnTextComplete the stored tables are not this text's");
      RebuildLayout(ReadingOffset());
      return;
    }
  }
  if (store) store->OnTextGrown(true);
}

void CTxtReaderWebBrowser::OnHeadingsFound(CTextArrival::Headings& headings) {
  // Kept for the chapter list, which the document makes from them when it is asked for.
  m_foundHeadings = std::move(headings);
  m_headingsFound = true;
  // A list asked for too early answered nothing: the reader learns that there is one now.
  if (!m_chaptersAsked || m_foundHeadings.offsets.empty()) return;
  m_headings = HeadingTable(m_foundHeadings.offsets);
  ReportChapter();
}

void CTxtReaderWebBrowser::ReportChapter() {
  if (!m_notifier) return;
  ZQPosition pos = {};
  if (m_handler) m_handler->GetPosition(&pos);
  CZQNotifyTxtCategoryImpl* heading = nullptr;
  CZVObject<CZQNotifyTxtCategoryImpl>::Create(&heading);
  if (!heading) return;
  CZVPtr<CZQNotifyTxtCategoryImpl> held(heading);
  heading->SetId(GetHeadingAt(pos.offset));
  m_notifier->OnChapterChanged(heading);
}
