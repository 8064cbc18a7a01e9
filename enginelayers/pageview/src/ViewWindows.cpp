/*
 * Turns window messages into work on the page view. The middle windows pass size and focus
 * inwards, while the document window paints and builds DOM events from mouse and keyboard input.
 * Mouse events find their target by hit testing the current layout; presses and releases run the
 * element handlers first and the view's sink second. Native selection spans several handlers: a
 * left press sets the anchor, moves extend the selection from it, and the release or a load
 * message ends it.
 */
#include "ViewWindows.h"

#include <windowsx.h>

#include <algorithm>

#include "Geometry.h"
#include "Layout.h"
#include "kit/Gdi.h"
#include "pageview/PageView.h"

namespace pv::detail {

// ---- middle windows ----

LRESULT CChainWindow::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&) {
  if (m_child) {
    ::SetWindowPos(m_child, nullptr, 0, 0, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam),
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  }
  return 0;
}

LRESULT CChainWindow::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
  // BeginPaint validates the update region; without the pair Windows would keep sending WM_PAINT
  // although nothing is drawn here.
  PAINTSTRUCT ps;
  ::BeginPaint(m_hWnd, &ps);  // the document window covers this one
  ::EndPaint(m_hWnd, &ps);
  return 0;
}

LRESULT CChainWindow::OnPrint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&) {
  // Only WM_PRINT carries the visibility flag's meaning here; WM_PRINTCLIENT shares this handler
  // and draws in either case.
  if (msg == WM_PRINT && (lParam & PRF_CHECKVISIBLE) && !::IsWindowVisible(m_hWnd)) return 0;
  RECT rc;
  ::GetClientRect(m_hWnd, &rc);
  m_view.Render(reinterpret_cast<HDC>(wParam), rc, 0);
  return 0;
}

LRESULT CChainWindow::OnSetFocus(UINT, WPARAM, LPARAM, BOOL&) {
  if (HWND d = m_view.GetDocumentWindow()) ::SetFocus(d);
  return 0;
}

// ---- document window ----

namespace {

// The mask of buttons held during a move, unlike ButtonOf, which names the one button whose
// message arrived.
int Buttons(WPARAM keys) {
  int b = 0;
  if (keys & MK_LBUTTON) b |= kButtonLeft;
  if (keys & MK_RBUTTON) b |= kButtonRight;
  if (keys & MK_MBUTTON) b |= kButtonMiddle;
  return b;
}

int ButtonOf(UINT msg) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      return kButtonLeft;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return kButtonRight;
    default:
      return kButtonMiddle;
  }
}

// The innermost shown element under a document point (later boxes over earlier ones).
CElement* HitElement(CElement& e, const Layout& layout, double x, double y) {
  // A box with another stamp does not belong to this layout, so its rectangle cannot be used; the
  // whole subtree is skipped, as it is for a box that is not shown.
  if (e.layoutStamp != layout.stamp || !e.box.shown) return nullptr;
  const RECT& r = e.box.rect;
  bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  // Children may overflow a box that does not clip, so a miss on the parent ends the search only
  // when it clips.
  if (e.box.clips && !inside) return nullptr;
  auto& kids = e.Children();
  for (size_t i = kids.size(); i-- > 0;) {
    if (kids[i]->kind != Node::Kind::kElement) continue;
    if (CElement* hit = HitElement(static_cast<CElement&>(*kids[i]), layout, x, y)) return hit;
  }
  return inside ? &e : nullptr;
}

// The layout is ensured before hit testing. A point that hits nothing goes to the body; without a
// body srcElement stays empty and Bubble has no handlers to run.
CDomEvent MouseEvent(CDocument& doc, EventType type, POINT client, int button) {
  CDomEvent e;
  e.type = type;
  e.clientX = client.x;
  e.clientY = client.y;
  e.button = button;
  e.shift = ::GetKeyState(VK_SHIFT) < 0;
  e.ctrl = ::GetKeyState(VK_CONTROL) < 0;
  e.alt = ::GetKeyState(VK_MENU) < 0;
  ElementPtr body = doc.GetBody();
  if (body) {
    const Layout& layout = doc.EnsureLayout();
    ViewTransform t = ClientTransform(doc);
    CElement* hit = HitElement(*body, layout, t.ToDocX(client.x), t.ToDocY(client.y));
    e.srcElement = hit ? hit->Self() : body;
  }
  return e;
}

