/*
 * Joins one document to the controls around it: the engine's window, the page panel's scroll bars
 * and navigation, and the shared main tool area. Attach wires these together and must come before
 * the control updates, which find nothing until then. Commands go to the document or the frame;
 * changes of size, extent, zoom and page come back and are written into the controls. Tips and
 * arrows, full screen, menus and mouse routing are separate parts that call back through the
 * interfaces this view implements. A reading clock is fed at changes of mode and reported once, at
 * destruction.
 */
#include "app/BookUI.h"

#include <cwchar>

#include "app/BookBiz.h"
#include "app/BookList.h"
#include "app/BookNavgtBiz.h"
#include "app/BookNavgtUI.h"
#include "app/BookViewIds.h"
#include "app/VespReport.h"
#include "bk/BkWnd.h"
#include "ctl/BkScroll.h"
#include "ctl/BkToolBar.h"

namespace {

DWORD TickCountSource() { return GetTickCount(); }
// One pointer for the whole process: replacing the source changes the time for every view.
// SetTickSource with null goes back to GetTickCount.
BookUI::TickSource s_tickSource = &TickCountSource;

// Acts only on a real change, so callers may repeat it freely, and takes a null control so that
// lookups need no test of their own. The comparison uses what IsVisible answers at this moment,
// which for a control in a hidden panel is already "not visible".
void SetShown(CBkWnd* control, bool shown) {
  if (control && (control->IsVisible() != FALSE) != shown) control->SetVisible(shown, TRUE);
}

void SetDisabled(CBkWnd* control, bool disabled) {
  if (control && (control->IsDisabled() != FALSE) != disabled) control->SetDisable(disabled);
}

int ClientWidth(HWND window) {
  RECT rc = {0, 0, 0, 0};
  GetClientRect(window, &rc);
  return rc.right - rc.left;
}

int ClientHeight(HWND window) {
  RECT rc = {0, 0, 0, 0};
  GetClientRect(window, &rc);
  return rc.bottom - rc.top;
}

// A bar is shown only when the document is longer than the view on its axis.
bool BarWanted(int page, int maximum, bool allowed) {
  // A document that fits exactly needs no bar: page 600 of maximum 600 gives false, 600 of 800
  // gives true. A maximum of 0 also gives false.
  return allowed && page >= 0 && page < maximum;
}

}  // namespace

void BookUI::SetTickSource(TickSource source) {
  s_tickSource = source ? source : &TickCountSource;
}

DWORD BookUI::Now() { return s_tickSource(); }

std::unique_ptr<IBookView> BookUI::Make(HWND mainWindow, BookBiz* book, IZQFrame* frame) {
  return std::unique_ptr<IBookView>(new BookUI(mainWindow, book, frame));
}

BookUI::BookUI(HWND mainWindow, BookBiz* book, IZQFrame* frame)
    : m_mainWindow(mainWindow),
      m_book(book),
      m_frame(frame),
      m_view(new BookView(this)),
      m_aids(*this, this, book, frame),
      m_fullScreen(*this, *this, m_aids, book),
      m_menus(*this, *this, m_aids, m_fullScreen, this, book, frame),
      m_routing(*this, m_aids, m_fullScreen, m_menus, book, frame) {
  RECT empty = {0, 0, 0, 0};
  // Created in the body, when every part above is constructed, so a message arriving during
  // creation finds them ready. The empty rectangle lasts until Attach places the window.
  m_view->Create(mainWindow, &empty, nullptr, BookView::kStyle, 0);
}

BookUI::~BookUI() {
  // The order matters: the report needs the current full-screen state, and Release may still move
  // the panel that holds the engine's window, so that window is destroyed last.
  SendReadingReport();
  m_fullScreen.Release();
  DestroyViewWindow();
}

void BookUI::DestroyViewWindow() {
  // Forgotten first: GetViewWindow answers null while the window goes.
  std::unique_ptr<BookView> view = std::move(m_view);
  // The local pointer keeps the BookView object alive while DestroyWindow sends its last messages;
  // the object is freed on return. A second call finds nothing to do.
  if (view && view->IsWindow()) ::DestroyWindow(view->m_hWnd);
}

HWND BookUI::GetViewWindow() {
  return m_view && m_view->IsWindow() ? m_view->m_hWnd : nullptr;
}

