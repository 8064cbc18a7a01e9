/*
 * Moves the page panel into the full-screen window and back, and runs the floating tool bar that
 * fades in at the bottom of the page. Enter hands the panel to the shared FullScreenReadUI, sets
 * m_on, brings the engine's window and the floating aids along and shows the bar; Leave takes all
 * of that back. Leave and Release touch the shared window only when its View() is this host's
 * ScreenView(), so one book view does not end another's full screen. The bar object is made on
 * first use and can outlive its window, hence the HasWindow tests before its controls are used.
 */
#include "app/BookViewFullScreen.h"

#include <cwchar>

#include "app/BookBiz.h"
#include "app/BookMarkTip.h"
#include "app/BookTipUI.h"
#include "app/BookToolbarUI.h"
#include "app/BookViewFloatingAids.h"
#include "app/BookViewFullScreenHost.h"
#include "app/BookViewPanel.h"
#include "app/FullScreenReadUI.h"
#include "bk/BkWnd.h"

namespace {

// The page panel's rectangle in screen coordinates (empty without a host window).
RECT ScreenRectOf(CBkWnd* control) {
  RECT r{};
  if (!control) return r;
  control->GetRect(&r);
  HWND host = control->GetHostHwnd();
  // An unmapped rectangle would be wrong against screen points, so it is dropped. Otherwise both
  // corners are shifted as two POINTs: with the host's client origin at (100, 50), a panel at
  // 0,0-800,600 becomes 100,50-900,650.
  if (!host || !::IsWindow(host)) return RECT{};
  ::MapWindowPoints(host, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Takes null as well as a stale handle, so callers can pass m_floatBar.get() before any bar was
// made.
bool HasWindow(const wl::CWindowObject* window) {
  return window && window->m_hWnd && ::IsWindow(window->m_hWnd);
}

// Calls SetDisable only when the state really changes, so frequent refreshes leave an unchanged
// button alone. A null control is ignored.
void SetDisabled(CBkWnd* control, bool disabled) {
  if (control && (control->IsDisabled() != FALSE) != disabled) control->SetDisable(disabled);
}

// The strip at the bottom of the page that calls the bar up, and the one it is centred in.
constexpr int kZoneHeight = 80;
constexpr int kBarStripHeight = 108;

}  // namespace

BookViewFullScreen::BookViewFullScreen(IBookViewPanel& panel, IFullScreenHost& host,
                                       IFloatingAids& aids, BookBiz* book)
    : m_panel(panel), m_host(host), m_aids(aids), m_book(book) {}

BookViewFullScreen::~BookViewFullScreen() { Release(); }

// The panel is asked afresh on each call, because its host changes when it moves between windows.
// Without a live host the main window stands in.
HWND BookViewFullScreen::PagePanelHost() {
  CBkWnd* panel = m_panel.GetPagePanel();
  HWND host = panel ? panel->GetHostHwnd() : nullptr;
  return host && ::IsWindow(host) ? host : m_panel.MainWindow();
}

void BookViewFullScreen::Enter() {
  // The host hears of the attempt before the checks below, so this call is not always followed by
  // OnFullScreenChanged.
  m_host.OnFullScreenEntering();
  CBkWnd* panel = m_panel.GetPagePanel();
  if (!panel) return;
  FullScreenReadUI* window = FullScreenReadUI::Instance();
  if (!window || !window->Enter(m_host.ScreenView(), panel, m_panel.MainWindow())) return;
  // Set only once the window has taken the panel; after a failed Enter the state is as before.
  m_on = true;
  MoveFloatingAids();
  m_aids.ShowPanelTip(L"按ESC或F11退出全屏", 200);
  ShowFloatBar();
  m_host.OnFullScreenChanged(false);
}

void BookViewFullScreen::Leave() {
  // m_on is cleared before anything else is called, yet OnFullScreenChanged at the end must know
  // whether full screen was really on.
  const bool wasOn = m_on;
  m_on = false;
  if (m_floatBar && HasWindow(m_floatBar.get())) m_floatBar->Hide(true);
  if (BookTipUI* tip = BookTipUI::Instance()) tip->Hide();
  if (BookMarkTip* mark = BookMarkTip::Instance()) mark->Hide();
  FullScreenReadUI* window = FullScreenReadUI::Instance();
  HWND main = m_panel.MainWindow();
  if (window && window->View() == m_host.ScreenView()) {
    // The arrows go back under the main window before the full-screen window takes its owned
    // windows down with it: made again, each would wait for a window manager under Wine.
    if (::IsWindow(main)) m_aids.ReturnArrowsTo(main);
    window->Leave(main);
  }
  // Has to follow window->Leave: the new owner is read from the panel's host at that moment.
  MoveFloatingAids();
  m_host.OnFullScreenChanged(wasOn);
}

void BookViewFullScreen::MoveFloatingAids() {
  HWND owner = PagePanelHost();
  // The engine's window is the view's own, not a control of the panel: it follows by hand.
  if (HWND view = m_panel.ViewWindow()) {
    // The parent is changed only if it differs, but the placing is done each time, since the
    // panel's size may have changed without a new parent.
    if (::GetParent(view) != owner) ::SetParent(view, owner);
    m_panel.PlaceViewWindow();
  }
  m_aids.FollowPagePanel(owner);
}

// Short form of Leave for the end of the view's life: no main window is passed, no aids are moved,
// the host is not told, and the bar is destroyed instead of hidden.
void BookViewFullScreen::Release() {
  FullScreenReadUI* window = FullScreenReadUI::Instance();
  if (window && window->View() == m_host.ScreenView()) window->Leave(nullptr);
  m_on = false;
  m_floatBar.reset();
}

bool BookViewFullScreen::IsInFloatBarZone(POINT p) {
  CBkWnd* panel = m_panel.GetPagePanel();
  if (!panel) return false;
  if (m_floatBar && HasWindow(m_floatBar.get())) {
    const int state = m_floatBar->State();
    // A bar that is coming or already there needs no calling up. One that is fading out does, so
    // the pointer can bring it back.
    if (state != BookToolbarFade::kHidden && state != BookToolbarFade::kFadingOut) return false;
  }
  RECT area = ScreenRectOf(panel);
  // With the panel's bottom at 1080 the zone runs from 1000 to 1079, as PtInRect leaves out the
  // bottom and right edges.
  RECT zone{area.left, area.bottom - kZoneHeight, area.right, area.bottom};
  return ::PtInRect(&zone, p) != FALSE;
}

bool BookViewFullScreen::IsOverFloatBar(POINT p) {
  if (!m_floatBar || !HasWindow(m_floatBar.get()) || !::IsWindowVisible(m_floatBar->m_hWnd))
    return false;
  RECT bar{};
  ::GetWindowRect(m_floatBar->m_hWnd, &bar);
  return ::PtInRect(&bar, p) != FALSE;
}

void BookViewFullScreen::ShowFloatBar() {
  CBkWnd* panel = m_panel.GetPagePanel();
  if (!panel) return;
  m_host.OnFloatBarComing();
  if (!m_floatBar) m_floatBar.reset(new BookToolbarUI);
  // The window must exist before the two updates below, which return at once without it. They run
  // before the fade so the bar appears with current values.
  if (!m_floatBar->CreateUnder(PagePanelHost())) return;
  UpdateFloatBarZoom();
  UpdateFloatBarPage();
  RECT strip = ScreenRectOf(panel);
  strip.top = strip.bottom - kBarStripHeight;
  m_floatBar->FadeInAt(m_host.BarOwner(), strip);
}

void BookViewFullScreen::HideFloatBar(bool animated) {
  if (m_floatBar && HasWindow(m_floatBar.get())) m_floatBar->Hide(animated);
}

// A bar already fading out or hidden is left alone, so its fade is not started a second time.
void BookViewFullScreen::SendFloatBarAway() {
  if (IsFloatBarFadingInOrShown()) HideFloatBar(true);
}

int BookViewFullScreen::FloatBarState() {
  return m_floatBar ? m_floatBar->State() : BookToolbarFade::kHidden;
}

bool BookViewFullScreen::IsFloatBarFadingInOrShown() {
  if (!HasWindow(m_floatBar.get())) return false;
  const int state = m_floatBar->State();
  return state == BookToolbarFade::kFadingIn || state == BookToolbarFade::kShown;
}

HWND BookViewFullScreen::FloatBarPageEdit() {
  if (!HasWindow(m_floatBar.get())) return nullptr;
  CBkWnd* edit = m_floatBar->FindChildById(BookToolbarUI::kPageEditId);
  return edit ? edit->GetRealHwnd() : nullptr;
}

// The bar may have a separate layer window; a hit on either handle counts as the bar.
bool BookViewFullScreen::IsFloatBarWindow(HWND window) {
  if (!window || !HasWindow(m_floatBar.get())) return false;
  HWND layer = m_floatBar->GetLayerHwnd();
  return window == m_floatBar->m_hWnd || (layer && window == layer);
}

void BookViewFullScreen::UpdateFloatBarZoom() {
  if (!m_floatBar || !HasWindow(m_floatBar.get())) return;
  CBkWnd* zoomIn = m_floatBar->FindChildById(BookToolbarUI::kZoomInId);
  CBkWnd* zoomOut = m_floatBar->FindChildById(BookToolbarUI::kZoomOutId);
  if (!zoomIn || !zoomOut) return;
  BookBiz* book = m_book;
  const int m = m_panel.PageMode();
  // Page mode 3 disables both zoom buttons, whatever the zoom limits say.
  SetDisabled(zoomIn, (book && book->IsAtZoomLimit(true)) || m == 3);
  SetDisabled(zoomOut, (book && book->IsAtZoomLimit(false)) || m == 3);
}

void BookViewFullScreen::UpdateFloatBarPage() {
  BookBiz* book = m_book;
  if (!m_floatBar || !HasWindow(m_floatBar.get()) || !book) return;
  CBkWnd* edit = m_floatBar->FindChildById(BookToolbarUI::kPageEditId);
  CBkWnd* count = m_floatBar->FindChildById(BookToolbarUI::kPageCountId);
  if (edit && count) {
    // Unlike the main tool bar, no minimum: an empty document shows 0 and /0.
    wchar_t text[32];
    swprintf(text, 32, L"%d", book->GetCurrentPage());
    edit->SetText(text);
    swprintf(text, 32, L"/%d", book->GetPageCount());
    count->SetText(text);
  }
  CBkWnd* prev = m_floatBar->FindChildById(BookToolbarUI::kPrevId);
  CBkWnd* next = m_floatBar->FindChildById(BookToolbarUI::kNextId);
  if (prev && next) {
    SetDisabled(prev, !book->CanTurn(false));
    SetDisabled(next, !book->CanTurn(true));
  }
}

// Lighter than UpdateFloatBarPage: it leaves the page edit untouched, so a number being typed
// there survives the refresh.
void BookViewFullScreen::RefreshFloatBarPage() {
  BookBiz* book = m_book;
  if (!m_floatBar || !HasWindow(m_floatBar.get()) || !book) return;
  CBkWnd* count = m_floatBar->FindChildById(BookToolbarUI::kPageCountId);
  wchar_t text[32];
  swprintf(text, 32, L"/%d", book->GetPageCount());
  // The text is set only if it differs; a null text is compared as an empty one.
  if (count && std::wcscmp(count->GetText() ? count->GetText() : L"", text) != 0) count->SetText(text);
  CBkWnd* prev = m_floatBar->FindChildById(BookToolbarUI::kPrevId);
  CBkWnd* next = m_floatBar->FindChildById(BookToolbarUI::kNextId);
  if (prev && next) {
    SetDisabled(prev, !book->CanTurn(false));
    SetDisabled(next, !book->CanTurn(true));
  }
}
