// The messages every host window answers alike: the tool-tip relay and the mouse routed into
// the tree, keys, the controls' repaint and capture requests, the companion following the
// window, the window's end, and reflection of native children's notifications.
#include <windows.h>
#include <commctrl.h>

#include "bk/KeyTable.h"
#include "dialog/BkHostWindow.h"
#include "dialog/BkTransRealLayer.h"
#include "dialog/HostServices.h"

// Last: its macros (SubclassWindow) would rename the window layer's members.
#include <windowsx.h>

// `handled` starts as TRUE, so a branch that wants default processing has to set it to FALSE
// itself.
LRESULT CBkHostWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  handled = TRUE;
  // The range ends with the X-button messages; the horizontal wheel, 0x20E, goes to the switch
  // below.
  if (msg >= WM_MOUSEFIRST && msg <= 0x20D) {
    if (IsRelayedToToolTip(msg) && m_toolTip && ::IsWindow(m_toolTip) && !ToolTipsGiveWay(m_hWnd)) {
      MSG relay{m_hWnd, msg, wParam, lParam, 0, {0, 0}};
      ::SendMessageW(m_toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
    }
    return OnMouse(msg, wParam, lParam, handled);
  }
  switch (msg) {
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_ERASEBKGND:
      // Claims the background as erased: painting copies the back buffer over it, and an erase
      // before that would flicker.
      return 1;
    case WM_KEYDOWN:
      OnKeyDownMessage(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam), handled);
      return 0;
    case WM_MOVE:
      // For a top-level window lParam holds the client corner in screen coordinates, which is what
      // the popup companion needs. The signed macros keep an x of -1200, on a monitor left of the
      // primary one, negative.
      if (m_layerTrans && m_layerWindow && m_layerWindow->m_hWnd)
        ::SetWindowPos(m_layerWindow->m_hWnd, nullptr, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam),
                       0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
      handled = FALSE;
      return 0;
    case WM_NCACTIVATE:
      return 1;  // no non-client painting
    case WM_NCCALCSIZE:
      // The proposed window rectangle stays as it is and becomes the client rectangle too:
      // the window has no non-client area.
      return 0;
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_PAINT:
      return OnPaint();
    case WM_PRINTCLIENT: {
      RECT client{};
      ::GetClientRect(m_hWnd, &client);
      // A bitmap of its own, so that m_back, m_dirty and m_clip stay as they are for the next real
      // paint.
      MemoryDc shot;
      shot.Prepare(client, nullptr, false);
      if (shot.Dc()) {
        // The same lock that OnPaint holds while it paints.
        wl::CCritSecLock lock(GetLayeredPaintLock());
        PaintTree(shot.Dc(), nullptr);
        ::BitBlt(reinterpret_cast<HDC>(wParam), 0, 0, client.right, client.bottom, shot.Dc(), 0,
                 0, SRCCOPY);
      }
      return 0;
    }
    case WM_SIZE:
      OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_NOTIFY: {
      NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
      // The controls' requests come without a window of their own.
      if (header && !header->hwndFrom && header->code == BKNM_INVALIDATE) {
        InvalidateArea(reinterpret_cast<BkNmInvalidate*>(header)->rect);
        return 0;
      }
      if (header && !header->hwndFrom && header->code == BKNM_CAPTURE) {
        BkNmCapture* capture = reinterpret_cast<BkNmCapture*>(header);
        // With `set` the control is stored, null included, which ends the capture; without it the
        // same field carries the current one back to the sender.
        if (capture->set)
          m_capture = capture->control;
        else
          capture->control = m_capture;
        return 0;
      }
      // Other notifications are reflected below.
      break;
    }
    default:
      break;
  }
  return wl::ReflectNotifications(m_hWnd, msg, wParam, lParam, handled);
}

void CBkHostWindow::TakeNativeCapture() {
  if (m_nativeCapture) return;
  ::SetCapture(m_hWnd);
  m_nativeCapture = true;
}

void CBkHostWindow::DropNativeCapture() {
  if (!m_nativeCapture) return;
  // Cleared before the release: ReleaseCapture sends WM_CAPTURECHANGED at once, and a call back in
  // here must find nothing left to drop.
  m_nativeCapture = false;
  ::ReleaseCapture();
}

