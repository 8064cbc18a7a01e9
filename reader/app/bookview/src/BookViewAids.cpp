/*
 * Keeps the windows that float over the page: two turn arrows, the search box and the tips.
 * UpdateArrows decides from page mode and turn test which arrows exist and show. While making is
 * deferred it only notes the need, and MakeDeferredArrows then works through it in posted steps.
 * PositionArrows reads the page rectangle and the height of a visible search box, so the box must
 * be in place before it runs. The objects can be without a window, so handles are tested before
 * use.
 */
#include "app/BookViewAids.h"

#include <utility>

#include "ZvTrakLog.h"
#include "app/BookArrow.h"
#include "app/BookBiz.h"
#include "app/BookMarkTip.h"
#include "app/BookSearchWin.h"
#include "app/BookTipUI.h"
#include "app/BookViewPanel.h"
#include "app/WindowAncestry.h"
#include "bk/BkWnd.h"

namespace {

constexpr int kTipHeight = 49;

// A tip of that width, centred in a screen rectangle.
RECT CentredTip(const RECT& area, int width) {
  // In an area from 0 to 1000 a tip 300 wide starts at 350. An area narrower than the tip gives a
  // negative offset, so the tip sticks out equally on both sides.
  const int x = area.left + ((area.right - area.left) - width) / 2;
  const int y = area.top + ((area.bottom - area.top) - kTipHeight) / 2;
  return RECT{x, y, x + width, y + kTipHeight};
}

// Accepts null, and also rejects a handle whose window has been destroyed in the meantime.
bool HasWindow(CBkFloatingWindow* floating) {
  return floating && floating->m_hWnd && ::IsWindow(floating->m_hWnd);
}

}  // namespace

// Only the objects are made here. Their windows come later, from CreateUnder for the arrows and
// ShowAt for the box.
BookViewAids::BookViewAids(IBookViewPanel& panel, INotify* searchSink, BookBiz* book,
                           IZQFrame* frame)
    : m_panel(panel),
      m_book(book),
      m_frame(frame),
      m_rightArrow(new BookArrowRight(book)),
      m_leftArrow(new BookArrowLeft(book)),
      m_searchBox(new CBookSearchWin(frame)) {
  m_searchBox->SetNotify(searchSink);
}

BookViewAids::~BookViewAids() {
  if (HasWindow(m_searchBox.get())) m_searchBox->Reset();
}

// The page panel's host is preferred as owner, so the aids follow that window. The main window
// serves while there is no valid host.
HWND BookViewAids::Owner() {
  CBkWnd* panel = m_panel.GetPagePanel();
  HWND host = panel ? panel->GetHostHwnd() : nullptr;
  return host && ::IsWindow(host) ? host : m_panel.MainWindow();
}

// Arrows.

void BookViewAids::UpdateArrows(bool show) { UpdateArrows(show, 2); }

// `makeAtMost` limits the windows made in one call, and `showMade` false leaves a new one hidden
// for a later step. An arrow that already has its window is shown or hidden by the turn test.
void BookViewAids::UpdateArrows(bool show, int makeAtMost, bool showMade) {
  if (m_panel.PageMode() == ZQ_PAGEMODE_SINGLE) show = false;
  int made = 0;
  // Stored after single-page mode has forced it to false, so the deferred steps repeat the
  // decision and not the caller's request.
  m_lastShow = show;
  BookBiz* book = m_book;
  BookArrow* arrows[2] = {m_leftArrow.get(), m_rightArrow.get()};
  for (BookArrow* arrow : arrows) {
    const bool forward = arrow == m_rightArrow.get();
    const bool shown = show && book && book->CanTurn(forward);
    if (arrow == m_madeUnshown && HasWindow(arrow)) {
      continue;  // its own step places and shows it
    } else if (HasWindow(arrow)) {
      // The arrows never take the activation from the window they float over. A floating
      // window shown again repaints its layer: every page change would pay for it.
      if ((::IsWindowVisible(arrow->m_hWnd) != FALSE) != shown)
        ::ShowWindow(arrow->m_hWnd, shown ? SW_SHOWNA : SW_HIDE);
    } else if (show && (m_deferMaking || made == makeAtMost || !m_panel.GetPagePanel())) {
      // Before the attach (the open's own page reports) there is no page to float over: the
      // attach makes them in steps of their own.
      m_madeLater = true;
    } else if (show && arrow->CreateUnder(Owner())) {
      // With a limit of 1 the left arrow is made first. The right one then meets the limit in the
      // branch above and only sets m_madeLater.
      ++made;
      if (!showMade) {
        m_madeUnshown = arrow;
        continue;
      }
      // A new arrow shows whatever the turn test says; the next update hides one that
      // cannot turn.
      PositionArrows();
      ::ShowWindow(arrow->m_hWnd, SW_SHOWNA);
    }
  }
}

