// The view's floating aids: the page-turn arrows, the search box, the message tips and the
// bookmark start, and how they follow the view's size and its tab being shown.
#include "app/BookArrow.h"
#include "app/BookBiz.h"
#include "app/BookMarkTip.h"
#include "app/BookNavgtBiz.h"
#include "app/BookSearchWin.h"
#include "app/BookTipUI.h"
#include "app/BookToolbarUI.h"
#include "app/BookUI.h"
#include "app/IntroTip.h"
#include "app/PrintDlg.h"
#include "ZVString.h"
#include "ZvTrakLog.h"
#include "bk/BkWnd.h"
#include "ctl/BkMenu.h"
#include "ctl/BkToolBar.h"

namespace {

constexpr int kTipHeight = 49;

// A tip of that width, centred in a screen rectangle.
RECT CentredTip(const RECT& area, int width) {
  const int x = area.left + ((area.right - area.left) - width) / 2;
  const int y = area.top + ((area.bottom - area.top) - kTipHeight) / 2;
  return RECT{x, y, x + width, y + kTipHeight};
}

bool HasWindow(CBkFloatingWindow* floating) {
  return floating && floating->m_hWnd && ::IsWindow(floating->m_hWnd);
}

}  // namespace

void BookUI::CreateAids() {
  m_searchBox = new CBookSearchWin(m_frame);
  m_searchBox->SetNotify(this);
  m_leftArrow = new BookArrowLeft(m_book);
  m_rightArrow = new BookArrowRight(m_book);
  m_rightClickMenu = new CBkMenu();
  m_selectionMenu = new CBkMenu();
}

namespace {
template <class T>
void DeleteAid(T*& aid) {
  T* gone = aid;
  aid = nullptr;
  delete gone;  // its destructor takes its window with it
}
}  // namespace

void BookUI::DestroyAids() {
  if (HasWindow(m_searchBox)) m_searchBox->Reset();
  DeleteAid(m_searchBox);
  DeleteAid(m_leftArrow);
  DeleteAid(m_rightArrow);
  DeleteAid(m_rightClickMenu);
  DeleteAid(m_selectionMenu);
}

HWND BookUI::AidsOwner() {
  HWND host = m_pagePanel ? m_pagePanel->GetHostHwnd() : nullptr;
  return host && ::IsWindow(host) ? host : m_mainWindow;
}

bool BookUI::IsSearchBoxShowing() {
  return HasWindow(m_searchBox) && ::IsWindowVisible(m_searchBox->m_hWnd);
}

bool BookUI::IsSearchBoxFocused() {
  HWND focus = ::GetFocus();
  return HasWindow(m_searchBox) && focus && IsWindowWithin(focus, m_searchBox->m_hWnd);
}

void BookUI::HideTips() {
  if (BookTipUI* tip = BookTipUI::Instance()) tip->Hide();
  BookMarkTip* mark = BookMarkTip::Instance();
  if (HasWindow(mark)) mark->Hide();
}

bool BookUI::FloatBarFadingInOrShown() {
  if (!HasWindow(m_floatBar)) return false;
  const int state = m_floatBar->State();
  return state == BookToolbarFade::kFadingIn || state == BookToolbarFade::kShown;
}

HWND BookUI::FloatBarPageEdit() {
  if (!HasWindow(m_floatBar)) return nullptr;
  CBkWnd* edit = m_floatBar->FindChildById(BookToolbarUI::kPageEditId);
  return edit ? edit->GetRealHwnd() : nullptr;
}

// Tips.

void BookUI::ShowViewTip(const wchar_t* text, int width, bool replaceText) {
  BookTipUI* tip = BookTipUI::Instance();
  HWND view = GetViewWindow();
  if (!tip || !view) return;
  // A tip still on screen stays; only the zoom tip takes the new value into it.
  if (tip->Fade().state != BookTipFade::kHidden) {
    if (replaceText) tip->SetText(text);
    return;
  }
  RECT area = {0, 0, 0, 0};
  ::GetWindowRect(view, &area);
  tip->Show(CentredTip(area, width), view, text);
}

void BookUI::ShowPageTip(const wchar_t* text) { ShowViewTip(text, 150, false); }

void BookUI::ShowTip(const wchar_t* text) { ShowViewTip(text, 240, false); }