void BookUI::OnFullScreenChanged(bool wasOn) {
  m_clock.lastPageMode = PageMode();
  m_clock.Add(wasOn, Now());
}

void BookUI::StartReadingClock(int openEntry) { m_clock.Start(openEntry, Now()); }

void BookUI::SetOpenStatistics(int openMs, int fileSize) {
  m_clock.openMs = openMs;
  m_clock.fileSize = fileSize;
}

void BookUI::SendReadingReport() {
  // Brings the totals up to the present moment, so the stretch since the last change of mode is
  // counted before ShouldReport decides.
  m_clock.Add(IsFullScreen(), Now());
  if (!m_clock.ShouldReport()) return;
  wchar_t numbers[8][16];
  // Milliseconds become whole seconds, rounded down: 95500 gives 95. The unsigned subtraction
  // stays right across one wrap of the tick count. The open time and the file size are passed on
  // undivided.
  DWORD values[8] = {(Now() - m_clock.openTick) / 1000, m_clock.bookTime / 1000,
                     m_clock.normalTime / 1000, m_clock.bookTimeScreen / 1000,
                     m_clock.normalTimeScreen / 1000, static_cast<DWORD>(m_clock.openMs),
                     static_cast<DWORD>(m_clock.fileSize), 0};
  for (int i = 0; i < 7; ++i) swprintf(numbers[i], 16, L"%lu", static_cast<unsigned long>(values[i]));
  bool pdf = m_book && m_book->IsPdf();
  VespReport::Instance().ReportBaseFileInfo(pdf ? L"pdf" : L"txt",
                                            OpenEntryName(m_clock.openEntry), numbers[0],
                                            numbers[1], numbers[2], numbers[3], numbers[4],
                                            numbers[5], numbers[6]);
}

int BookUI::PageMode() {
  // Without a frame, or when it fails to answer, the mode is -1. That equals none of the modes
  // tested below, so such a view gets neither the single-page nor the two-page treatment.
  if (!m_frame) return -1;
  int mode = -1;
  if (FAILED(m_frame->GetPageMode(&mode))) return -1;
  return mode;
}

CBkWnd* BookUI::FindPanel(int id) { return m_pagePanel ? m_pagePanel->FindChildById(id) : nullptr; }

CBkWnd* BookUI::FindTool(int id) {
  return m_mainToolArea ? m_mainToolArea->FindChildById(id) : nullptr;
}

// Looked up at each call and null before the attach. The cast also gives null when the layout has
// some other kind of control under this id, so callers test the result.
CBkScroll* BookUI::VScroll() { return dynamic_cast<CBkScroll*>(FindPanel(kPageVScroll)); }
CBkScroll* BookUI::HScroll() { return dynamic_cast<CBkScroll*>(FindPanel(kPageHScroll)); }