void BookViewAids::DeferArrowMaking() {
  HWND view = m_panel.ViewWindow();
  // The flag is set only if the message was posted, so at most one is under way and the caller can
  // tell from the flag whether a step will come.
  if (!m_deferMaking && view && ::PostMessageW(view, kBookViewArrowsDue, 0, 0)) m_deferMaking = true;
}

// Each message does one step. With both arrows missing that takes four: make the left, show it,
// make the right, show it. A message that arrives with the flag down is ignored.
void BookViewAids::MakeDeferredArrows() {
  if (!m_deferMaking) return;
  // Must fall before UpdateArrows runs, which would otherwise put off the making again.
  m_deferMaking = false;
  // Emptying the pointer hands the arrow back to UpdateArrows, which skips it as long as it is
  // stored here.
  if (BookArrow* made = std::exchange(m_madeUnshown, nullptr)) {
    // The window the last step made. A new arrow shows whatever the turn test says.
    if (HasWindow(made) && m_lastShow) {
      PositionArrows();
      ::ShowWindow(made->m_hWnd, SW_SHOWNA);
    }
  } else if (m_madeLater) {
    // One window a step: each is a layered window with its tip, and the open's first page and
    // paints wait behind this step.
    m_madeLater = false;
    UpdateArrows(m_lastShow, 1, false);
    UpdateArrowSkins();  // a button takes its style once it is made
  }
  // Nothing left to show or to make ends the chain; otherwise another message is posted.
  if (!m_madeUnshown && !m_madeLater) return;
  DeferArrowMaking();
  if (m_deferMaking) return;
  // Nowhere to post: the rest now.
  if (BookArrow* made = std::exchange(m_madeUnshown, nullptr); made && HasWindow(made) && m_lastShow)
    ::ShowWindow(made->m_hWnd, SW_SHOWNA);
  m_madeLater = false;
  UpdateArrows(m_lastShow);
  PositionArrows();
  UpdateArrowSkins();
}

// Arrows without a window are skipped, and if neither has one nothing is measured.
void BookViewAids::PositionArrows() {
  BookArrow* arrows[2] = {m_leftArrow.get(), m_rightArrow.get()};
  if (!HasWindow(arrows[0]) && !HasWindow(arrows[1])) return;
  int s = 0;
  if (m_searchBox->IsBoxVisible() && HasWindow(m_searchBox.get())) {
    RECT box = {0, 0, 0, 0};
    ::GetWindowRect(m_searchBox->m_hWnd, &box);
    // `s` stays 0 without a visible search box. Otherwise its height is taken off both ends of the
    // arrows, which keeps them clear of it and centred.
    s = box.bottom - box.top;
  }
  CBkWnd* viewHost = m_panel.ViewHost();
  CBkWnd* panel = m_panel.GetPagePanel();
  IZQFrame* frame = m_frame;
  const RECT host = viewHost ? viewHost->Rect() : RECT{0, 0, 0, 0};
  RECT page = {0, 0, 0, 0};
  // A failed call may leave the rectangle half written, so it is cleared again.
  if (!frame || FAILED(frame->GetPageRect(&page))) page = RECT{0, 0, 0, 0};
  const int ph = page.bottom - page.top;
  const int panelH = panel ? panel->Rect().bottom - panel->Rect().top : 0;
  // With host top 0, panel height 800, page height 600 and a box of 40, y is 400 - 300 + 40 - 15 =
  // 125 and the height 600 - 80 = 520.
  const int y = host.top + panelH / 2 - ph / 2 + s - 15;
  const int height = ph - 2 * s;
  for (BookArrow* arrow : arrows) {
    if (!HasWindow(arrow)) continue;
    RECT own = {0, 0, 0, 0};
    ::GetWindowRect(arrow->m_hWnd, &own);
    const int w = own.right - own.left;
    // The page's left margin serves for both sides. For a host from 0 to 1000, margin 100 and
    // arrow width 40, the left arrow lands at 92 and the right one at 864.
    const int x = arrow == m_leftArrow.get() ? host.left + page.left - 8
                                             : host.right - page.left - w + 4;
    arrow->MoveTo(POINT{x, y}, height, w);
  }
}

