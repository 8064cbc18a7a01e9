// Mouse handling of the view (hand drag, middle-button auto-scroll, cursor) and the routing
// of command keys between the view and the control that has the focus.
#include <cstdlib>

#include "app/BookArrow.h"
#include "app/BookBiz.h"
#include "app/BookSearchWin.h"
#include "app/BookToolbarUI.h"
#include "app/BookUI.h"
#include "app/VespCursor.h"
#include "bk/BkWnd.h"

namespace {
// A move must exceed this on one axis: 2 pixels still count as a click, 3 start the drag check.
const int kDragThreshold = 2;
const int kAutoScrollStep = 30;
const UINT kAutoScrollMs = 10;

// Both bits are compared, so a window with WS_POPUP and WS_CHILD together does not count as a
// plain child.
bool IsPlainChild(HWND window) {
  LONG style = GetWindowLongW(window, GWL_STYLE);
  return (style & (WS_POPUP | WS_CHILD)) == WS_CHILD;
}

// The upper limit is applied before zero on purpose. A document narrower than the view gives a
// negative maximum, and the result must then be 0: Clamp(40, -100) becomes -100, then 0.
int Clamp(int value, int maximum) {
  if (value > maximum) value = maximum;
  if (value < 0) value = 0;
  return value;
}
}  // namespace

// The window itself counts as within. GetParent answers the owner for an owned popup, so the walk
// also crosses from a popup to its owner.
bool IsWindowWithin(HWND window, HWND ancestor) {
  if (!window || !ancestor || !IsWindow(window) || !IsWindow(ancestor)) return false;
  for (HWND w = window; w; w = GetParent(w)) {
    if (w == ancestor) return true;
  }
  return false;
}

// True only if a window that is not a plain child turns up before `ancestor`. Bad handles and a
// chain that simply ends answer false, so false alone does not prove that the window lies inside.
bool IsOutsideChildChain(HWND window, HWND ancestor) {
  if (!window || !ancestor || !IsWindow(window) || !IsWindow(ancestor)) return false;
  for (HWND w = window; w; w = GetParent(w)) {
    if (w == ancestor) return false;
    if (!IsPlainChild(w)) return true;
  }
  return false;
}

// Accepts the window itself or a plain child chain leading to it. A popup floating over it hides
// the point, even if `window` owns that popup.
bool IsWindowAtPoint(HWND window, POINT screenPoint) {
  if (!window || !IsWindow(window)) return false;
  HWND under = WindowFromPoint(screenPoint);
  if (!under) return false;
  return under == window || !IsOutsideChildChain(under, window);
}

// The timer id is the BookUI address, which is how the callback finds its object. SetTimer and
// KillTimer must use the same value, and the timer must end before the object does.
void CALLBACK AutoScrollTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  BookUI* ui = reinterpret_cast<BookUI*>(id);
  if (ui) ui->AutoScrollStep(ui->GetAutoScrollDirection());
}

int BookUI::ClientWidthOfView() {
  int w = 0;
  GetViewClientSize(&w, nullptr);
  return w;
}

// Either pointer may be null, and without a view both sizes are 0.
void BookUI::GetViewClientSize(int* width, int* height) {
  RECT rc = {0, 0, 0, 0};
  if (HWND view = GetViewWindow()) GetClientRect(view, &rc);
  if (width) *width = rc.right - rc.left;
  if (height) *height = rc.bottom - rc.top;
}

bool BookUI::IsPointInView(POINT screenPoint) {
  HWND view = GetViewWindow();
  if (!view) return false;
  RECT rc;
  GetWindowRect(view, &rc);
  return PtInRect(&rc, screenPoint) != FALSE;
}

int BookUI::OnButtonDown(POINT screenPoint) {
  if (m_book) BeginDrag(screenPoint);
  // A click beside the full-screen tool bar sends it away; every click ends the tips.
  if (!IsOverFloatBar(screenPoint) && FloatBarFadingInOrShown()) m_floatBar->Hide(true);
  HideTips();
  return 0;
}

int BookUI::OnButtonUp(POINT) {
  if (m_book) EndDrag();
  return 0;
}

