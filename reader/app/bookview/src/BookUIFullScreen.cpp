// Full screen: the page panel in the full-screen window, the floating aids following the page
// panel's host window, and the full-screen tool bar that the bottom of the page calls up.
#include <cwchar>

#include "app/BookArrow.h"
#include "app/BookBiz.h"
#include "app/BookMarkTip.h"
#include "app/BookSearchWin.h"
#include "app/BookTipUI.h"
#include "app/BookToolbarUI.h"
#include "app/BookUI.h"
#include "app/FullScreenReadUI.h"
#include "bk/BkWnd.h"
#include "ctl/BkMenu.h"

namespace {

// The page panel's rectangle in screen coordinates (empty without a host window).
RECT ScreenRectOf(CBkWnd* control) {
  RECT r{};
  if (!control) return r;
  control->GetRect(&r);
  HWND host = control->GetHostHwnd();
  if (!host || !::IsWindow(host)) return RECT{};
  ::MapWindowPoints(host, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

bool HasWindow(const wl::CWindowObject* window) {
  return window && window->m_hWnd && ::IsWindow(window->m_hWnd);
}

void SetDisabled(CBkWnd* control, bool disabled) {
  if (control && (control->IsDisabled() != FALSE) != disabled) control->SetDisable(disabled);
}

// The strip at the bottom of the page that calls the bar up, and the one it is centred in.
constexpr int kZoneHeight = 80;
constexpr int kBarStripHeight = 108;

}  // namespace

HWND BookUI::PagePanelHost() {
  HWND host = m_pagePanel ? m_pagePanel->GetHostHwnd() : nullptr;
  return host && ::IsWindow(host) ? host : m_mainWindow;
}

void BookUI::EnterFullScreen() {
  SetNavigationExpanded(false);
  if (!m_pagePanel) return;
  FullScreenReadUI* window = FullScreenReadUI::Instance();
  // Without the full-screen window (or its layout) the view stays where it is.
  if (!window || !window->Enter(this, m_pagePanel, m_mainWindow)) return;
  m_fullScreen = 1;
  MoveFloatingAids();
  ShowPanelTip(L"按ESC或F11退出全屏", 200);
  ShowFloatBar();
  m_clock.lastPageMode = PageMode();
  m_clock.Add(false, Now());
}

void BookUI::LeaveFullScreen() {
  const bool wasFullScreen = m_fullScreen != 0;
  m_fullScreen = 0;
  if (m_floatBar && HasWindow(m_floatBar)) m_floatBar->Hide(true);
  if (BookTipUI* tip = BookTipUI::Instance()) tip->Hide();
  if (BookMarkTip* mark = BookMarkTip::Instance()) mark->Hide();
  FullScreenReadUI* window = FullScreenReadUI::Instance();
  if (window && window->View() == this) {
    // The arrows go back under the main window before the full-screen window takes its owned
    // windows down with it: made again, each would wait for a window manager under Wine.
    BookArrow* arrows[2] = {m_leftArrow, m_rightArrow};
    if (::IsWindow(m_mainWindow))
      for (BookArrow* arrow : arrows)
        if (arrow && HasWindow(arrow)) arrow->MoveUnder(m_mainWindow);
    window->Leave(m_mainWindow);
  }
  MoveFloatingAids();
  m_clock.lastPageMode = PageMode();
  m_clock.Add(wasFullScreen, Now());
}

void BookUI::MoveFloatingAids() {
  HWND owner = PagePanelHost();
  // The engine's window is the view's own, not a control of the panel: it follows by hand.
  if (HWND view = GetViewWindow()) {
    if (::GetParent(view) != owner) ::SetParent(view, owner);
    PlaceViewWindow();
  }
  if (m_searchBox && m_searchBox->IsBoxVisible()) {
    if (HasWindow(m_searchBox)) m_searchBox->Destroy();
    RECT panel{};
    if (m_pagePanel) m_pagePanel->GetRect(&panel);
    m_searchBox->ShowAt(POINT{panel.right, panel.top}, owner);
    m_searchBoxShown = 1;
    m_searchBox->UpdateResult(1);
  }
  BookArrow* arrows[2] = {m_leftArrow, m_rightArrow};
  for (BookArrow* arrow : arrows) {
    if (!arrow || !HasWindow(arrow) || ::GetWindow(arrow->m_hWnd, GW_OWNER) == owner) continue;
    arrow->MoveUnder(owner);
  }
  UpdateArrows(PageMode() == 3);
  PositionArrows();
  UpdateArrowSkins();
}

bool BookUI::IsInFloatBarZone(POINT p) {
  if (!m_pagePanel) return false;
  if (m_floatBar && HasWindow(m_floatBar)) {
    const int state = m_floatBar->State();
    if (state != BookToolbarFade::kHidden && state != BookToolbarFade::kFadingOut) return false;
  }
  RECT panel = ScreenRectOf(m_pagePanel);
  RECT zone{panel.left, panel.bottom - kZoneHeight, panel.right, panel.bottom};
  return ::PtInRect(&zone, p) != FALSE;
}

bool BookUI::IsOverFloatBar(POINT p) {
  if (!m_floatBar || !HasWindow(m_floatBar) || !::IsWindowVisible(m_floatBar->m_hWnd)) return false;
  RECT bar{};
  ::GetWindowRect(m_floatBar->m_hWnd, &bar);
  return ::PtInRect(&bar, p) != FALSE;
}

void BookUI::ShowFloatBar() {
  if (!m_pagePanel) return;
  if (m_rightClickMenu && HasWindow(m_rightClickMenu)) m_rightClickMenu->Destroy();
  if (!m_floatBar) m_floatBar = new BookToolbarUI;
  if (!m_floatBar->CreateUnder(PagePanelHost())) return;
  UpdateFloatBarZoom();
  UpdateFloatBarPage();
  RECT strip = ScreenRectOf(m_pagePanel);
  strip.top = strip.bottom - kBarStripHeight;
  m_floatBar->FadeInAt(this, strip);
}

void BookUI::HideFloatBar(bool animated) {
  if (m_floatBar && HasWindow(m_floatBar)) m_floatBar->Hide(animated);
}

int BookUI::FloatBarState() { return m_floatBar ? m_floatBar->State() : BookToolbarFade::kHidden; }

void BookUI::UpdateFloatBarZoom() {
  if (!m_floatBar || !HasWindow(m_floatBar)) return;
  CBkWnd* zoomIn = m_floatBar->FindChildById(BookToolbarUI::kZoomInId);
  CBkWnd* zoomOut = m_floatBar->FindChildById(BookToolbarUI::kZoomOutId);
  if (!zoomIn || !zoomOut) return;
  const int m = PageMode();
  SetDisabled(zoomIn, (m_book && m_book->IsAtZoomLimit(true)) || m == 3);
  SetDisabled(zoomOut, (m_book && m_book->IsAtZoomLimit(false)) || m == 3);
}

void BookUI::UpdateFloatBarPage() {
  if (!m_floatBar || !HasWindow(m_floatBar) || !m_book) return;
  CBkWnd* edit = m_floatBar->FindChildById(BookToolbarUI::kPageEditId);
  CBkWnd* count = m_floatBar->FindChildById(BookToolbarUI::kPageCountId);
  if (edit && count) {
    // Unlike the main tool bar, no minimum: an empty document shows 0 and /0.
    wchar_t text[32];
    swprintf(text, 32, L"%d", m_book->GetCurrentPage());
    edit->SetText(text);
    swprintf(text, 32, L"/%d", m_book->GetPageCount());
    count->SetText(text);
  }
  CBkWnd* prev = m_floatBar->FindChildById(BookToolbarUI::kPrevId);
  CBkWnd* next = m_floatBar->FindChildById(BookToolbarUI::kNextId);
  if (prev && next) {
    SetDisabled(prev, !m_book->CanTurn(false));
    SetDisabled(next, !m_book->CanTurn(true));
  }
}

void BookUI::RefreshFloatBarPage() {
  if (!m_floatBar || !HasWindow(m_floatBar) || !m_book) return;
  CBkWnd* count = m_floatBar->FindChildById(BookToolbarUI::kPageCountId);
  wchar_t text[32];
  swprintf(text, 32, L"/%d", m_book->GetPageCount());
  if (count && std::wcscmp(count->GetText() ? count->GetText() : L"", text) != 0) count->SetText(text);
  CBkWnd* prev = m_floatBar->FindChildById(BookToolbarUI::kPrevId);
  CBkWnd* next = m_floatBar->FindChildById(BookToolbarUI::kNextId);
  if (prev && next) {
    SetDisabled(prev, !m_book->CanTurn(false));
    SetDisabled(next, !m_book->CanTurn(true));
  }
}

void BookUI::ReleaseFullScreen() {
  // A view going while in full screen takes its page panel back first: the full-screen
  // window must not keep a view that is gone.
  FullScreenReadUI* window = FullScreenReadUI::Instance();
  if (window && window->View() == this) window->Leave(nullptr);
  m_fullScreen = 0;
  BookToolbarUI* bar = m_floatBar;
  m_floatBar = nullptr;
  delete bar;
}
