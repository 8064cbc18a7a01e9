/*
 * Gives a control tree a real window and records what the controls send to it. Invalidation
 * requests become system paint requests, and both WM_PAINT and WM_PRINTCLIENT end in PaintRoot,
 * which draws the tree into a back buffer and copies the asked area out. The root and capture
 * controls are borrowed and not deleted here, so they must outlive their use by the window.
 */
#include "TestHost.h"

#include "bk/BkTypes.h"
#include "kit/Gdi.h"

namespace bktest {

CTestHost::CTestHost() = default;

CTestHost::~CTestHost() {
  if (m_hWnd) ::DestroyWindow(m_hWnd);
}

HWND CTestHost::CreateHost(int width, int height, int x, int y) {
  RECT r{x, y, x + width, y + height};
  HWND w = Create(nullptr, &r, L"bk test host", WS_POPUP | WS_VISIBLE, 0);
  // A plain WS_POPUP has no frame, so the client area equals the given size. Pumping afterwards
  // lets the first paint happen before the caller gets the handle.
  Pump();
  return w;
}

HWND CTestHost::CreateHidden(int width, int height) {
  RECT r{40, 40, 40 + width, 40 + height};
  return Create(nullptr, &r, L"bk test host", WS_POPUP, 0);
}

void CTestHost::Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

void CTestHost::PaintRoot(HDC dc, const RECT& area) {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  m_back.Prepare(client, nullptr, false);
  HDC back = m_back.Dc();
  if (!back) return;
  ::SelectClipRgn(back, nullptr);
  ::IntersectClipRect(back, area.left, area.top, area.right, area.bottom);
  kit::CBrush white(::CreateSolidBrush(RGB(255, 255, 255)));
  ::FillRect(back, &area, white.Get());
  if (m_root) m_root->Paint(&back);
  ::SelectClipRgn(back, nullptr);
  ::BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, back, area.left,
           area.top, SRCCOPY);
}

std::vector<DWORD> CTestHost::Print(int* width, int* height) {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  MemoryDc shot;
  shot.Prepare(client, nullptr, false);
  ::PrintWindow(m_hWnd, shot.Dc(), PW_CLIENTONLY);
  *width = client.right;
  *height = client.bottom;
  // Rows are stored top first without padding: in a window 200 wide, pixel (3, 2) lands at 2 * 200
  // + 3 = 403. The mask drops the top byte and leaves the colour.
  std::vector<DWORD> out(static_cast<size_t>(client.right * client.bottom));
  for (int y = 0; y < client.bottom; ++y)
    for (int x = 0; x < client.right; ++x)
      out[static_cast<size_t>(y * client.right + x)] = shot.PixelAt(x, y) & 0xFFFFFF;
  return out;
}

LRESULT CTestHost::OnInvalidate(int, LPNMHDR header, BOOL&) {
  const BkNmInvalidate* n = reinterpret_cast<const BkNmInvalidate*>(header);
  invalidated.push_back(n->rect);
  ::InvalidateRect(m_hWnd, &n->rect, FALSE);
  return 0;
}

LRESULT CTestHost::OnCapture(int, LPNMHDR header, BOOL&) {
  BkNmCapture* n = reinterpret_cast<BkNmCapture*>(header);
  // One record serves both directions: with set on, the host stores the control; otherwise it
  // writes the current holder into the sender's record as the answer. Only the storing kind is
  // counted.
  if (n->set) {
    m_capture = n->control;
    ++captureSets;
  } else {
    n->control = m_capture;
  }
  return 0;
}

LRESULT CTestHost::OnOtherNotify(UINT, WPARAM, LPARAM lParam, BOOL&) {
  otherCodes.push_back(reinterpret_cast<LPNMHDR>(lParam)->code);
  return 0;
}

LRESULT CTestHost::OnDeleteControl(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
  deletes.emplace_back(wParam, lParam);
  return 0;
}

// Kept from the default handling, which would start a modal move or maximise the window.
LRESULT CTestHost::OnCaptionMouse(UINT msg, WPARAM wParam, LPARAM, BOOL& handled) {
  if (wParam != HTCAPTION) {
    // Clearing the flag passes presses on other non-client parts on to the default handling.
    handled = FALSE;
    return 0;
  }
  ncMessages.push_back(msg);
  return 0;
}

// A nonzero answer tells Windows the background is done; PaintRoot fills it in the back buffer,
// which avoids flicker.
LRESULT CTestHost::OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&) { return 1; }

LRESULT CTestHost::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  PaintRoot(dc, ps.rcPaint);
  ::EndPaint(m_hWnd, &ps);
  return 0;
}

LRESULT CTestHost::OnPrintClient(UINT, WPARAM wParam, LPARAM, BOOL&) {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  PaintRoot(reinterpret_cast<HDC>(wParam), client);
  return 0;
}

}  // namespace bktest