// Element handlers of the target and its ancestors, innermost first.
void Bubble(const CDomEvent& e, bool down) {
  // The chain is collected before the first call, so a handler that moves or removes elements does
  // not change who else is called.
  std::vector<DomEventHandler> handlers;
  for (CElement* el = e.srcElement.get(); el; el = el->parent) {
    const DomEventHandler& h = down ? el->GetOnMouseDown() : el->GetOnMouseUp();
    if (h) handlers.push_back(h);  // copies: a handler may detach itself
  }
  for (auto& h : handlers) h(e);
}

// The macros keep the sign: during capture the mouse may be left of the window, where x = -5 would
// read as 65531 through LOWORD.
POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

LRESULT CDocumentWindow::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  m_view.Painted();
  RECT rc;
  ::GetClientRect(m_hWnd, &rc);
  if (dc && rc.right > 0 && rc.bottom > 0) {
    // Through a back buffer: the page is drawn, background included, where the window is
    // to be painted; only that part goes to the screen.
    if (!m_back || m_backSize.cx != rc.right || m_backSize.cy != rc.bottom) {
      // The bitmap has the full client size, so page, buffer and screen share coordinates and the
      // blit uses the same rectangle on both sides.
      m_back.Reset(::CreateCompatibleBitmap(dc, rc.right, rc.bottom));
      m_backSize = SIZE{rc.right, rc.bottom};
    }
    kit::CMemoryDC mem(dc);
    if (mem && m_back) {
      kit::CSelect select(mem.Get(), m_back.Get());
      ::IntersectClipRect(mem.Get(), ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right,
                          ps.rcPaint.bottom);
      m_view.Render(mem.Get(), rc, 0);
      ::BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
               ps.rcPaint.bottom - ps.rcPaint.top, mem.Get(), ps.rcPaint.left, ps.rcPaint.top,
               SRCCOPY);
    } else {
      // Without a memory DC or bitmap the page is drawn straight to the window, so it still
      // appears.
      m_view.Render(dc, rc, 0);
    }
  }
  ::EndPaint(m_hWnd, &ps);
  return 0;
}

LRESULT CDocumentWindow::OnPrint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&) {
  if (msg == WM_PRINT && (lParam & PRF_CHECKVISIBLE) && !::IsWindowVisible(m_hWnd)) return 0;
  RECT rc;
  ::GetClientRect(m_hWnd, &rc);
  m_view.Render(reinterpret_cast<HDC>(wParam), rc, 0);
  return 0;
}

LRESULT CDocumentWindow::OnSize(UINT, WPARAM, LPARAM, BOOL&) {
  if (CDocument* d = m_view.GetDocument()) {
    // The scroll position is clamped to the new size before the change is announced.
    d->ClampScroll();
  }
  m_view.NotifyChange(true);
  return 0;
}