void BookUI::Attach(CBkWnd* pagePanel, CBkWnd* mainToolArea) {
  if (!pagePanel) return;
  for (int id : {kNavClose, kNavOpen, kNavCollapse}) {
    if (CBkWnd* control = pagePanel->FindChildById(id)) control->SetNotify(this);
  }
  // Set before the lookups below, because FindPanel and FindTool search through these two members.
  m_pagePanel = pagePanel;
  m_mainToolArea = mainToolArea;

  m_viewHost = FindPanel(kPageViewHost);
  HWND view = GetViewWindow();
  // The view is placed once, when the panel's layout below is done: every move of it is a
  // resize of the document (its fit, its reports, its scroll bars).
  m_placementHeld = true;
  if (m_viewHost && view) {
    // The engine's window lies over the host control's rectangle of the panel's window.
    SetParent(view, m_pagePanel->GetHostHwnd());
    if (m_viewHost->GetDrag() && m_frame) m_frame->SetDropTarget(m_pagePanel->GetDropTarget());
  }
  for (int id : {kPageVScroll, kPageHScroll}) {
    CBkScroll* bar = dynamic_cast<CBkScroll*>(FindPanel(id));
    if (!bar) continue;
    bar->SetNotify(this);
    bar->SetSkin(id == kPageVScroll ? "scroll.book" : "scroll.h.book");
    bar->m_orientation = id == kPageVScroll ? 0 : 1;
    // The steps come from the page size the bar has now: 600 gives steps of 600 and 60, 9 gives 9
    // and 3 because a tenth of it is 0, and an unset page of 0 gives 10 and 3.
    bar->m_pageStep = bar->m_page > 0 ? bar->m_page : 10;
    bar->m_lineStep = bar->m_page / 10 > 0 ? bar->m_page / 10 : 3;
  }
  m_navContainer = FindPanel(kNavContainer);
  BookNavgtBiz* navigation = m_book ? m_book->GetNavigation() : nullptr;
  if (navigation && m_navContainer) navigation->GetUI()->Attach(m_navContainer);
  m_navTabBar = FindPanel(kNavTabBar);
  if (m_navTabBar) {
    m_navTabBar->SetNotify(this);
    // Hidden as the bar's item, so that the bar counts and places only the buttons it shows
    // (the panel is still hidden here: the button never reads as visible).
    auto* bar = dynamic_cast<CBkToolBar*>(m_navTabBar);
    if (bar && !(m_book && m_book->IsPdf())) bar->ShowItem(kNavThumbnailTab, FALSE, TRUE);
  }
  m_navContent = FindPanel(kNavgtBodyId);
  // Four consecutive ids, used in pairs by SetNavigationExpanded: 0 and 1 give the left and right
  // gaps of the expanded layout, 2 and 3 those of the collapsed one.
  for (int i = 0; i < 4; ++i) m_spacer[i] = FindPanel(kNavFirstSpacer + i);
  m_expandButton = FindPanel(kNavOpen);
  m_collapseButton = FindPanel(kNavCollapse);

  SetNavigationExpanded(false);
  UpdateZoomControls(m_book ? m_book->GetFitType() : kFitNone, false);
  UpdatePageControls();
  // Has to come before PageModeRefresh, which can already call for the arrows while the view's
  // window is not yet in place. They are asked for again below, after the placement.
  m_aids.DeferArrowMaking();
  PageModeRefresh(PageMode());
  // PlaceViewWindow does nothing while the hold is on, so the hold must be lifted first. This
  // single call then makes up for the placements skipped above.
  m_placementHeld = false;
  PlaceViewWindow();
  UpdateMouseButtons();
  UpdatePdfTools();
  UpdateArrows(true);
  UpdateArrowSkins();
}

namespace {
int Width(CBkWnd* control) {
  return control ? control->Rect().right - control->Rect().left : 0;
}

RECT ParentRect(CBkWnd* control) {
  CBkWnd* parent = control ? control->GetParentWnd() : nullptr;
  return parent ? parent->Rect() : RECT{0, 0, 0, 0};
}

// Sets one edge (0 left, 2 right, 3 bottom) of a control's position record: an offset from
// the parent's near edge, or with fromFar a distance from its far edge.
void SetEdge(CBkWnd* control, int index, int value, bool fromFar) {
  if (!control) return;
  BkPosRecord pos;
  control->GetPos(&pos);
  // A record with fewer than four entries does not hold all four edges, so the control keeps its
  // layout.
  if (pos.count < 4) return;
  pos.item[index].center = 0;
  pos.item[index].farEdge = fromFar ? 1 : 0;
  pos.item[index].value = value;
  control->SetPos(&pos, TRUE);
}
}  // namespace

void BookUI::SetNavigationExpanded(bool expanded) {
  // With a piece of the layout missing nothing moves, and m_navigationExpanded keeps its old value
  // too.
  if (!m_navContainer || !m_navTabBar || !m_navContent || !m_viewHost) return;
  m_navigationExpanded = expanded;
  CBkScroll* vbar = VScroll();
  // In single-page mode the vertical bar's width is kept free on the right whether or not the bar
  // is showing, so its coming and going does not resize the document.
  int v = PageMode() == ZQ_PAGEMODE_SINGLE && vbar ? Width(vbar) : 0;
  RECT parent = ParentRect(m_navContainer);
  RECT hostParent = ParentRect(m_viewHost);
  int containerLeft = m_navContainer->Rect().left - parent.left;
  int edge;
  int rightSpacer;
  if (expanded) {
    SetShown(m_navContainer, true);
    SetShown(m_expandButton, false);
    SetShown(m_collapseButton, true);
    // The page starts where the open panel ends. With the container at 0, a spacer of 4, tabs of
    // 40 and content of 200, the edge is 244; collapsed, it is the container's left plus the width
    // of spacer 2.
    edge = containerLeft + Width(m_spacer[0]) + Width(m_navTabBar) + Width(m_navContent);
    rightSpacer = Width(m_spacer[1]);
    if (m_navContainer->Rect().right - parent.left != edge) SetEdge(m_navContainer, 2, edge, false);
    SetShown(m_navContent, true);
  } else {
    SetShown(m_navContent, false);
    edge = containerLeft + Width(m_spacer[2]);
    rightSpacer = Width(m_spacer[3]);
    if (m_navContainer->Rect().right - parent.left != edge) SetEdge(m_navContainer, 2, edge, false);
  }
  const RECT& host = m_viewHost->Rect();
  // Edges are set only when they differ, since moving the host resizes the document.
  // PageModeRefresh calls this method again with an unchanged state and relies on that. A right
  // spacer of 6 and a bar of 16 ask for a distance of 22 from the far side.
  if (host.left - hostParent.left != edge || hostParent.right - host.right != rightSpacer + v) {
    SetEdge(HScroll(), 0, edge, false);
    SetEdge(m_viewHost, 0, edge, false);
    SetEdge(m_viewHost, 2, rightSpacer + v, true);
    PlaceViewWindow();
  }
  m_aids.PositionArrows();
  if (!expanded) {
    SetShown(m_expandButton, true);
    SetShown(m_collapseButton, false);
    SetShown(m_navContainer, false);
  }
}