void BookViewAids::UpdateArrowSkins() {
  BookBiz* book = m_book;
  // Colour 1, or no book, takes the normal buttons; every other colour takes the white ones.
  const bool plain = !book || book->GetReadingColour() == 1;
  m_leftArrow->SetButtonStyle(plain ? "btn.book.arrow.left" : "btn.book.arrow.left.white");
  m_rightArrow->SetButtonStyle(plain ? "btn.book.arrow.right" : "btn.book.arrow.right.white");
}

void BookViewAids::MoveArrowsUnder(HWND owner) {
  for (BookArrow* arrow : {static_cast<BookArrow*>(m_leftArrow.get()),
                           static_cast<BookArrow*>(m_rightArrow.get())}) {
    // An arrow that already has this owner is left untouched. ReturnArrowsTo has no such test and
    // moves it in any case.
    if (!HasWindow(arrow) || ::GetWindow(arrow->m_hWnd, GW_OWNER) == owner) continue;
    arrow->MoveUnder(owner);
  }
}

void BookViewAids::ReturnArrowsTo(HWND owner) {
  for (BookArrow* arrow : {static_cast<BookArrow*>(m_leftArrow.get()),
                           static_cast<BookArrow*>(m_rightArrow.get())}) {
    if (HasWindow(arrow)) arrow->MoveUnder(owner);
  }
}

void BookViewAids::FollowPagePanel(HWND owner) {
  // The box moves first because PositionArrows measures it. UpdateArrows may make new arrows, so
  // placing and styling come after it.
  MoveSearchBoxUnder(owner);
  MoveArrowsUnder(owner);
  UpdateArrows(m_panel.PageMode() == ZQ_PAGEMODE_DOUBLE);
  PositionArrows();
  UpdateArrowSkins();
}

bool BookViewAids::IsOverShownArrow(POINT p) {
  for (BookArrow* arrow : {static_cast<BookArrow*>(m_leftArrow.get()),
                           static_cast<BookArrow*>(m_rightArrow.get())}) {
    if (arrow->m_hWnd && ::IsWindowVisible(arrow->m_hWnd) && IsWindowAtPoint(arrow->m_hWnd, p))
      return true;
  }
  return false;
}

// Search box.

void BookViewAids::ToggleSearch() {
  CBkWnd* panel = m_panel.GetPagePanel();
  // A box already on screen is not closed by a second call; it only gets the focus back.
  if (IsSearchBoxShowing()) {
    m_searchBox->FocusEdit();
  } else if (panel) {
    // A hidden box may still have a window under an earlier owner, so it is destroyed before
    // ShowAt gets the present one.
    if (HasWindow(m_searchBox.get())) m_searchBox->Destroy();
    const RECT& area = panel->Rect();
    m_searchBox->ShowAt(POINT{area.right, area.top}, Owner());
    m_searchBoxShown = true;
    m_searchBox->Reset();
    m_searchBox->FocusEdit();
  }
  // The box's height enters the arrows' position, so they are placed anew once it is up.
  PositionArrows();
}

void BookViewAids::RepositionSearchBox() {
  CBkWnd* panel = m_panel.GetPagePanel();
  if (!IsSearchBoxShowing() || !panel) return;
  const RECT& area = panel->Rect();
  m_searchBox->MoveTo(POINT{area.right, area.top});
}

// Hides the box for a while and brings it back. m_searchBoxShown records that it was visible when
// hidden, and a later show restores it only with that flag and a page panel.
void BookViewAids::ShowSearchBox(bool show, bool reset) {
  if (!HasWindow(m_searchBox.get())) return;
  CBkWnd* panel = m_panel.GetPagePanel();
  if (show) {
    if (m_searchBoxShown && panel) {
      const RECT& area = panel->Rect();
      m_searchBox->MoveTo(POINT{area.right, area.top});
      m_searchBox->Show(true);
    } else {
      m_searchBox->Show(false);
    }
  } else if (::IsWindowVisible(m_searchBox->m_hWnd)) {
    m_searchBox->Show(false);
    m_searchBoxShown = true;
  }
  if (reset) m_searchBox->Reset();
}

