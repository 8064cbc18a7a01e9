/*
 * Decides who gets mouse and keyboard input around the book page, and scrolls the page by
 * dragging. BeginDrag records the press point and scroll position, DragMove turns later moves into
 * scrolling or starts a timed auto-scroll, and EndDrag stops both; m_dragState carries the gesture
 * between them. The other methods pick the cursor and tell the caller whether a wheel turn or
 * command belongs to another window. Those answers rest on walks up the parent chain, where a
 * pop-up or top-level window met before the view means the input is not the page's.
 */
#include "app/BookViewRouting.h"

#include <cstdlib>

#include "IZQFrame.h"
#include "app/BookBiz.h"
#include "app/BookNavgtUI.h"
#include "app/BookViewFloatBar.h"
#include "app/BookViewFloatingAids.h"
#include "app/BookViewIds.h"
#include "app/BookViewMenuState.h"
#include "app/BookViewPanel.h"
#include "app/VespCursor.h"
#include "app/WindowAncestry.h"
#include "bk/BkWnd.h"

namespace {
// A move of 2 pixels on an axis is still a click; 3 makes it a drag.
const int kDragThreshold = 2;
const int kAutoScrollStep = 30;
const UINT kAutoScrollMs = 10;

bool IsPlainChild(HWND window) {
  LONG style = GetWindowLongW(window, GWL_STYLE);
  return (style & (WS_POPUP | WS_CHILD)) == WS_CHILD;
}

// The upper limit must be applied first. For a document smaller than the view the maximum is
// negative: 50 against -20 becomes -20 and then 0, so the scroll position does not go below zero.
int Clamp(int value, int maximum) {
  if (value > maximum) value = maximum;
  if (value < 0) value = 0;
  return value;
}

void CALLBACK AutoScrollTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  // The timer id is the routing object's address, the callback's only way to find it. The timer
  // must therefore be killed before the object goes.
  auto* routing = reinterpret_cast<BookViewRouting*>(id);
  if (routing) routing->AutoScrollStep(routing->AutoScrollDirection());
}
}  // namespace

// GetParent also yields the owner of a pop-up, so an owned pop-up counts as within its owner here.
// IsOutsideChildChain is the test that tells the two apart.
bool IsWindowWithin(HWND window, HWND ancestor) {
  if (!window || !ancestor || !IsWindow(window) || !IsWindow(ancestor)) return false;
  for (HWND w = window; w; w = GetParent(w)) {
    if (w == ancestor) return true;
  }
  return false;
}

// True when a window that is not a plain child is met before the ancestor. Null or dead handles
// give false, so false alone does not prove that the window is inside.
bool IsOutsideChildChain(HWND window, HWND ancestor) {
  if (!window || !ancestor || !IsWindow(window) || !IsWindow(ancestor)) return false;
  for (HWND w = window; w; w = GetParent(w)) {
    // Compared before the style test, so the ancestor itself may be a pop-up or top-level window.
    if (w == ancestor) return false;
    if (!IsPlainChild(w)) return true;
  }
  return false;
}

bool IsWindowAtPoint(HWND window, POINT screenPoint) {
  if (!window || !IsWindow(window)) return false;
  HWND under = WindowFromPoint(screenPoint);
  if (!under) return false;
  return under == window || !IsOutsideChildChain(under, window);
}

BookViewRouting::BookViewRouting(IBookViewPanel& panel, IFloatingAids& aids,
                                 IFloatBarState& floatBar, IContextMenuState& menus,
                                 BookBiz* book, IZQFrame* frame)
    : m_panel(panel),
      m_aids(aids),
      m_floatBar(floatBar),
      m_menus(menus),
      m_book(book),
      m_frame(frame) {}

BookViewRouting::~BookViewRouting() {
  // The auto-scroll timer must not call a routing that is gone.
  HWND main = m_panel.MainWindow();
  if (m_autoScrollDirection && IsWindow(main)) KillTimer(main, TimerId());
}

void BookViewRouting::GetViewClientSize(int* width, int* height) {
  RECT rc = {0, 0, 0, 0};
  if (HWND view = m_panel.ViewWindow()) GetClientRect(view, &rc);
  if (width) *width = rc.right - rc.left;
  if (height) *height = rc.bottom - rc.top;
}