void BookUI::OnViewSized() {
  HWND view = GetViewWindow();
  if (!m_pagePanel || !view) return;
  RECT client = {0, 0, 0, 0};
  GetClientRect(view, &client);
  bool twoPage = PageMode() == ZQ_PAGEMODE_DOUBLE;
  if (CBkScroll* bar = VScroll()) {
    // A client rectangle starts at 0, 0, so its bottom and right are the view's height and width.
    // These are the visible part; the range stays as OnExtentChanged last set it.
    bar->m_page = client.bottom;
    SetShown(bar, BarWanted(bar->m_page, bar->m_range, !twoPage));
    bar->RecalcLayout();
  }
  if (CBkScroll* bar = HScroll()) {
    bar->m_page = client.right;
    SetShown(bar, BarWanted(bar->m_page, bar->m_range, !twoPage));
    bar->RecalcLayout();
  }
  if (m_frame) {
    m_frame->SetViewRect(client);
    int pos[2] = {0, 0};
    // Read back after the frame has its new rectangle, because a larger view can leave the old
    // scroll position beyond the end of the document.
    m_frame->GetScrollPos(pos);
    SyncScrollBars(pos[0], pos[1]);
  }
  // The document keeps the fit across the new size itself; the zoom shown follows it.
  if (m_book && m_book->GetFitActive()) UpdateZoomControls(m_book->GetFitType(), false);
}

// Takes the document's full size in pixels as the bars' ranges and measures the visible part
// afresh. A height of 3000 in a view of 800 shows the vertical bar; outside single-page mode both
// bars are hidden whatever the size.
void BookUI::OnExtentChanged(bool singlePage, int width, int height) {
  HWND view = GetViewWindow();
  if (!view || !m_pagePanel) return;
  if (CBkScroll* bar = HScroll()) {
    bar->m_range = width;
    bar->m_page = ClientWidth(view);
    SetShown(bar, BarWanted(bar->m_page, bar->m_range, singlePage));
    bar->RecalcLayout();
  }
  if (CBkScroll* bar = VScroll()) {
    bar->m_range = height;
    bar->m_page = ClientHeight(view);
    SetShown(bar, BarWanted(bar->m_page, bar->m_range, singlePage));
    bar->RecalcLayout();
  }
}

