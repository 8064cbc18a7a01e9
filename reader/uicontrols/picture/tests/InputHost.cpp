/*
 * Carries mouse input and time to the controls under test. Attach stores the root and sizes it to
 * the client area, after which OnMouse forwards window messages to it with their client
 * coordinates. MoveCursor and LeftButton feed the system's real input queue instead, so their
 * effect arrives only while PumpUntil or PumpFor runs.
 */
#include "InputHost.h"

#include <windowsx.h>

namespace pictest {

void CInputHost::Attach(CBkWnd* root) {
  m_input = root;
  SetRoot(root);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  // Zeroed, so the root starts at (0, 0).
  WINDOWPOS pos{};
  pos.cx = client.right;
  pos.cy = client.bottom;
  root->Move(&pos);
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
  ::UpdateWindow(m_hWnd);
}

POINT CInputHost::ScreenOf(int x, int y) const {
  POINT p{x, y};
  ::ClientToScreen(m_hWnd, &p);
  return p;
}

LRESULT CInputHost::OnMouse(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&) {
  if (!m_input) return 0;
  int x = GET_X_LPARAM(lParam);
  int y = GET_Y_LPARAM(lParam);
  UINT flags = static_cast<UINT>(wParam);
  switch (msg) {
    case WM_LBUTTONDOWN:
      ::SetCapture(m_hWnd);
      m_input->OnLButtonDown(flags, x, y);
      break;
    case WM_LBUTTONDBLCLK:
      ::SetCapture(m_hWnd);
      m_input->OnLButtonDblClk(flags, x, y);
      break;
    case WM_LBUTTONUP:
      m_input->OnLButtonUp(flags, x, y, 1);
      ::ReleaseCapture();
      break;
    default:
      m_input->OnMouseMove(flags, x, y);
      break;
  }
  return 0;
}

void MoveCursor(POINT screen) { ::SetCursorPos(screen.x, screen.y); }

void LeftButton(bool down) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  ::SendInput(1, &in, sizeof(in));
}

void PumpFor(int ms) {
  PumpUntil([] { return false; }, ms);
}

bool PumpUntil(const std::function<bool()>& done, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    // Pumping and testing come before the clock is read, so even a limit of 0 ms gives one full
    // try.
    bktest::CTestHost::Pump();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

}  // namespace pictest