bool BookViewRouting::IsPointInView(POINT screenPoint) {
  HWND view = m_panel.ViewWindow();
  if (!view) return false;
  RECT rc;
  GetWindowRect(view, &rc);
  return PtInRect(&rc, screenPoint) != FALSE;
}

void BookViewRouting::BeginDrag(POINT screenPoint) {
  HWND main = m_panel.MainWindow();
  if (m_autoScrollDirection && IsWindow(main)) KillTimer(main, TimerId());
  m_autoScrollDirection = 0;
  if (IsPointInView(screenPoint)) {
    // A press can arrive while an earlier drag still holds the capture, so that one is given up
    // first.
    if (m_dragState == kDragging) ReleaseCapture();
    m_dragState = kPressed;
    m_pressPoint = screenPoint;
    m_pressScroll[0] = m_pressScroll[1] = 0;
    // DragMove counts from this position during the whole drag. It stays 0,0 without a frame.
    if (IZQFrame* frame = m_frame) frame->GetScrollPos(m_pressScroll);
  } else {
    m_dragState = kElsewhere;
  }
}

void BookViewRouting::TakeKeysAt(POINT screenPoint) {
  HWND view = m_panel.ViewWindow();
  // Floating aids over the view (arrows, search box) are windows of their own: not a press on it.
  if (!view || !IsPointInView(screenPoint) || !IsWindowAtPoint(view, screenPoint)) return;
  // Focus already inside the view is not moved, so a child window of the view keeps it.
  if (!IsWindowWithin(GetFocus(), view)) SetFocus(view);
}

// Returns 1 only while the page is being dragged, also for moves that scroll nothing. The move
// that starts the drag still returns 0.
int BookViewRouting::DragMove(POINT p, UINT flags) {
  IZQFrame* frame = m_frame;
  BookBiz* book = m_book;
  // The flags are compared whole, so a button held together with Ctrl, Shift or another button
  // does not count.
  bool held = flags == MK_LBUTTON || flags == MK_MBUTTON;
  if (m_dragState == kPressed && held) {
    if (std::abs(m_pressPoint.x - p.x) > kDragThreshold ||
        std::abs(m_pressPoint.y - p.y) > kDragThreshold) {
      // Set before the checks: if they fail, this press cannot become a drag later, however far
      // the pointer goes.
      m_dragState = kElsewhere;
      int extent[2] = {0, 0};
      int cw = 0, ch = 0;
      GetViewClientSize(&cw, &ch);
      // Dragging makes sense only if the document exceeds the view on at least one axis.
      bool larger = frame && SUCCEEDED(frame->GetDocumentExtent(extent)) &&
                    (cw < extent[0] || ch < extent[1]);
      if (book && !book->GetTextSelect() && CanCaptureDrag() && larger) {
        if (HCURSOR cursor = CVespCursor::Instance().GetHandDragCursor()) SetCursor(cursor);
        SetCapture(m_panel.ViewWindow());
        m_dragState = kDragging;
      }
    }
    return 0;
  }
  if (m_dragState == kDragging) {
    if (flags == MK_LBUTTON) {
      // Measured from the press, not from the last move, so nothing adds up or drifts at the
      // edges. With a scroll of 300 at the press and the pointer 40 to the right, the page goes to
      // 260.
      int dx = p.x - m_pressPoint.x;
      int dy = p.y - m_pressPoint.y;
      int extent[2] = {0, 0};
      if ((dx || dy) && frame && SUCCEEDED(frame->GetDocumentExtent(extent))) {
        int cw = 0, ch = 0;
        GetViewClientSize(&cw, &ch);
        frame->SetScrollPos(Clamp(m_pressScroll[0] - dx, extent[0] - cw),
                            Clamp(m_pressScroll[1] - dy, extent[1] - ch), 0);
      }
    } else if (flags == MK_MBUTTON) {
      if (HCURSOR cursor = CVespCursor::Instance().GetAutoScrollCursor()) SetCursor(cursor);
      POINT c = {0, 0};
      GetCursorPos(&c);
      int before = m_autoScrollDirection;
      // Bits 8 and 4 stand for right and left of the press point, 2 and 1 for below and above.
      // Below right gives 10, the press point itself 5. The sum is never 0, which is kept for no
      // auto-scroll.
      m_autoScrollDirection = (c.x - m_pressPoint.x > 0 ? 8 : 4) + (c.y - m_pressPoint.y > 0 ? 2 : 1);
      HWND main = m_panel.MainWindow();
      // The timer is started once; later moves only change the direction that its callback reads.
      if (before == 0 && IsWindow(main))
        SetTimer(main, TimerId(), kAutoScrollMs, &AutoScrollTimerProc);
    }
    return 1;
  }
  if (m_dragState == kIdle) UpdateCursor(p);
  return 0;
}