void BookUI::PlaceViewWindow() {
  HWND view = GetViewWindow();
  // The host control's rectangle is used as it is, which is right because Attach made the view a
  // child of the window the panel lives in. While the placement is held the call is dropped, not
  // queued.
  if (!view || !m_viewHost || m_placementHeld) return;
  RECT rc = m_viewHost->Rect();
  MoveWindow(view, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

void BookUI::RelayoutScrollBars() {
  if (!GetViewWindow() || !m_pagePanel) return;
  CBkScroll* h = HScroll();
  // The view and the vertical bar end 3 above the panel's bottom, or above a visible horizontal
  // bar: one 16 high gives 19. The bar's visibility is read here, so it must be shown or hidden
  // before this call.
  int bottom = (!h || !h->IsVisible()) ? 3 : (h->Rect().bottom - h->Rect().top) + 3;
  for (CBkWnd* control : {static_cast<CBkWnd*>(VScroll()), m_viewHost}) {
    if (!control) continue;
    BkPosRecord pos;
    control->GetPos(&pos);
    if (pos.count >= 4) {
      pos.item[3].farEdge = 1;
      pos.item[3].center = 0;
      pos.item[3].value = bottom;
      control->SetPos(&pos, TRUE);
    }
  }
  PlaceViewWindow();
}

void BookUI::SyncScrollBars(int x, int y) {
  // While m_scrollFeedback is off the document's position is not written to the bars. A bar
  // already at the position is not set again either, so a scroll that began at the bar does not
  // return to it.
  if (!m_pagePanel || !m_scrollFeedback) return;
  if (CBkScroll* bar = VScroll()) {
    if (bar->m_position != y) bar->SetPos(y);
  }
  if (CBkScroll* bar = HScroll()) {
    if (bar->m_position != x) bar->SetPos(x);
  }
}

namespace {
void FillScrollInfo(CBkScroll* bar, bool haveView, BookScrollInfo* out) {
  *out = BookScrollInfo{0, 0, 0, 0, 0, 0, 0};
  // The all-zero record stands for "no bar or no view window"; GetScrollBarState recognises it by
  // its zero size.
  if (!bar || !haveView) return;
  *out = BookScrollInfo{28, 0, 0, bar->m_range, bar->m_page, bar->m_position, 0};
}
}  // namespace

void BookUI::GetVScrollInfo(BookScrollInfo* out) {
  if (out) FillScrollInfo(m_pagePanel ? VScroll() : nullptr, GetViewWindow() != nullptr, out);
}

void BookUI::GetHScrollInfo(BookScrollInfo* out) {
  if (out) FillScrollInfo(m_pagePanel ? HScroll() : nullptr, GetViewWindow() != nullptr, out);
}

// Each output pointer may be null. On false the outputs are left untouched, so callers must not
// read them then.
bool BookUI::GetScrollBarState(bool vertical, int* pos, int* minimum, int* maximum) {
  BookScrollInfo info;
  if (vertical) GetVScrollInfo(&info); else GetHScrollInfo(&info);
  if (info.size == 0) return false;
  if (pos) *pos = info.position;
  if (minimum) *minimum = info.minimum;
  if (maximum) *maximum = info.maximum;
  return true;
}

bool BookUI::IsHScrollVisible() {
  CBkScroll* bar = HScroll();
  return bar && bar->IsVisible();
}

void BookUI::UpdateZoomControls(int fitType, bool showZoomTip) {
  // Without a main tool area nothing below runs, the zoom tip included.
  if (!m_mainToolArea) return;
  int m = PageMode();
  CBkWnd* zoomIn = FindTool(kToolZoomIn);
  CBkWnd* zoomOut = FindTool(kToolZoomOut);
  if (zoomIn && zoomOut) {
    // A button is disabled at its own end of the zoom range, and both are in page mode 3, where
    // the edit, the zoom menu and the fit buttons are disabled as well.
    SetDisabled(zoomIn, (m_book && m_book->IsAtZoomLimit(true)) || m == 3);
    SetDisabled(zoomOut, (m_book && m_book->IsAtZoomLimit(false)) || m == 3);
  }
  int zoom = 0;
  if (m_frame) m_frame->GetZoom(&zoom);
  wchar_t text[32];
  swprintf(text, 32, L"%u%%", static_cast<unsigned>(zoom));
  if (CBkWnd* edit = FindTool(kMainZoomEdit)) {
    if (m_book) edit->SetText(text);
    SetDisabled(edit, m == 3);
  }
  SetDisabled(FindTool(kToolZoomMenu), m == 3);
  SetShown(FindTool(kToolZoomGroup), m != 3);
  CBkWnd* fit = FindTool(kToolFit);
  CBkWnd* fitMenu = FindTool(kToolFitMenu);
  if (fit && fitMenu) {
    // A fit type that is neither width nor page leaves the button with the look and tip of the
    // last one, so it still shows which fit it stood for.
    if (fitType == kFitWidth) {
      fit->SetClass("btn.book.adptive.width");
      CBkWnd::SetToolTipText(fit, L"宽度自适应");
    } else if (fitType == kFitPage) {
      fit->SetClass("btn.book.adptive.page");
      CBkWnd::SetToolTipText(fit, L"页面自适应");
    }
    SetDisabled(fit, m == 3);
    SetDisabled(fitMenu, m == 3);
  }
  if (showZoomTip) m_aids.ShowViewTip(text, 120, true);
  if (IsFullScreen()) m_fullScreen.UpdateFloatBarZoom();
}

void BookUI::UpdatePageControls() {
  // The full-screen bar shows its own view's pages, whatever the main tool bar shows.
  if (IsFullScreen()) m_fullScreen.UpdateFloatBarPage();
  // The main tool area serves whichever tab is in front, so a view in the background must not
  // write its page into it. SetActive catches up when the view comes forward.
  if (!m_active || !m_mainToolArea || !m_book) return;
  CBkWnd* edit = FindTool(kMainPageEdit);
  CBkWnd* count = FindTool(kMainPageCount);
  if (edit && count) {
    int page = m_book->GetCurrentPage();
    int pages = m_book->GetPageCount();
    wchar_t text[32];
    // The numbers shown never fall below 1: a document that has no pages yet, with page 0 and
    // count 0, reads "1" and "/1".
    swprintf(text, 32, L"%d", page > 0 ? page : 1);
    edit->SetText(text);
    swprintf(text, 32, L"/%d", pages > 0 ? pages : 1);
    count->SetText(text);
  }
  CBkWnd* prev = FindTool(kToolPrevPage);
  CBkWnd* next = FindTool(kToolNextPage);
  if (prev && next) {
    SetDisabled(prev, !m_book->CanTurn(false));
    SetDisabled(next, !m_book->CanTurn(true));
  }
}

void BookUI::UpdatePageModeControls() { PageModeRefresh(PageMode()); }

void BookUI::PageModeRefresh(int m) {
  // The first mode seen becomes the starting point, so the comparison further down does not take
  // it for a change.
  if (m_clock.lastPageMode == -1) m_clock.lastPageMode = m;
  bool txt = m_book && m_book->IsTxt();
  if (CBkWnd* button = FindTool(kToolPageMode)) {
    if (CBkWnd* bar = FindTool(kMainToolBar)) SetShown(bar->FindChildById(kToolPageModeGroup), txt);
    const wchar_t* label = L"";
    const wchar_t* tip = L"";
    // The button's text names the mode it leads to, not the current one: mode 1 offers two pages,
    // mode 3 a single page. Only mode 3 has the arrows. Any other mode empties the label and
    // leaves the button's class alone.
    if (m == 1) {
      label = L"双页";
      tip = L"双页阅读";
      button->SetClass("btn.book.readmode.doublepage");
      m_aids.UpdateArrows(false);
    } else if (m == 3) {
      label = L"单页";
      tip = L"单页阅读";
      button->SetClass("btn.book.readmode.singlepage");
      m_aids.UpdateArrows(true);
    }
    if (*tip && txt) CBkWnd::SetToolTipText(button, tip);
    if (CBkWnd* text = FindTool(kToolPageModeText)) text->SetText(label);
  }
  SetDisabled(FindTool(kToolPrint), m == 3);
  if (m != m_clock.lastPageMode) {
    // The time is added while lastPageMode still holds the mode being left; storing the new mode
    // first would lose that.
    m_clock.Add(IsFullScreen(), Now());
    m_clock.lastPageMode = m;
  }
  // The expansion does not change here. The layout is run again because the room kept for the
  // vertical bar depends on the page mode.
  if (m_pagePanel) SetNavigationExpanded(m_navigationExpanded);
}

// The disabled button marks the mouse mode in force, so only the other one can be pressed. In
// two-page mode neither can.
void BookUI::UpdateMouseButtons() {
  if (!m_active || !m_mainToolArea || !m_book) return;
  CBkWnd* hand = FindTool(kToolHand);
  CBkWnd* text = FindTool(kToolTextSelect);
  if (!hand || !text) return;
  if (PageMode() == ZQ_PAGEMODE_DOUBLE) {
    SetDisabled(hand, true);
    SetDisabled(text, true);
    return;
  }
  // The mouse mode belongs to the book list, not to one view, so each view reads it from there. An
  // unknown mode leaves both buttons as they are.
  int mode = BookList::Instance() ? BookList::Instance()->GetMouseMode() : 0;
  if (mode == kMouseHand) {
    SetDisabled(hand, true);
    SetDisabled(text, false);
  } else if (mode == kMouseTextSelect) {
    SetDisabled(hand, false);
    SetDisabled(text, true);
  }
}

void BookUI::UpdatePdfTools() {
  if (CBkWnd* bar = FindTool(kMainToolBar))
    SetShown(bar->FindChildById(kToolPdfGroup), !(m_book && m_book->IsTxt()));
}

void BookUI::ApplyMouseMode(int mode) {
  if (!m_book) return;
  // The document and the engine's frame each keep the setting and are both told. Any mode but text
  // selection turns it off.
  m_book->SetTextSelect(mode == kMouseTextSelect);
  if (m_frame) m_frame->SetTextSelectMode(mode == kMouseTextSelect ? TRUE : FALSE);
  // The buttons are drawn from the book list's mode, not from the argument, so the list must hold
  // the new mode before this call.
  if (m_book->GetView()) UpdateMouseButtons();
}

// Commands.

void BookUI::ScrollScreenUp() {
  if (!m_book) return;
  if (m_book->CanScrollFurther(false)) {
    m_book->ScrollPageUp();
    return;
  }
  AskForTheStart();
  m_aids.ShowPageTip(L"当前页为第一页");
}

// Callers have checked m_book. PrevPage also comes here when no turn is possible although the
// first page is scrolled partway down; the test then leaves that page where it is.
void BookUI::AskForTheStart() {
  // Nothing lies before, yet the document still hears the request: a last page that waits
  // for its layout gives way to it rather than taking the reader to the end later.
  if (!m_book->CanScrollFurther(false)) m_book->PrevPage();
}

void BookUI::ScrollScreenDown() {
  if (!m_book) return;
  if (m_book->CanScrollFurther(true)) m_book->ScrollPageDown();
  else m_aids.ShowPageTip(L"当前页为最后一页");
}

namespace {
POINT CursorNow() {
  POINT p = {0, 0};
  GetCursorPos(&p);
  return p;
}
}  // namespace

void BookUI::PrevPage() {
  if (!m_book) return;
  if (m_book->CanTurn(false)) {
    m_book->PrevPage();
    // The page under a resting mouse has changed without a mouse move, so the cursor is worked out
    // again from its present position.
    m_routing.UpdateCursor(CursorNow());
  } else {
    AskForTheStart();
    m_aids.ShowPageTip(L"当前页为第一页");
  }
}

void BookUI::NextPage() {
  if (!m_book) return;
  if (m_book->CanTurn(true)) {
    m_book->NextPage();
    m_routing.UpdateCursor(CursorNow());
  } else {
    m_aids.ShowPageTip(L"当前页为最后一页");
  }
}

int BookUI::GotoPageNumber(int page) {
  if (!m_book) return 0;
  int count = 0;
  // A failed call may have left anything in count. With 0 every positive page number brings the
  // last-page tip.
  if (!m_frame || FAILED(m_frame->GetPageCount(&count))) count = 0;
  if (page > count) m_aids.ShowPageTip(L"当前页为最后一页");
  else if (page <= 0) m_aids.ShowPageTip(L"当前页为第一页");
  // The number goes on unclamped even when a tip was shown: with 10 pages, 12 shows the last-page
  // tip and the document still decides where to go. The result is the page it reports.
  int reached = m_book->GotoPage(page);
  m_routing.UpdateCursor(CursorNow());
  return reached;
}

void BookUI::ZoomIn() {
  if (m_book) m_book->ZoomStep(1, -1, -1);
}

void BookUI::ZoomOut() {
  if (m_book) m_book->ZoomStep(-1, -1, -1);
}

void BookUI::CopyText() {
  // A false answer is told to the reader as the document not permitting its text to be copied;
  // success stays silent.
  if (m_book && !m_book->CopySelectedText()) m_aids.ShowPanelTip(L"此文档不允许复制文字", 200);
}

void BookUI::CopyImage() {
  if (m_book && !m_book->CopySelectedImage()) m_aids.ShowPanelTip(L"此文档不允许复制图像", 200);
}

void BookUI::ReportClientFunction(const wchar_t* func, const wchar_t* source) {
  VespReport::Instance().ReportClientFunction(func, source, IsFullScreen(),
                                              m_book && m_book->IsPdf());
}

void BookUI::ApplyFit(int fitType) {
  m_book->SetFitActive(true);
  // The frame must have its new fit before UpdateZoomControls runs, because that reads the zoom
  // back from the frame. Any type other than width is sent as the page fit. The active flag set
  // above makes OnViewSized refresh the zoom shown after later resizes.
  if (m_frame) m_frame->SetFitMode(fitType == kFitWidth ? 2 : 3);
  m_book->SetFitTypeValue(fitType);
  UpdateZoomControls(fitType, false);
}

// Size and activation.

void BookUI::OnViewResized() {
  // Looks after what lies around and over the page once the view has a new size: tips go, while
  // the search box and the arrows are placed again. The scroll bars and the frame's rectangle are
  // the work of OnViewSized.
  m_aids.HideTips();
  m_aids.RepositionSearchBox();
  UpdateZoomControls(m_book ? m_book->GetFitType() : kFitNone, false);
  UpdatePageControls();
  m_aids.PositionArrows();
}

void BookUI::SetActive(bool active) {
  // Set first, since UpdateMouseButtons and UpdatePageControls return at once for an inactive
  // view. A view going to the background leaves the shared tool area to the next one.
  m_active = active;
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
  // The box follows the tab without being reset, unlike in HideAndResetSearch, which passes true
  // for the second argument.
  m_aids.ShowSearchBox(m_active, false);
  m_aids.UpdateArrows(m_active);
}

// What the parts answer.

void BookUI::UpdateArrows(bool show) { m_aids.UpdateArrows(show); }
void BookUI::UpdateArrowSkins() { m_aids.UpdateArrowSkins(); }
void BookUI::ToggleSearch() { m_aids.ToggleSearch(); }
void BookUI::ShowSearchResult(int current, int total) { m_aids.ShowSearchResult(current, total); }
void BookUI::HideAndResetSearch() { m_aids.ShowSearchBox(false, true); }
void BookUI::ShowTip(const wchar_t* text) { m_aids.ShowTip(text); }

void BookUI::EnterFullScreen() { m_fullScreen.Enter(); }
void BookUI::LeaveFullScreen() { m_fullScreen.Leave(); }
bool BookUI::IsInFloatBarZone(POINT p) { return m_fullScreen.IsInFloatBarZone(p); }
bool BookUI::IsOverFloatBar(POINT p) { return m_fullScreen.IsOverFloatBar(p); }
void BookUI::ShowFloatBar() { m_fullScreen.ShowFloatBar(); }
void BookUI::HideFloatBar(bool animated) { m_fullScreen.HideFloatBar(animated); }
void BookUI::ShowFloatBar(bool show) {
  if (show)
    m_fullScreen.ShowFloatBar();
  else
    m_fullScreen.HideFloatBar(false);
}
int BookUI::FloatBarState() { return m_fullScreen.FloatBarState(); }
void BookUI::RefreshFloatBarPage() { m_fullScreen.RefreshFloatBarPage(); }

// The coordinates are ignored: the menu opens at the cursor's position and for what lies under it.
void BookUI::ShowContextMenu(int, int) { m_menus.ShowContextMenu(); }

int BookUI::OnButtonDown(POINT screenPoint) {
  if (m_book) m_routing.BeginDrag(screenPoint);
  m_routing.TakeKeysAt(screenPoint);
  // A click beside the full-screen tool bar sends it away; every click ends the tips.
  if (!m_fullScreen.IsOverFloatBar(screenPoint) && m_fullScreen.IsFloatBarFadingInOrShown())
    m_fullScreen.HideFloatBar(true);
  m_aids.HideTips();
  return 0;
}

int BookUI::OnButtonUp(POINT) {
  if (m_book) m_routing.EndDrag();
  return 0;
}

void BookUI::EndDrag() { m_routing.EndDrag(); }

void BookUI::EndAutoScroll() {
  // A direction is set only while the auto-scroll runs, so a hand drag in progress is not cut off
  // here, as it would be by EndDrag.
  if (m_routing.AutoScrollDirection()) m_routing.EndDrag();
}

bool BookUI::IsWheelForOthers() { return m_routing.IsWheelForOthers(); }

// Gives 0 when the engine's window does not exist, so a caller that divides by the width has to
// check it.
int BookUI::ClientWidthOfView() {
  RECT rc = {0, 0, 0, 0};
  if (HWND view = GetViewWindow()) GetClientRect(view, &rc);
  return rc.right - rc.left;
}
