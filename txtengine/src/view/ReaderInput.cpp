// The reading view's input, scrolling, selection, clipboard, search glue and notices.
#include <cwchar>

#include "ZVPtr.h"
#include "ZvTrakLog.h"
#include "document/TxtCategory.h"
#include "view/TxtReaderWebBrowser.h"

namespace {

// zoom is a percentage and the result is rounded down: 333 at 150 gives 499.
int Scale(int value, int zoom) { return static_cast<int>(static_cast<unsigned>(value) * static_cast<unsigned>(zoom) / 100u); }

}  // namespace

// 1 for a selection or select-all, 2 for a search hit, 0 for neither. A selection hides a hit when
// both exist.
HRESULT CTxtReaderWebBrowser::GetSelectionKind(int* out) {
  if (!out) return E_FAIL;
  *out = 0;
  if (!m_handler) return S_OK;
  if (m_handler->GetSelectAll() || m_handler->GetSelectionRange())
    *out = 1;
  else if (m_handler->GetSearchHitRange())
    *out = 2;
  return S_OK;
}

// kind picks the source: 0 the selection, 1 the search hit, 2 the whole text, 3 the selection or
// else the hit. Select-all turns 0 and 3 into the whole text. E_FAIL when the chosen source is
// empty-handed or kind is unknown.
HRESULT CTxtReaderWebBrowser::GetSelectedText(int kind, IZVString* out) {
  if (!out || !m_handler) return E_FAIL;
  bool all = m_handler->GetSelectAll() != 0;
  pv::RangePtr range;
  bool whole = false;
  switch (kind) {
    case 0: whole = all; if (!all) range = m_handler->GetSelectionRange(); break;
    case 1: range = m_handler->GetSearchHitRange(); break;
    case 2: whole = true; break;
    case 3:
      whole = all;
      if (!all) range = m_handler->GetSelectionRange();
      if (!all && !range) range = m_handler->GetSearchHitRange();
      break;
    default: return E_FAIL;
  }
  if (whole) return out->SetString(GetFullText().GetString()), S_OK;
  if (!range) return E_FAIL;
  CWString text = range->GetText();
  out->SetString(text.GetString());
  return S_OK;
}

bool CTxtReaderWebBrowser::GetDocumentExtent(int out[2]) {
  if (!m_handler) return false;
  m_handler->GetDocumentExtent(out);
  // An extent with a zero side is passed on unscaled; otherwise a zero width would come out as -1.
  // At zoom 150, 800 by 1200 becomes 1199 by 1800.
  if (out[0] && out[1]) {
    out[0] = Scale(out[0], m_zoom) - 1;
    out[1] = Scale(out[1], m_zoom);
  }
  return true;
}

bool CTxtReaderWebBrowser::GetScrollPos(int out[2]) {
  if (!m_handler) {
    out[0] = out[1] = 0;
    return false;
  }
  m_handler->GetScrollPos(out);
  out[0] = Scale(out[0], m_zoom);
  out[1] = Scale(out[1], m_zoom);
  return true;
}

int CTxtReaderWebBrowser::RequestScroll(int x, int y) {
  // Callers speak in zoomed units and the handler in unzoomed ones: 300 at zoom 150 becomes 200.
  // The 64-bit product keeps large positions from overflowing.
  if (m_zoom != 0) {
    // Signed: a request above the page (-5) stays negative.
    x = static_cast<int>(static_cast<long long>(x) * 100 / m_zoom);
    y = static_cast<int>(static_cast<long long>(y) * 100 / m_zoom);
  }
  CSpeedScrollThread* thread = m_engine->SpeedScroll();
  // The scroll thread gets the request first; without one, without a window or when it declines,
  // the scroll happens here at once.
  if (thread && m_hWnd && thread->Request(m_hWnd, x, y)) return 1;
  ScrollTo(x, y);
  return 1;
}

// Takes unzoomed coordinates. The page is read before and after, so a scroll within one page sends
// no page notice.
void CTxtReaderWebBrowser::ScrollTo(int x, int y) {
  if (!m_handler) return;
  ZQPosition before = {}, after = {};
  m_handler->GetPosition(&before);
  m_handler->SetScrollPos(x, y);
  m_handler->GetPosition(&after);
  if (before.page != after.page) NotifyPageChangedResult();
}

int CTxtReaderWebBrowser::ScrollLines(int n) {
  if (!m_handler) return 1;
  ZQPosition before = {}, after = {};
  m_handler->GetPosition(&before);
  m_handler->ScrollLines(n);
  m_handler->GetPosition(&after);
  if (before.page != after.page) NotifyPageChangedResult();
  return 1;
}

void CTxtReaderWebBrowser::NotifyExtentChanged(int width, int height) {
  if (m_notifier) m_notifier->OnExtentChanged(Scale(width, m_zoom) - 1, Scale(height, m_zoom));
}

void CTxtReaderWebBrowser::NotifyScrollPosChanged(int x, int y) {
  if (m_notifier) m_notifier->OnScrollPosChanged(Scale(x, m_zoom), Scale(y, m_zoom));
}