void BookViewRouting::AutoScrollStep(int d) {
  IZQFrame* frame = m_frame;
  if (!frame) return;
  // The steps are subtracted from the position below, so the signs are reversed: direction 10
  // gives -30 on both axes and takes a scroll of 100,200 to 130,230, towards the pointer.
  int ax = (d & 4) ? kAutoScrollStep : (d & 8) ? -kAutoScrollStep : 0;
  int ay = (d & 1) ? kAutoScrollStep : (d & 2) ? -kAutoScrollStep : 0;
  int extent[2] = {0, 0};
  int pos[2] = {0, 0};
  if (FAILED(frame->GetDocumentExtent(extent))) return;
  frame->GetScrollPos(pos);
  int cw = 0, ch = 0;
  GetViewClientSize(&cw, &ch);
  frame->SetScrollPos(Clamp(pos[0] - ax, extent[0] - cw), Clamp(pos[1] - ay, extent[1] - ch), 0);
}

void BookViewRouting::EndDrag() {
  if (!m_panel.ViewWindow() || !m_frame) return;
  HWND main = m_panel.MainWindow();
  // Called even if no auto-scroll ran, since killing a timer that does not exist does no harm.
  if (IsWindow(main)) KillTimer(main, TimerId());
  m_autoScrollDirection = 0;
  if (m_dragState == kDragging) {
    ReleaseCapture();
    POINT c = {0, 0};
    GetCursorPos(&c);
    UpdateCursor(c);
  }
  m_dragState = kIdle;
}

// With the capture free the drag may have it. If it is taken, it is released only when the
// document flags contain 0x200 and the holder lies below the view; a capture held by the view
// itself or elsewhere is respected.
bool BookViewRouting::CanCaptureDrag() {
  IZQFrame* frame = m_frame;
  if (!m_panel.ViewHost() || !frame) return false;
  HWND capture = GetCapture();
  if (!capture) return true;
  int flags = 0;
  frame->GetDocumentFlags(&flags);  // answers E_NOTIMPL with the flags written
  if (!(flags & 0x200)) return false;
  HWND view = m_panel.ViewWindow();
  for (HWND w = capture; w; w = GetParent(w)) {
    if (GetParent(w) == view) {
      ReleaseCapture();
      return true;
    }
  }
  return false;
}

void BookViewRouting::UpdateCursor(POINT p) {
  CVespCursor& cursors = CVespCursor::Instance();
  if (CBkWnd* panel = m_panel.GetPagePanel()) {
    HWND host = panel->GetHostHwnd();
    // A disabled host takes no input, as while a modal dialog is open, so the plain arrow is
    // shown.
    if (IsWindow(host) && !IsWindowEnabled(host)) {
      SetCursor(cursors.GetArrowCursor());
      return;
    }
    if (!IsWindowAtPoint(host, p)) {
      // Over a shown arrow the arrow's own cursor stays.
      if (m_aids.IsOverShownArrow(p)) return;
      SetCursor(cursors.GetArrowCursor());
      return;
    }
  }
  BookBiz* book = m_book;
  // Outside the view or over the floating bar the cursor is left as it is.
  if (!book || !IsPointInView(p) || m_floatBar.IsOverFloatBar(p)) return;
  POINT client = p;
  ScreenToClient(m_panel.ViewWindow(), &client);
  IZQFrame* frame = m_frame;
  int code = 0;
  if (!frame || FAILED(frame->HitTest(client.x, client.y, &code))) code = ZQ_HIT_NOTHING;
  HCURSOR cursor;
  // The order is the priority: double-page mode ignores the hit, a hand hit wins over the mouse
  // mode, and only with text selection on does blank space differ from text.
  if (m_panel.PageMode() == ZQ_PAGEMODE_DOUBLE) cursor = cursors.GetTextCursor();
  else if (code == ZQ_HIT_HAND) cursor = cursors.GetHandCursor();
  else if (!book->GetTextSelect()) cursor = cursors.GetHandMoveCursor();
  else if (code == ZQ_HIT_NOTHING || code == ZQ_HIT_BLANK) cursor = cursors.GetArrowCursor();
  else cursor = cursors.GetTextCursor();
  SetCursor(cursor);
}