LRESULT CDocumentWindow::OnButtonDown(UINT msg, WPARAM, LPARAM lParam, BOOL&) {
  // An own reference keeps the document alive through the handlers below, even if one of them
  // makes the view let go of it.
  std::shared_ptr<CDocument> doc = m_view.GetDocumentRef();
  if (!doc) return 0;
  if (::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
  POINT pt = PointOf(lParam);
  CDomEvent e = MouseEvent(*doc, EventType::kMouseDown, pt, ButtonOf(msg));
  Bubble(e, true);
  m_view.Sink().OnMouseDown(e);
  if (msg == WM_LBUTTONDOWN) {
    // The press's own effect, after the handlers: the old selection goes, and a native one
    // starts only when the host lets it.
    doc->EmptySelection();
    CTextRange at(doc.get());
    if (SUCCEEDED(at.MoveToPoint(pt))) {
      CDomEvent s = e;
      s.type = EventType::kSelectStart;
      if (m_view.Sink().OnSelectStart(s)) {
        m_selecting = true;
        // The anchor is a stream position, not a pixel, so OnMouseMove can compare it directly
        // with the position under the mouse.
        m_anchor = at.StartPosition();
        // A capture already held, perhaps taken by a handler just now, is left to its owner;
        // m_ownCapture marks one that OnButtonUp has to release.
        if (::GetCapture() != m_hWnd) {
          ::SetCapture(m_hWnd);
          m_ownCapture = true;
        }
      }
    }
  }
  return 0;
}

LRESULT CDocumentWindow::OnButtonUp(UINT msg, WPARAM, LPARAM lParam, BOOL& handled) {
  // The right release goes on to the default handling as well, which raises WM_CONTEXTMENU
  // after it: the one way the context menu is asked for.
  if (msg == WM_RBUTTONUP) handled = FALSE;
  std::shared_ptr<CDocument> doc = m_view.GetDocumentRef();
  if (!doc) return 0;
  POINT pt = PointOf(lParam);
  if (msg == WM_LBUTTONUP) {
    m_selecting = false;
    if (m_ownCapture) {
      // Cleared before the release because ReleaseCapture sends WM_CAPTURECHANGED at once, which
      // enters OnCaptureChanged.
      m_ownCapture = false;
      if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    }
  }
  CDomEvent e = MouseEvent(*doc, EventType::kMouseUp, pt, ButtonOf(msg));
  Bubble(e, false);
  m_view.Sink().OnMouseUp(e);
  return 0;
}

// The window class has CS_DBLCLKS, so the second left press arrives here instead of in
// OnButtonDown: it neither bubbles nor starts a selection.
LRESULT CDocumentWindow::OnDoubleClick(UINT msg, WPARAM, LPARAM lParam, BOOL&) {
  std::shared_ptr<CDocument> doc = m_view.GetDocumentRef();
  if (!doc) return 0;
  CDomEvent e = MouseEvent(*doc, EventType::kDblClick, PointOf(lParam), ButtonOf(msg));
  m_view.Sink().OnDblClick(e);
  return 0;
}

LRESULT CDocumentWindow::OnMouseMove(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
  std::shared_ptr<CDocument> doc = m_view.GetDocumentRef();
  if (!doc) return 0;
  POINT pt = PointOf(lParam);
  UpdateCursor(pt);
  // The button state is checked too, since m_selecting stays set when the release went to another
  // window.
  if (m_selecting && (wParam & MK_LBUTTON)) {
    CTextRange at(doc.get());
    if (SUCCEEDED(at.MoveToPoint(pt))) {
      int p = at.StartPosition();
      // Dragging backwards swaps the ends: anchor 12 and mouse position 5 select from 5 to 12.
      doc->SetSelection(std::min(p, m_anchor), std::max(p, m_anchor));
    }
  }
  CDomEvent e = MouseEvent(*doc, EventType::kMouseMove, pt, Buttons(wParam));
  m_view.Sink().OnMouseMove(e);
  return 0;
}

LRESULT CDocumentWindow::OnCaptureChanged(UINT, WPARAM, LPARAM, BOOL& handled) {
  // The capture is already gone, so a later release must not try to give it back.
  m_ownCapture = false;
  handled = FALSE;
  return 0;
}

LRESULT CDocumentWindow::OnKeyDown(UINT, WPARAM wParam, LPARAM, BOOL&) {
  std::shared_ptr<CDocument> doc = m_view.GetDocumentRef();
  if (!doc) return 0;
  CDomEvent e;
  e.type = EventType::kKeyDown;
  e.keyCode = static_cast<int>(wParam);
  e.shift = ::GetKeyState(VK_SHIFT) < 0;
  e.ctrl = ::GetKeyState(VK_CONTROL) < 0;
  e.alt = ::GetKeyState(VK_MENU) < 0;
  e.srcElement = doc->GetBody();
  // The sink sees the key before it scrolls, and the layout is fetched afterwards so that changes
  // made by the host count.
  m_view.Sink().OnKeyDown(e);
  // The body scrolls by keys.
  const Layout& layout = doc->EnsureLayout();
  const int step = 40;
  // Seven eighths of the viewport leave some overlap: a height of 400 gives 350. A height of 40
  // would give 35 and is raised to the line step of 40.
  const int page = std::max(step, layout.viewportHeight * 7 / 8);
  int x = doc->ScrollX(), y = doc->ScrollY();
  switch (wParam) {
    case VK_UP:
      y -= step;
      break;
    case VK_DOWN:
      y += step;
      break;
    case VK_LEFT:
      x -= step;
      break;
    case VK_RIGHT:
      x += step;
      break;
    case VK_PRIOR:
      y -= page;
      break;
    case VK_NEXT:
      y += page;
      break;
    case VK_HOME:
      y = 0;
      break;
    case VK_END:
      y = layout.extentHeight;
      break;
    default:
      // Keys that do not scroll leave before SetScroll.
      return 0;
  }
  doc->SetScroll(x, y);
  return 0;
}

LRESULT CDocumentWindow::OnKeyUp(UINT, WPARAM wParam, LPARAM, BOOL&) {
  std::shared_ptr<CDocument> doc = m_view.GetDocumentRef();
  if (!doc) return 0;
  CDomEvent e;
  e.type = EventType::kKeyUp;
  e.keyCode = static_cast<int>(wParam);
  e.srcElement = doc->GetBody();
  m_view.Sink().OnKeyUp(e);
  return 0;
}

LRESULT CDocumentWindow::OnContextMenu(UINT, WPARAM, LPARAM lParam, BOOL&) {
  // WM_CONTEXTMENU carries screen coordinates, unlike the mouse messages, and -1, -1 when it comes
  // from the keyboard; the point is passed on unconverted.
  POINT pt = PointOf(lParam);
  m_view.Sink().ShowContextMenu(pt);  // never a menu of our own
  return 0;
}

void CDocumentWindow::UpdateCursor(POINT client) {
  std::shared_ptr<CDocument> doc = m_view.GetDocumentRef();
  if (!doc || !doc->GetBody()) return;
  const Layout& layout = doc->EnsureLayout();
  ViewTransform t = ClientTransform(*doc);
  CElement* hit = HitElement(*doc->GetBody(), layout, t.ToDocX(client.x), t.ToDocY(client.y));
  // Where no element is hit the body's cursor counts; a name not listed below leaves the arrow.
  const std::wstring& c = hit ? hit->box.cursor : doc->GetBody()->box.cursor;
  const wchar_t* id = IDC_ARROW;
  if (c == L"text") {
    id = IDC_IBEAM;
  } else if (c == L"pointer" || c == L"hand") {
    id = IDC_HAND;
  } else if (c == L"move") {
    id = IDC_SIZEALL;
  } else if (c == L"wait") {
    id = IDC_WAIT;
  } else if (c == L"crosshair") {
    id = IDC_CROSS;
  } else if (c == L"help") {
    id = IDC_HELP;
  }
  ::SetCursor(::LoadCursorW(nullptr, id));
}

LRESULT CDocumentWindow::OnSetCursor(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
  // Over the frame the default handling has to choose the cursor, such as the sizing arrows.
  if (LOWORD(lParam) != HTCLIENT) {
    handled = FALSE;
    return 0;
  }
  // WM_SETCURSOR brings no position, so it is asked for and converted to client coordinates.
  POINT pt;
  ::GetCursorPos(&pt);
  ::ScreenToClient(m_hWnd, &pt);
  UpdateCursor(pt);
  return TRUE;
}

LRESULT CDocumentWindow::OnLoad(UINT, WPARAM wParam, LPARAM, BOOL&) {
  // The anchor counts positions in the previous content, so a drag must not go on into the newly
  // loaded page.
  m_selecting = false;
  m_view.OnLoadMessage(static_cast<unsigned>(wParam));
  return 0;
}

LRESULT CDocumentWindow::OnScroll(UINT, WPARAM, LPARAM, BOOL&) {
  m_view.OnScrollMessage();
  return 0;
}

}  // namespace pv::detail