void BookUI::ShowPanelTip(const wchar_t* text, int width) {
  BookTipUI* tip = BookTipUI::Instance();
  if (!tip || !m_pagePanel) return;
  HWND host = m_pagePanel->GetHostHwnd();
  if (!host || !::IsWindow(host) || tip->Fade().state != BookTipFade::kHidden) return;
  RECT area = m_pagePanel->Rect();
  ::MapWindowPoints(host, nullptr, reinterpret_cast<POINT*>(&area), 2);
  tip->Show(CentredTip(area, width), host, text);
}

void BookUI::ShowNavigationTip() {
  IntroTipSet* tips = IntroTipSet::Instance();
  if (!tips || !m_mainToolArea || !::IsWindow(m_mainWindow) || !m_expandButton) return;
  const RECT& button = m_expandButton->Rect();
  POINT at = {button.right - 8, button.top - 85};
  ::ClientToScreen(m_expandButton->GetHostHwnd(), &at);
  tips->OfferNavigation(m_mainWindow, at.x, at.y);
}

// Search box.

void BookUI::ToggleSearch() {
  if (!m_searchBox) return;
  if (IsSearchBoxShowing()) {
    m_searchBox->FocusEdit();
  } else if (m_pagePanel) {
    if (HasWindow(m_searchBox)) m_searchBox->Destroy();
    const RECT& panel = m_pagePanel->Rect();
    m_searchBox->ShowAt(POINT{panel.right, panel.top}, AidsOwner());
    m_searchBoxShown = 1;
    m_searchBox->Reset();
    m_searchBox->FocusEdit();
  }
  PositionArrows();
}

void BookUI::RepositionSearchBox() {
  if (!IsSearchBoxShowing() || !m_pagePanel) return;
  const RECT& panel = m_pagePanel->Rect();
  m_searchBox->MoveTo(POINT{panel.right, panel.top});
}

void BookUI::ShowSearchBox(bool show, bool reset) {
  if (!HasWindow(m_searchBox)) return;
  if (show) {
    if (m_searchBoxShown && m_pagePanel) {
      const RECT& panel = m_pagePanel->Rect();
      m_searchBox->MoveTo(POINT{panel.right, panel.top});
      m_searchBox->Show(true);
    } else {
      m_searchBox->Show(false);
    }
  } else if (::IsWindowVisible(m_searchBox->m_hWnd)) {
    m_searchBox->Show(false);
    m_searchBoxShown = 1;
  }
  if (reset) m_searchBox->Reset();
}

void BookUI::HideAndResetSearch() { ShowSearchBox(false, true); }

void BookUI::ShowSearchResult(int current, int total) {
  // The count is drawn inside the box, where nothing outside the reader can read it.
  TrakLog(L"BookUI::ShowSearchResult: hit %d of %d", current, total);
  if (!IsSearchBoxShowing()) return;
  m_searchBox->SetHits(current, total);
  m_searchBox->UpdateResult(0);
  if (total == 0 || !m_searchBox->IsSearching()) return;
  if (current == 1) {
    ShowViewTip(L"当前为第一个，单击上一个可循环查找", 300, false);
    m_searchBox->SetSearching(false);
  } else if (current == total) {
    ShowViewTip(L"当前为最后一个结果，单击下一个可循环查找", 300, false);
    m_searchBox->SetSearching(false);
  }
}

// Bookmarks.

void BookUI::AddBookmark() {
  BookNavgtBiz* navigation = m_book ? m_book->GetNavigation() : nullptr;
  if (!navigation || !m_frame) return;
  CZVString position;
  CZVString excerpt;
  if (!position || !excerpt || FAILED(m_frame->GetPositionString(position.p, excerpt.p))) return;
  auto* bar = dynamic_cast<CBkPinToolBar*>(m_navTabBar);
  if (bar && m_navContent && m_navContent->IsVisible()) {
    const int bookmarks = m_book->IsPdf() ? 2 : 1;
    if (CBkPinToolBar::GetSelectedIndex(bar) != bookmarks) CBkPinToolBar::SelectItemAt(bookmarks, bar);
  }
  navigation->BeginAddBookmark(excerpt->GetString());
}

// Arrows.