// Starts a press. m_dragState is 0 when idle, 1 while a press in the view may still become a drag,
// 2 while dragging with the capture, and 3 for a press that will not drag. A running auto-scroll
// is stopped first.
void BookUI::BeginDrag(POINT screenPoint) {
  if (m_autoScrollDirection && IsWindow(m_mainWindow))
    KillTimer(m_mainWindow, reinterpret_cast<UINT_PTR>(this));
  m_autoScrollDirection = 0;
  if (IsPointInView(screenPoint)) {
    // A drag still marked as active holds the capture, so it is given back before the state is
    // overwritten.
    if (m_dragState == 2) ReleaseCapture();
    m_dragState = 1;
    m_pressPoint = screenPoint;
    // The scroll position at the press is the fixed base for the whole drag. DragMove works from
    // it and not from the last move.
    m_pressScroll[0] = m_pressScroll[1] = 0;
    if (m_frame) m_frame->GetScrollPos(m_pressScroll);
  } else {
    m_dragState = 3;
  }
}

// Returns 1 only while a drag is active. The flags are compared for equality, so a button held
// together with Ctrl or Shift matches neither case.
int BookUI::DragMove(POINT p, UINT flags) {
  bool held = flags == MK_LBUTTON || flags == MK_MBUTTON;
  if (m_dragState == 1 && held) {
    if (std::abs(m_pressPoint.x - p.x) > kDragThreshold ||
        std::abs(m_pressPoint.y - p.y) > kDragThreshold) {
      // State 3 is set before the checks and raised to 2 only if they all pass. A press that fails
      // them is thus not tried again until the next button down.
      m_dragState = 3;
      int extent[2] = {0, 0};
      int cw = 0, ch = 0;
      GetViewClientSize(&cw, &ch);
      bool larger = m_frame && SUCCEEDED(m_frame->GetDocumentExtent(extent)) &&
                    (cw < extent[0] || ch < extent[1]);
      // Dragging needs hand mode, an obtainable capture and a document larger than the view on at
      // least one axis; otherwise there is nothing to move.
      if (m_book && !m_book->GetTextSelect() && CanCaptureDrag() && larger) {
        if (HCURSOR cursor = CVespCursor::Instance().GetHandDragCursor()) SetCursor(cursor);
        SetCapture(GetViewWindow());
        m_dragState = 2;
      }
    }
    return 0;
  }
  if (m_dragState == 2) {
    if (flags == MK_LBUTTON) {
      int dx = p.x - m_pressPoint.x;
      int dy = p.y - m_pressPoint.y;
      int extent[2] = {0, 0};
      if ((dx || dy) && m_frame && SUCCEEDED(m_frame->GetDocumentExtent(extent))) {
        int cw = 0, ch = 0;
        GetViewClientSize(&cw, &ch);
        // The page follows the hand, so the offset is subtracted: pressed at x 500 with scroll
        // 200, a pointer at 450 gives 200 + 50 = 250. With extent 1000 and view width 700 the
        // limit is 300.
        m_frame->SetScrollPos(Clamp(m_pressScroll[0] - dx, extent[0] - cw),
                              Clamp(m_pressScroll[1] - dy, extent[1] - ch), 0);
      }
    } else if (flags == MK_MBUTTON) {
      if (HCURSOR cursor = CVespCursor::Instance().GetAutoScrollCursor()) SetCursor(cursor);
      POINT c = {0, 0};
      GetCursorPos(&c);
      int before = m_autoScrollDirection;
      // One horizontal bit (8 right, 4 left) plus one vertical bit (2 down, 1 up): a pointer right
      // of and below the press gives 10. No offset on an axis counts as left or up, so the value
      // is never 0 here.
      m_autoScrollDirection = (c.x - m_pressPoint.x > 0 ? 8 : 4) + (c.y - m_pressPoint.y > 0 ? 2 : 1);
      // Only the change from 0 starts the timer. Later moves just alter the direction that the
      // running timer reads.
      if (before == 0 && IsWindow(m_mainWindow))
        SetTimer(m_mainWindow, reinterpret_cast<UINT_PTR>(this), kAutoScrollMs, &AutoScrollTimerProc);
    }
    return 1;
  }
  if (m_dragState == 0) UpdateCursor(p);
  return 0;
}