void BookViewAids::ShowSearchResult(int current, int total) {
  // The count is drawn inside the box, where nothing outside the reader can read it.
  TrakLog(L"BookUI::ShowSearchResult: hit %d of %d", current, total);
  if (!IsSearchBoxShowing()) return;
  m_searchBox->SetHits(current, total);
  m_searchBox->UpdateResult(0);
  // The end-of-list tips appear only while the box is marked as searching. Showing one clears the
  // mark, so a repeated report of the same hit stays silent.
  if (total == 0 || !m_searchBox->IsSearching()) return;
  // The first hit is tested first, so a single result, 1 of 1, gets the first-hit tip.
  if (current == 1) {
    ShowViewTip(L"当前为第一个，单击上一个可循环查找", 300, false);
    m_searchBox->SetSearching(false);
  } else if (current == total) {
    ShowViewTip(L"当前为最后一个结果，单击下一个可循环查找", 300, false);
    m_searchBox->SetSearching(false);
  }
}

bool BookViewAids::IsSearchBoxShowing() {
  return HasWindow(m_searchBox.get()) && ::IsWindowVisible(m_searchBox->m_hWnd);
}

bool BookViewAids::IsSearchBoxFocused() {
  HWND focus = ::GetFocus();
  // The focus normally sits in a child of the box, so the parent chain is searched and not just
  // the box's own handle compared.
  return HasWindow(m_searchBox.get()) && focus && IsWindowWithin(focus, m_searchBox->m_hWnd);
}

void BookViewAids::CloseSearchBox() { m_searchBox->Close(); }

// The owner changes by destroying the window and showing it again, and UpdateResult then refreshes
// the result display. A box that is not visible stays as it is.
void BookViewAids::MoveSearchBoxUnder(HWND owner) {
  if (!m_searchBox->IsBoxVisible()) return;
  if (HasWindow(m_searchBox.get())) m_searchBox->Destroy();
  RECT panel{};
  if (CBkWnd* pagePanel = m_panel.GetPagePanel()) pagePanel->GetRect(&panel);
  m_searchBox->ShowAt(POINT{panel.right, panel.top}, owner);
  m_searchBoxShown = true;
  m_searchBox->UpdateResult(1);
}

bool BookViewAids::IsAidWindow(HWND window) {
  for (CBkFloatingWindow* aid : {static_cast<CBkFloatingWindow*>(m_searchBox.get()),
                                 static_cast<CBkFloatingWindow*>(m_leftArrow.get()),
                                 static_cast<CBkFloatingWindow*>(m_rightArrow.get())}) {
    // Only the aid's own handle matches; a child window inside it does not count.
    if (HasWindow(aid) && window == aid->m_hWnd) return true;
  }
  return false;
}

// Tips.

void BookViewAids::ShowViewTip(const wchar_t* text, int width, bool replaceText) {
  BookTipUI* tip = BookTipUI::Instance();
  HWND view = m_panel.ViewWindow();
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

void BookViewAids::ShowPanelTip(const wchar_t* text, int width) {
  BookTipUI* tip = BookTipUI::Instance();
  CBkWnd* panel = m_panel.GetPagePanel();
  if (!tip || !panel) return;
  HWND host = panel->GetHostHwnd();
  if (!host || !::IsWindow(host) || tip->Fade().state != BookTipFade::kHidden) return;
  // The panel's rectangle is relative to its host, while CentredTip works in screen coordinates.
  // Mapping it as two points converts both corners.
  RECT area = panel->Rect();
  ::MapWindowPoints(host, nullptr, reinterpret_cast<POINT*>(&area), 2);
  tip->Show(CentredTip(area, width), host, text);
}

void BookViewAids::HideTips() {
  if (BookTipUI* tip = BookTipUI::Instance()) tip->Hide();
  BookMarkTip* mark = BookMarkTip::Instance();
  // HasWindow also covers a null instance, so the mark tip needs no test of its own.
  if (HasWindow(mark)) mark->Hide();
}