// True tells the caller to leave the wheel alone: the pointer is off the view, over a window above
// it, or a context menu is open.
bool BookViewRouting::IsWheelForOthers() {
  if (!m_panel.GetPagePanel()) return false;
  POINT c = {0, 0};
  GetCursorPos(&c);
  if (!IsPointInView(c)) return true;
  HWND under = WindowFromPoint(c);
  if (under && IsOutsideChildChain(under, m_panel.ViewWindow())) return true;
  return m_menus.IsShowing();
}

// True means the focused window should keep the command and the page should not act on it.
bool BookViewRouting::IsCommandForFocus(int command) {
  CBkWnd* panel = m_panel.GetPagePanel();
  if (!panel) return false;
  HWND focus = GetFocus();
  if (!focus || !IsWindowVisible(focus)) return false;
  CBkWnd* pageEdit = m_panel.FindTool(kMainPageEdit);
  CBkWnd* zoomEdit = m_panel.FindTool(kMainZoomEdit);
  if (pageEdit && zoomEdit) {
    // The tool bar's edits keep Left and Right for their caret; the search box its own keys.
    if (focus == pageEdit->GetRealHwnd() || focus == zoomEdit->GetRealHwnd())
      return command == kCmdLeft || command == kCmdRight;
    if (m_aids.IsSearchBoxFocused() &&
        (command == kCmdEscape || command == kCmdLeft || command == kCmdRight ||
         command == kCmdSpace))
      return true;
  }
  if (focus == panel->GetHostHwnd()) {
    // The range test relies on the command ids from kCmdLineUp to kCmdRight being consecutive.
    if (command < kCmdLineUp || command > kCmdRight) return false;
    CBkWnd* lists[3] = {m_panel.FindPanel(kBookmarkListId), m_panel.FindPanel(kThumbnailViewId),
                        m_panel.FindPanel(kCatalogTreeId)};
    if (!lists[0] || !lists[1] || !lists[2]) return false;
    // The host window has the system focus here, so the toolkit's own focus decides whether one of
    // the three lists wants the key.
    for (CBkWnd* list : lists) {
      if (list->HasFocus()) return true;
    }
    return false;
  }
  if (focus == m_floatBar.FloatBarPageEdit())
    return command == kCmdEscape || command == kCmdLeft || command == kCmdRight;
  HWND view = m_panel.ViewWindow();
  for (HWND w = focus; w; w = GetParent(w)) {
    if (w == view || m_floatBar.IsFloatBarWindow(w)) return false;
    if (m_aids.IsAidWindow(w)) return false;
    // A pop-up or top-level window reached before the view, the bar or an aid is foreign, a dialog
    // for instance, and keeps its keys.
    if (!IsPlainChild(w)) return true;
  }
  return false;
}

int BookViewRouting::HandleCommandInFocus(int command) {
  HWND focus = GetFocus();
  if (!focus || !IsWindowVisible(focus) || command != kCmdEscape) return 0;
  if (focus == m_floatBar.FloatBarPageEdit()) {
    // Esc in the bar's page edit drops the selection and leaves the caret at the end.
    SendMessageW(focus, EM_SETSEL, 0xFFFF, 0xFFFF);
    SendMessageW(focus, EM_SCROLLCARET, 0, 0);
  } else if (m_aids.IsSearchBoxFocused()) {
    m_aids.CloseSearchBox();
  } else {
    return 0;
  }
  // After either case the focus returns to the view, so the next keys go to the page.
  if (HWND view = m_panel.ViewWindow()) SetFocus(view);
  return 1;
}
