/*
 * Shows a book's page panel over the whole monitor by borrowing it from its tab. Enter builds the
 * window, moves the panel into its container and starts a timer; Leave undoes this and destroys
 * the window. GiveContentBack is the one way home for the panel, also used on destruction and
 * release, and must run before the window's tree goes. Meanwhile the timer shows and hides the
 * floating bar by cursor movement, and PreTranslateMessage offers keys and mouse input to the
 * view.
 */
#include "app/FullScreenReadUI.h"

#include <cstdlib>
#include <vector>

#include "app/BookToolbarUI.h"
#include "app/Snapshot.h"
#include "bk/BkPanel.h"
#include "kit/Guard.h"

namespace {

FullScreenReadUI* g_fullScreen = nullptr;

// Special value of m_idleTick: the hide has already been asked for. 0 means that the wait has not
// begun, and other values are the tick at which it began.
constexpr DWORD kNoHidePending = static_cast<DWORD>(-1);
// Border, caption, system menu and the minimise and maximise boxes go; the page covers all.
constexpr LONG kDroppedStyle = static_cast<LONG>(0xFF34FFFF);
constexpr LONG kAddedStyle = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// The content's top rule: 0 over the monitor, below the 24-px tab strip back in its tab.
void SetTopRule(CBkWnd* content, int top, BOOL redraw) {
  // The record is read, changed and written back so that the other edges keep their rules.
  BkPosRecord pos{};
  content->GetPos(&pos);
  pos.item[1].farEdge = 0;
  pos.item[1].value = top;
  content->SetPos(&pos, redraw);
}

POINT ScreenPointOf(const MSG& msg) {
  // The casts keep the sign: a low word of 0xFFF6 is x = -10, left of the window, and not 65526.
  POINT p{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
  if (msg.hwnd && ::IsWindow(msg.hwnd)) ::ClientToScreen(msg.hwnd, &p);
  return p;
}

}  // namespace

FullScreenReadUI::FullScreenReadUI() {
  // The first instance alive holds the slot; a later one does not replace it, and the destructor
  // clears it only for its holder.
  if (!g_fullScreen) g_fullScreen = this;
}

FullScreenReadUI::~FullScreenReadUI() {
  kit::GuardedRun([this] {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::KillTimer(m_hWnd, kTimerId);
    GiveContentBack(FALSE);
  });
  m_view = nullptr;
  if (g_fullScreen == this) g_fullScreen = nullptr;
}

FullScreenReadUI* FullScreenReadUI::Instance() { return g_fullScreen; }

UINT_PTR FullScreenReadUI::Enter(IFullScreenView* view, CBkWnd* content, HWND owner) {
  if (!view || !content || !owner || !::IsWindow(owner)) return 0;
  // A panel still borrowed goes home before another is taken.
  if (m_active || m_content) Leave(nullptr);
  // Building the window releases the tree of a window before: the content is held only once
  // the new tree stands.
  if (!CreateFromXml(L"fullscreen.xml", owner)) return 0;  // nothing taken
  m_view = view;
  m_content = content;
  m_active = true;
  if (auto* container = dynamic_cast<CBkPanel*>(FindChildById(kContainerId))) {
    m_contentParent = content->GetParentWnd();
    auto* parent = dynamic_cast<CBkPanel*>(m_contentParent);
    // The position among the tab's children is kept so that GiveContentBack can insert the panel
    // at the same place.
    m_contentIndex = parent ? parent->DetachChild(content) : -1;
    container->AppendChild(content);
    content->AttachHost(m_hWnd, &m_toolTip);
  }
  SetTopRule(content, 0, FALSE);

  const LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
  // kDroppedStyle is an AND mask whose clear bits, 0x00CB0000, are removed. For example 0x00CF0000
  // becomes 0x00040000, then 0x06040000 with the two clip styles added.
  const LONG wanted = (style & kDroppedStyle) | kAddedStyle;
  if (wanted != style) ::SetWindowLongW(m_hWnd, GWL_STYLE, wanted);
  const LONG exStyle = ::GetWindowLongW(m_hWnd, GWL_EXSTYLE);
  // Windows keeps tool windows off the taskbar, so the flag is cleared.
  if (exStyle & WS_EX_TOOLWINDOW) ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, exStyle & ~WS_EX_TOOLWINDOW);
  m_monitor.FullScreen(owner, m_hWnd);
  // Laid out only after the window has been given its full-screen placement.
  LayoutChildren();
  // Starting from the current cursor position keeps the first tick from taking an old difference
  // for movement and showing the bar.
  m_idleTick = 0;
  ::GetCursorPos(&m_lastCursor);
  return ::SetTimer(m_hWnd, kTimerId, kTimerMs, nullptr);
}

void FullScreenReadUI::GiveContentBack(BOOL redraw) {
  CBkWnd* content = m_content;
  if (!content) return;
  // Cleared before anything else, so further calls do nothing. Leave depends on this: its
  // DestroyWindow brings WM_DESTROY, which calls here again.
  m_content = nullptr;
  auto* container = m_hWnd ? dynamic_cast<CBkPanel*>(FindChildById(kContainerId)) : nullptr;
  if (container && container->DetachChild(content) >= 0) {
    if (auto* parent = dynamic_cast<CBkPanel*>(m_contentParent)) {
      parent->InsertChild(content, m_contentIndex);
      content->AttachHost(parent->GetHostHwnd(), parent->GetToolTipWindow());
      // Native windows the content's owner placed over it (the engine's page) go back too,
      // before this window can take them down with it.
      HWND host = parent->GetHostHwnd();
      if (m_hWnd && host && ::IsWindow(host)) {
        // The handles are collected first because SetParent changes the sibling chain that
        // GetWindow walks.
        std::vector<HWND> children;
        for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
          children.push_back(child);
        for (HWND child : children) ::SetParent(child, host);
      }
    } else {
      content->AttachHost(nullptr, nullptr);
    }
  }
  m_contentParent = nullptr;
  m_contentIndex = -1;
  SetTopRule(content, 24, redraw);
}