void BookUI::UpdateArrows(bool show) {
  if (PageMode() == 1) show = false;
  BookArrow* arrows[2] = {m_leftArrow, m_rightArrow};
  for (BookArrow* arrow : arrows) {
    if (!arrow) continue;
    const bool forward = arrow == m_rightArrow;
    const bool shown = show && m_book && m_book->CanTurn(forward);
    if (HasWindow(arrow)) {
      // The arrows never take the activation from the window they float over. A floating
      // window shown again repaints its layer: every page change would pay for it.
      if ((::IsWindowVisible(arrow->m_hWnd) != FALSE) != shown)
        ::ShowWindow(arrow->m_hWnd, shown ? SW_SHOWNA : SW_HIDE);
    } else if (show && arrow->CreateUnder(AidsOwner())) {
      // Made hidden while it cannot turn: hiding a shown top-level window costs the open a
      // wait for the window manager.
      PositionArrows();
      if (shown) ::ShowWindow(arrow->m_hWnd, SW_SHOWNA);
    }
  }
}

void BookUI::PositionArrows() {
  BookArrow* arrows[2] = {m_leftArrow, m_rightArrow};
  if (!HasWindow(arrows[0]) && !HasWindow(arrows[1])) return;
  int s = 0;
  if (m_searchBox && m_searchBox->IsBoxVisible() && HasWindow(m_searchBox)) {
    RECT box = {0, 0, 0, 0};
    ::GetWindowRect(m_searchBox->m_hWnd, &box);
    s = box.bottom - box.top;
  }
  const RECT host = m_viewHost ? m_viewHost->Rect() : RECT{0, 0, 0, 0};
  RECT page = {0, 0, 0, 0};
  if (!m_frame || FAILED(m_frame->GetPageRect(&page))) page = RECT{0, 0, 0, 0};
  const int ph = page.bottom - page.top;
  const int panelH = m_pagePanel ? m_pagePanel->Rect().bottom - m_pagePanel->Rect().top : 0;
  const int y = host.top + panelH / 2 - ph / 2 + s - 15;
  const int height = ph - 2 * s;
  for (BookArrow* arrow : arrows) {
    if (!HasWindow(arrow)) continue;
    RECT own = {0, 0, 0, 0};
    ::GetWindowRect(arrow->m_hWnd, &own);
    const int w = own.right - own.left;
    const int x = arrow == m_leftArrow ? host.left + page.left - 8
                                             : host.right - page.left - w + 4;
    arrow->MoveTo(POINT{x, y}, height, w);
  }
}

void BookUI::UpdateArrowSkins() {
  const bool plain = !m_book || m_book->GetReadingColour() == 1;
  if (m_leftArrow)
    m_leftArrow->SetButtonStyle(plain ? "btn.book.arrow.left" : "btn.book.arrow.left.white");
  if (m_rightArrow)
    m_rightArrow->SetButtonStyle(plain ? "btn.book.arrow.right" : "btn.book.arrow.right.white");
}

// Size and activation.

void BookUI::OnViewResized() {
  HideTips();
  RepositionSearchBox();
  UpdateZoomControls(m_book ? m_book->GetFitType() : kFitNone, false);
  UpdatePageControls();
  PositionArrows();
}

int BookUI::SetActive(int active) {
  m_active = active ? 1 : 0;
  if (m_active && m_book) {
    UpdateMouseButtons();
    UpdateZoomControls(m_book->GetFitType(), false);
    UpdatePageControls();
    UpdatePageModeControls();
    UpdatePdfTools();
  }
  // The engine's window is a real window over the tab page: a hidden tab must hide it, or the
  // book of the tab left stays on top of the one shown.
  if (HWND view = GetViewWindow()) ::ShowWindow(view, m_active ? SW_SHOWNA : SW_HIDE);
  ShowSearchBox(m_active != 0, false);
  UpdateArrows(m_active != 0);
  return 0;
}

void BookUI::OpenPrintDialog() {
  HWND host = PagePanelHost();
  CPrintDlg* dialog = CPrintDlg::Instance();
  if (!dialog || !host || !::IsWindow(host) || !::IsWindowEnabled(host)) return;
  if (m_floatBar && m_floatBar->m_hWnd) m_floatBar->Hide(false);
  // The search box stays out of reach while the modal dialog runs over the page panel.
  CBkFloatingWindow::EnableWindow(FALSE, m_searchBox);
  dialog->Run(host);
  CBkFloatingWindow::EnableWindow(TRUE, m_searchBox);
}
