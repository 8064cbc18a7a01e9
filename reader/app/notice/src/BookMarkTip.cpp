/*
 * Puts up one small text window above a given point, leaves it opaque for a while, then fades it
 * out on a window timer. Show rebuilds the window and resets the MarkTipFade countdown. Each timer
 * message then reaches OnTick, which lets Tick choose between waiting, repainting with a lower
 * alpha and hiding.
 */
#include "app/BookMarkTip.h"

#include "kit/Guard.h"

namespace {

BookMarkTip* g_markTip = nullptr;

}  // namespace

MarkTipFade::Result MarkTipFade::Tick() {
  // Ticks 1 to 25 change nothing. Tick 26 lowers alpha from 255 to 240, tick 41 leaves 15, and
  // tick 42 reaches 0 and answers kDone, about 2.1 s after the start at 50 ms a tick.
  if (++counter <= kOpaqueTicks) return kNothing;
  if (alpha > 0) alpha = alpha > kStep ? alpha - kStep : 0;
  if (alpha > 0) return kRedraw;
  counter = 0;
  return kDone;
}

BookMarkTip::BookMarkTip() {
  // The first instance keeps the slot; a later one neither replaces it nor clears it when
  // destroyed.
  if (!g_markTip) g_markTip = this;
}

BookMarkTip::~BookMarkTip() {
  if (g_markTip == this) g_markTip = nullptr;
  if (m_hWnd) ::KillTimer(m_hWnd, kTimerId);
  Destroy();
}

BookMarkTip* BookMarkTip::Instance() { return g_markTip; }

void BookMarkTip::OnLayoutCreated() {
  if (CBkWnd* close = FindChildById(kCloseId)) close->SetNotify(this);
}

int BookMarkTip::OnNotify(const BkNotifyRecord* record) {
  if (record && record->code == 514 && record->sender && record->sender->GetID() == kCloseId) {
    if (m_hWnd) ::KillTimer(m_hWnd, kTimerId);
    CBkFloatingWindow::Hide();
    return 1;
  }
  return 0;
}

void BookMarkTip::Show(const wchar_t* text, HWND parent, int x, int y) {
  m_fade.Start();
  m_alpha = m_fade.alpha;
  if (m_hWnd) {
    ::KillTimer(m_hWnd, kTimerId);
    Destroy();
  }
  if (!CreateFromXml(L"book_mark_tip.xml", parent)) return;
  // The height is known only once the window exists, and it turns the bottom edge y into the top
  // edge that SetWindowPos takes.
  RECT rect{};
  ::GetWindowRect(m_hWnd, &rect);
  ::SetWindowPos(m_hWnd, nullptr, x, y - (rect.bottom - rect.top), 0, 0,
                 SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
  if (CBkWnd* label = FindChildById(kTextId)) label->SetText(text ? text : L"");
  CBkFloatingWindow::Show(true);
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  ::SetTimer(m_hWnd, kTimerId, kTickMs, nullptr);
}

void BookMarkTip::OnTick() {
  if (!m_hWnd) return;
  switch (m_fade.Tick()) {
    case MarkTipFade::kNothing:
      break;
    case MarkTipFade::kRedraw:
      m_alpha = m_fade.alpha;
      ::InvalidateRect(m_hWnd, nullptr, FALSE);
      break;
    case MarkTipFade::kDone:
      m_alpha = 0;
      ::KillTimer(m_hWnd, kTimerId);
      CBkFloatingWindow::Hide();
      break;
  }
}

BOOL BookMarkTip::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                       LRESULT& lResult, DWORD dwMsgMapID) {
  if (dwMsgMapID == 0 && uMsg == WM_TIMER && wParam == kTimerId) {
    lResult = 0;
    kit::GuardedRun([&] { OnTick(); });
    return TRUE;
  }
  return CBkFloatingWindow::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
}