void FullScreenReadUI::Leave(HWND focus) {
  m_active = false;
  if (m_hWnd && ::IsWindow(m_hWnd)) ::KillTimer(m_hWnd, kTimerId);
  // Must precede DestroyWindow, while the container still exists and the panel can be detached
  // from it.
  GiveContentBack(TRUE);
  if (m_hWnd && ::IsWindow(m_hWnd)) {
    ShowDialog(FALSE);
    ::DestroyWindow(m_hWnd);
  }
  // Without a view, TimerStep and FilterMessage return at once.
  m_view = nullptr;
  m_leftButton = false;
  if (focus && ::IsWindow(focus)) ::SetFocus(focus);
}

void FullScreenReadUI::OnTimer() {
  POINT cursor{0, 0};
  ::GetCursorPos(&cursor);
  TimerStep(cursor, ::GetTickCount());
  // m_view is read again because the view's code, run by TimerStep, may have ended full screen.
  if (m_view) m_view->RefreshFloatBarPage();
}

void FullScreenReadUI::TimerStep(POINT cursor, DWORD now) {
  IFullScreenView* view = m_view;
  if (!view) return;
  // Movement is measured against the previous tick, so a drift within kMoveSlack per tick does not
  // count, however far it goes in total.
  const bool moved = std::abs(cursor.x - m_lastCursor.x) > kMoveSlack ||
                     std::abs(cursor.y - m_lastCursor.y) > kMoveSlack;
  m_lastCursor = cursor;
  const bool usable = m_hWnd && ::IsWindowVisible(m_hWnd) && ::IsWindowEnabled(m_hWnd);
  if (usable && moved && view->IsInFloatBarZone(cursor)) {
    m_idleTick = 0;
    view->ShowFloatBar();
  } else if (view->FloatBarState() == BookToolbarFade::kShown && m_idleTick != kNoHidePending) {
    if (view->IsOverFloatBar(cursor)) {
      // The wait counts from when the cursor leaves the bar.
      m_idleTick = 0;
    } else if (m_idleTick == 0) {
      // A tick count of 0 is stored as 1, since 0 means that the wait has not begun.
      m_idleTick = now ? now : 1;
    } else if (now - m_idleTick > kIdleHideMs) {
      // Keeps later ticks from asking again; movement in the bar's zone sets it back to 0.
      m_idleTick = kNoHidePending;
      view->HideFloatBar(true);
    }
  }
}

BOOL FullScreenReadUI::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                            LRESULT& lResult, DWORD dwMsgMapID) {
  if (dwMsgMapID == 0) {
    switch (uMsg) {
      case WM_ACTIVATE:
        lResult = 0;
        return TRUE;
      case WM_TIMER:
        lResult = 0;
        // Other timers' messages are swallowed too and do not reach the base class.
        if (wParam == kTimerId) kit::GuardedRun([this] { OnTimer(); });
        return TRUE;
      case WM_DESTROY:
        // The page panel belongs to its tab: it must not go with this window's tree.
        kit::GuardedRun([this] { GiveContentBack(FALSE); });
        break;
      default:
        break;
    }
  }
  return CBkDialog::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
}

int FullScreenReadUI::Release() {
  // The base class's Release comes second, so the borrowed panel is out of the tree by then.
  GiveContentBack(FALSE);
  return CBkDialog::Release();
}

// Only a key press can be consumed here; mouse messages are shown to the view and then go on to
// their window. Nothing is offered while this window is disabled, as it is under a modal dialog.
BOOL FullScreenReadUI::FilterMessage(const MSG& msg) {
  IFullScreenView* view = m_view;
  if (!view) return FALSE;
  if (m_hWnd && ::IsWindow(m_hWnd) && !::IsWindowEnabled(m_hWnd)) return FALSE;
  switch (msg.message) {
    case WM_KEYDOWN:
      // Keys are kept from the view during a left-button drag or a running snapshot, but still get
      // their normal handling.
      if (m_leftButton || IsSnapshotRunning()) return FALSE;
      return view->OnKeyCommand(static_cast<UINT>(msg.wParam)) != 0;
    case WM_MOUSEMOVE:
      view->OnMouseEvent(ScreenPointOf(msg), static_cast<UINT>(msg.wParam));
      return FALSE;
    case WM_LBUTTONDOWN:
      m_leftButton = true;
      view->OnButtonDown(ScreenPointOf(msg));
      return FALSE;
    case WM_LBUTTONUP:
      m_leftButton = false;
      if (view->GetBook()) view->EndDrag();
      return FALSE;
    case WM_MOUSEWHEEL:
      if (view->IsFullScreen() && !view->IsWheelForOthers())
        view->OnMouseWheel(GET_WHEEL_DELTA_WPARAM(msg.wParam));
      return FALSE;
    default:
      return FALSE;
  }
}

BOOL FullScreenReadUI::PreTranslateMessage(MSG* msg) {
  if (!msg) return FALSE;
  // Stays FALSE if FilterMessage does not complete, so the message still reaches the dialog's own
  // handling.
  BOOL consumed = FALSE;
  kit::GuardedRun([&] { consumed = FilterMessage(*msg); });
  if (consumed) return TRUE;
  return CBkDialog::PreTranslateMessage(msg);
}