HRESULT CTxtReaderWebBrowser::NotifyPageChangedResult() {
  ZQPosition pos = {};
  int count = 0;
  if (m_handler) {
    m_handler->GetPosition(&pos);
    count = m_handler->GetDisplayPageCount();
  }
  // The reader shows the page and the page count: one report per change of either, whoever
  // noticed it first (the layout, a batch of the split or the scroll).
  if (m_handler && pos.page == m_lastReportedPage && count == m_lastReportedCount) return S_OK;
  // Stored before the notifier is called, so a nested call from its handler with the same page and
  // count returns early.
  m_lastReportedPage = pos.page;
  m_lastReportedCount = count;
  if (m_notifier) m_notifier->OnPageChanged();
  CZQNotifyTxtCategoryImpl* heading = nullptr;
  CZVObject<CZQNotifyTxtCategoryImpl>::Create(&heading);
  if (!heading) return E_OUTOFMEMORY;
  CZVPtr<CZQNotifyTxtCategoryImpl> held(heading);
  heading->SetId(GetHeadingAt(pos.offset));
  // Before the first heading the id is empty, and no chapter is reported.
  if (heading->GetId()[0] && m_notifier) m_notifier->OnChapterChanged(heading);
  return S_OK;
}

// options holds the match-case flag and then the start page, where -1 means the page now shown.
// Hits count from 1, so a current hit of 0 means none has been visited yet. When a search cannot
// start, the listener is told 0 of 0.
int CTxtReaderWebBrowser::Find(const CWString& text, const int* options) {
  m_currentHit = 0;
  m_matchCase = 0;
  m_startPage = -1;
  if (!options || m_fileSize == 0 || !m_searcher || !m_handler) {
    if (m_notifier) m_notifier->OnSearchResult(0, 0);
    return 0;
  }
  m_matchCase = options[0];
  m_startPage = options[1];
  if (m_startPage == -1) {
    ZQPosition pos = {};
    m_handler->GetPosition(&pos);
    m_startPage = pos.page;
  }
  m_searcher->Start(m_handler.get(), m_hWnd, text, m_matchCase != 0, m_startPage,
                    m_layoutComplete != 0);
  return 1;
}

int CTxtReaderWebBrowser::FindNext(bool forward, bool continuing) {
  if (!m_handler) return 0;
  m_handler->ClearSelection();
  if (m_handler->GetSelectAll()) {
    m_handler->ClearSelectAll();
    m_handler->SetSelectAll(0);
  }
  int n = m_searcher ? m_searcher->HitCount() : 0;
  if (n <= 0) return 0;
  int c = m_currentHit + (forward ? 1 : -1);
  bool wrapped = c == 0 || c == n + 1;
  // Wraps within 1 to n. With 5 hits, forward from 5 gives c = 6 and lands on 1; back from 1 gives
  // c = 0 and lands on 5.
  m_currentHit = ((c + n - 1) % n + n) % n + 1;
  const SearchHit* hit = m_searcher->GetHit(m_currentHit);
  if (hit) m_handler->ShowSearchHit(forward, m_matchCase != 0, continuing, *hit, wrapped);
  if (m_notifier) m_notifier->OnSearchResult(m_currentHit, n);
  return 1;
}

void CTxtReaderWebBrowser::NotifySearchProgress() {
  int n = m_searcher ? m_searcher->HitCount() : 0;
  if (m_notifier) m_notifier->OnSearchResult(m_currentHit, n > 0 ? n : 0);
}

// Without a handler the position string is still written, with zeros, and the excerpt is empty.
// Ideographic and plain spaces are taken out of the excerpt.
int CTxtReaderWebBrowser::GetPositionString(IZVString* pos, IZVString* excerpt) {
  ZQPosition p = {};
  CWString text;
  if (m_handler) m_handler->GetPositionString(&p, &text);
  CWString position;
  position.Format(L"page=%d,offset=%d,fileindex=%d,currentpos=%d", p.page, p.offset, p.fileindex,
                  p.currentpos);
  text.Remove(L'\x3000');
  text.Remove(L' ');
  if (pos) pos->SetString(position.GetString());
  if (excerpt) excerpt->SetString(text.GetString());
  return 1;
}