LRESULT CBkHostWindow::OnMouse(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  UINT flags = static_cast<UINT>(wParam);
  int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (msg) {
    case WM_LBUTTONDOWN:
      BeforePress(x, y);
      // Taken before the tree sees the press, whether or not a control asks for capture.
      if (m_captureEveryPress) TakeNativeCapture();
      CBkPanel::OnLButtonDown(flags, x, y);
      // A release outside the window still reaches the control that took the press.
      if (m_capture) TakeNativeCapture();
      AfterLeftPress(x, y);
      return 0;
    case WM_LBUTTONUP:
      BeforeLeftRelease();
      // In this mode the capture is gone before the controls handle the release; otherwise it is
      // held until they have, and the second drop does nothing if it is gone already.
      if (m_captureEveryPress) DropNativeCapture();
      CBkPanel::OnLButtonUp(flags, x, y, 1);
      DropNativeCapture();
      return 0;
    case WM_RBUTTONDOWN:
      BeforePress(x, y);
      CBkPanel::OnRButtonDown(flags, x, y);
      return 0;
    case WM_RBUTTONUP:
      CBkPanel::OnRButtonUp(flags, x, y, 1);
      return 0;
    case WM_LBUTTONDBLCLK:
      CBkPanel::OnLButtonDblClk(flags, x, y);
      return 0;
    case WM_MOUSEMOVE:
      if (m_trackMouse) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&track);
      }
      CBkPanel::OnMouseMove(flags, x, y);
      return 0;
    case WM_MOUSELEAVE:
      CBkPanel::OnMouseLeave();
      return 0;
    case WM_MOUSEWHEEL: {
      // Wheel coordinates are screen ones, unlike those of the other mouse messages here. A notch
      // toward the user, -120, arrives in the tree as 65416.
      POINT p{x, y};
      ::ScreenToClient(m_hWnd, &p);
      // The high word unsigned: bit 15 set means motion toward the user.
      return CBkPanel::OnMouseWheel(LOWORD(wParam), HIWORD(wParam), p.x, p.y);
    }
    default:
      handled = FALSE;
      return 0;
  }
}

// A key is tried in a fixed order: Tab moves the focus, then the focus child gets it, then Return
// goes to the default control, and what remains goes to OnKeyLeft. A disabled window swallows
// keys, as `handled` is still TRUE.
void CBkHostWindow::OnKeyDownMessage(UINT key, UINT repeat, UINT keyFlags, BOOL& handled) {
  if (!::IsWindowEnabled(m_hWnd)) return;
  if (key == VK_TAB) {
    if (m_tabOrder) {
      // The old focus child is let go before the tab order picks the next one. Without a tab order
      // Tab is swallowed.
      KillFocus();
      if (::GetKeyState(VK_SHIFT) < 0)
        m_tabOrder->Prev();
      else
        m_tabOrder->Next();
    }
    return;
  }
  CBkWnd* focus = m_pressed;
  if (focus && focus != this && focus->GetHostHwnd() == m_host) {
    // A non-zero answer ends the search here but still lets default processing run; zero lets
    // Return and OnKeyLeft have their turn.
    if (focus->OnKeyDown(key, repeat, keyFlags) != 0) {
      handled = FALSE;
      return;
    }
  }
  if (key == VK_RETURN) {
    CBkWnd* accept = static_cast<CBkWnd*>(m_tabOrder ? m_tabOrder->GetDefault() : nullptr);
    if (accept && accept != focus) accept->OnKeyDown(VK_RETURN, repeat, keyFlags);
    // The focus child is not given Return a second time as the default control; default processing
    // gets the message instead.
    if (!accept || accept == focus) handled = FALSE;
    return;
  }
  OnKeyLeft(key);
  handled = FALSE;
}

// The tree is released before the companion and the tip window. Pointers are cleared as their
// objects go, so DestroyHost can run its own steps afterwards.
void CBkHostWindow::OnDestroy() {
  ForgetPopup(m_hWnd);
  DropNativeCapture();
  m_capture = nullptr;
  CBkPanel::Release();
  if (m_layerWindow) {
    if (m_layerWindow->m_hWnd) ::DestroyWindow(m_layerWindow->m_hWnd);
    m_layerWindow.reset();
    CBkPanel::SetLayerHwnd(nullptr);
  }
  if (m_toolTip && ::IsWindow(m_toolTip)) ::DestroyWindow(m_toolTip);
  m_toolTip = nullptr;
  // The loop must not keep a pointer to a host that may be deleted next.
  if (m_filterLoop) m_filterLoop->RemoveMessageFilter(this);
  m_filterLoop = nullptr;
}