// Makes one timer step. The steps are subtracted from the position, so direction 10 gives -30 on
// both axes and moves a scroll of (100, 100) to (130, 130), within the limits. Direction 0 moves
// nothing.
void BookUI::AutoScrollStep(int d) {
  if (!m_frame) return;
  int ax = (d & 4) ? kAutoScrollStep : (d & 8) ? -kAutoScrollStep : 0;
  int ay = (d & 1) ? kAutoScrollStep : (d & 2) ? -kAutoScrollStep : 0;
  int extent[2] = {0, 0};
  int pos[2] = {0, 0};
  if (FAILED(m_frame->GetDocumentExtent(extent))) return;
  m_frame->GetScrollPos(pos);
  int cw = 0, ch = 0;
  GetViewClientSize(&cw, &ch);
  m_frame->SetScrollPos(Clamp(pos[0] - ax, extent[0] - cw), Clamp(pos[1] - ay, extent[1] - ch), 0);
}

void BookUI::EndDrag() {
  if (!GetViewWindow() || !m_frame) return;
  if (IsWindow(m_mainWindow)) KillTimer(m_mainWindow, reinterpret_cast<UINT_PTR>(this));
  m_autoScrollDirection = 0;
  if (m_dragState == 2) {
    ReleaseCapture();
    // The capture is gone and no mouse move need follow, so the cursor is set here for the place
    // where the button was released.
    POINT c = {0, 0};
    GetCursorPos(&c);
    UpdateCursor(c);
  }
  m_dragState = 0;
}

// Besides answering, this may release a capture held by a window below the view, so it belongs
// right before SetCapture. A capture held elsewhere, or without flag 0x200 in the document,
// refuses the drag.
bool BookUI::CanCaptureDrag() {
  if (!m_viewHost || !m_frame) return false;
  HWND capture = GetCapture();
  if (!capture) return true;
  int flags = 0;
  m_frame->GetDocumentFlags(&flags);  // answers E_NOTIMPL with the flags written
  if (!(flags & 0x200)) return false;
  HWND view = GetViewWindow();
  for (HWND w = capture; w; w = GetParent(w)) {
    if (GetParent(w) == view) {
      ReleaseCapture();
      return true;
    }
  }
  return false;
}

// The first matching rule wins: a disabled host, then a point off the page panel, then the hit
// code. Outside the view and over the full-screen bar the cursor is left as it is.
void BookUI::UpdateCursor(POINT p) {
  CVespCursor& cursors = CVespCursor::Instance();
  if (m_pagePanel) {
    HWND host = m_pagePanel->GetHostHwnd();
    if (IsWindow(host) && !IsWindowEnabled(host)) {
      SetCursor(cursors.GetArrowCursor());
      return;
    }
    if (!IsWindowAtPoint(host, p)) {
      // Over a shown arrow the arrow's own cursor stays.
      for (BookArrow* arrow : {static_cast<BookArrow*>(m_leftArrow),
                               static_cast<BookArrow*>(m_rightArrow)}) {
        if (arrow && arrow->m_hWnd && IsWindowVisible(arrow->m_hWnd) &&
            IsWindowAtPoint(arrow->m_hWnd, p))
          return;
      }
      SetCursor(cursors.GetArrowCursor());
      return;
    }
  }
  if (!m_book || !IsPointInView(p) || IsOverFloatBar(p)) return;
  POINT client = p;
  ScreenToClient(GetViewWindow(), &client);
  int code = 0;
  if (!m_frame || FAILED(m_frame->HitTest(client.x, client.y, &code))) code = 0;
  HCURSOR cursor;
  // Order matters here. Code 6 shows the hand even in hand-drag mode, and the codes 0 and 7 matter
  // only once text selection is known to be on.
  if (PageMode() == 3) cursor = cursors.GetTextCursor();
  else if (code == 6) cursor = cursors.GetHandCursor();
  else if (!m_book->GetTextSelect()) cursor = cursors.GetHandMoveCursor();
  else if (code == 0 || code == 7) cursor = cursors.GetArrowCursor();
  else cursor = cursors.GetTextCursor();
  SetCursor(cursor);
}