bool CTxtReaderWebBrowser::CopySelection() {
  if (!m_handler) return false;
  CWString text;
  if (m_handler->GetSelectAll()) {
    text = GetFullText();
  } else if (pv::RangePtr hit = m_handler->GetSearchHitRange()) {
    text = hit->GetText();
  } else if (pv::RangePtr selection = m_handler->GetSelectionRange()) {
    text = selection->GetText();
  }
  if (text.IsEmpty()) return false;
  if (!OpenClipboard(m_hWnd)) return false;
  EmptyClipboard();
  // CF_UNICODETEXT needs the terminating null, hence one character more.
  SIZE_T bytes = (static_cast<SIZE_T>(text.GetLength()) + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  bool done = false;
  if (memory) {
    if (void* p = GlobalLock(memory)) {
      memcpy(p, text.GetString(), bytes);
      GlobalUnlock(memory);
      // On success the system owns the memory, so it may be freed only when this call fails.
      done = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    }
    if (!done) GlobalFree(memory);  // the clipboard did not take it
  }
  CloseClipboard();
  return done;
}

bool CTxtReaderWebBrowser::Tracking() const {
  return m_handler && m_handler->GetPageMode() == 0 && m_selectMode != 0;
}

bool CTxtReaderWebBrowser::LeftButtonDown() {
  // GetAsyncKeyState reports physical buttons, so swapped buttons have to be mapped by hand.
  int key = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  return (GetAsyncKeyState(key) & 0x8000) != 0;
}

void CTxtReaderWebBrowser::OnDocMouseDown(const pv::CDomEvent& e) {
  if (!m_handler) return;
  POINT point = {e.clientX, e.clientY};
  if (Tracking()) {
    m_pressPoint = point;
    // A press inside the selection or the hit leaves it standing and arms no drag; elsewhere it
    // clears the selection and waits for movement.
    if (!PointInRange(m_handler->GetSelectionRange(), point) &&
        !PointInRange(m_handler->GetSearchHitRange(), point)) {
      m_pressed = true;
      m_handler->ClearSelection();
    }
  }
  if (PointInRange(m_handler->GetSearchHitRange(), point)) return;
  // With page mode and select mode both 0, a right press leaves the hit in place.
  if (RightButton(e.button) && m_handler->GetPageMode() == 0 && m_selectMode == 0) return;
  m_handler->ClearSearchHit();
}

void CTxtReaderWebBrowser::OnDocMouseMove(const pv::CDomEvent& e) {
  if (!m_pressed || !m_handler) return;
  // During a drag a move just records the point; the 100 ms timer extends the selection to it.
  if (m_dragging) {
    m_movePoint = POINT{e.clientX, e.clientY};
    return;
  }
  int dx = e.clientX - m_pressPoint.x, dy = e.clientY - m_pressPoint.y;
  // The distance is squared: a move of (2,0) gives 4 and is still a click, (2,1) gives 5 and
  // starts the drag from the press point.
  if (dx * dx + dy * dy < 5) return;
  if (m_handler->OnSelectMouseDown(m_pressPoint)) {
    m_handler->ClearSearchHit();
    m_dragging = true;
    m_movePoint = POINT{e.clientX, e.clientY};
    SetTimer(m_hWnd, 1, 100, nullptr);
  } else {
    ResetMouseState();
  }
}

void CTxtReaderWebBrowser::OnSelectTimer() {
  // Polling the button ends the drag even when no mouse-up event arrived.
  if (m_dragging && m_handler && LeftButtonDown() && m_handler->GetSelectionRange()) {
    m_handler->OnSelectMouseMove(m_movePoint);
    return;
  }
  m_pressed = false;
  m_dragging = false;
  m_pressPoint = POINT{-1, -1};
  m_movePoint = POINT{-1, -1};
  KillTimer(m_hWnd, 1);
}

void CTxtReaderWebBrowser::OnDocMouseUp(const pv::CDomEvent& e) {
  if (!m_handler) return;
  POINT point = {e.clientX, e.clientY};
  bool right = RightButton(e.button);
  // A release without a drag is a click: inside the selection it clears it, unless the right
  // button was used.
  if (!m_dragging && Tracking()) {
    m_pressPoint = point;
    if (PointInRange(m_handler->GetSelectionRange(), point) && !right) m_handler->ClearSelection();
  }
  if (PointInRange(m_handler->GetSearchHitRange(), point) && !right) m_handler->ClearSearchHit();
  if (m_handler->GetSelectAll() && !right) {
    m_handler->ClearSelectAll();
    m_handler->SetSelectAll(0);
  }
  EndMouseSelection();
}

void CTxtReaderWebBrowser::EndMouseSelection() {
  // Cleared even when no drag began, or the next move would start one with the button up.
  m_pressed = false;
  if (!m_dragging) return;
  KillTimer(m_hWnd, 1);
  m_pressPoint = POINT{-1, -1};
  m_movePoint = POINT{-1, -1};
  m_dragging = false;
  if (m_handler) m_handler->OnSelectMouseUp();
}

bool CTxtReaderWebBrowser::OnDocSelectStart(const pv::CDomEvent&) {
  return m_handler && m_handler->IsSelecting();
}

void CTxtReaderWebBrowser::OnDocKeyDown(const pv::CDomEvent& e) {
  if (m_handler) m_handler->OnKeyDown(e.keyCode);
}

void CTxtReaderWebBrowser::OnDocKeyUp(const pv::CDomEvent& e) {
  if (m_handler) m_handler->OnKeyUp(e.keyCode);
}

HRESULT CTxtReaderWebBrowser::OnShowContextMenu(POINT) {
  if (m_notifier) m_notifier->OnContextMenu();
  return S_OK;
}