// True means that the view should leave the wheel alone: the cursor is outside it, another window
// covers it there, or a context menu is open.
bool BookUI::IsWheelForOthers() {
  if (!m_pagePanel) return false;
  POINT c = {0, 0};
  GetCursorPos(&c);
  if (!IsPointInView(c)) return true;
  HWND under = WindowFromPoint(c);
  if (under && IsOutsideChildChain(under, GetViewWindow())) return true;
  return IsMenuShowing();
}

namespace {
bool HasOwnWindow(CBkFloatingWindow* floating) {
  return floating && floating->m_hWnd && IsWindow(floating->m_hWnd);
}
}  // namespace

// True means the command belongs to the focused control, false that the view may run it. The
// special cases come before the general walk up the parents.
bool BookUI::IsCommandForFocus(int command) {
  if (!m_pagePanel) return false;
  HWND focus = GetFocus();
  if (!focus || !IsWindowVisible(focus)) return false;
  CBkWnd* pageEdit = FindTool(3032);
  CBkWnd* zoomEdit = FindTool(3037);
  if (pageEdit && zoomEdit && m_searchBox) {
    // The tool bar's edits keep Left and Right for their caret; the search box its own keys.
    if (focus == pageEdit->GetRealHwnd() || focus == zoomEdit->GetRealHwnd())
      return command == 72 || command == 73;
    if (IsSearchBoxFocused() &&
        (command == 64 || command == 72 || command == 73 || command == 79))
      return true;
  }
  if (focus == m_pagePanel->GetHostHwnd()) {
    // The host window's focus does not tell which panel control has it, so for commands 70 to 73
    // the three lists are asked. If one of them is missing the answer is false.
    if (command < 70 || command > 73) return false;
    CBkWnd* lists[3] = {FindPanel(10205), FindPanel(10303), FindPanel(10403)};
    if (!lists[0] || !lists[1] || !lists[2]) return false;
    for (CBkWnd* list : lists) {
      if (list->HasFocus()) return true;
    }
    return false;
  }
  if (focus == FloatBarPageEdit()) return command == 64 || command == 72 || command == 73;
  HWND view = GetViewWindow();
  HWND bar = HasOwnWindow(m_floatBar) ? m_floatBar->m_hWnd : nullptr;
  HWND barLayer = bar ? m_floatBar->GetLayerHwnd() : nullptr;
  for (HWND w = focus; w; w = GetParent(w)) {
    // The reader's own windows are tested before the plain-child test below. Otherwise one that is
    // itself a popup would be taken for a foreign window and keep the command.
    if (w == view || (bar && w == bar) || (barLayer && w == barLayer)) return false;
    for (CBkFloatingWindow* aid : {static_cast<CBkFloatingWindow*>(m_searchBox),
                                   static_cast<CBkFloatingWindow*>(m_leftArrow),
                                   static_cast<CBkFloatingWindow*>(m_rightArrow)}) {
      if (HasOwnWindow(aid) && w == aid->m_hWnd) return false;
    }
    if (!IsPlainChild(w)) return true;
  }
  return false;
}

// Returns 1 only when command 64 was used up here, in the bar's page edit or the search box. The
// focus then goes back to the view.
int BookUI::HandleCommandInFocus(int command) {
  HWND focus = GetFocus();
  if (!focus || !IsWindowVisible(focus) || command != 64) return 0;
  if (focus == FloatBarPageEdit()) {
    // Esc in the bar's page edit drops the selection and leaves the caret at the end.
    SendMessageW(focus, EM_SETSEL, 0xFFFF, 0xFFFF);
    SendMessageW(focus, EM_SCROLLCARET, 0, 0);
  } else if (IsSearchBoxFocused()) {
    m_searchBox->Close();
  } else {
    return 0;
  }
  if (HWND view = GetViewWindow()) SetFocus(view);
  return 1;
}
