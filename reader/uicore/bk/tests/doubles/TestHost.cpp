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
  Pump();
  return w;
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
  ::BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, back,
           area.left, area.top, SRCCOPY);
}

std::vector<DWORD> CTestHost::Print(int* width, int* height) {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  MemoryDc shot;
  shot.Prepare(client, nullptr, false);
  ::PrintWindow(m_hWnd, shot.Dc(), PW_CLIENTONLY);
  *width = client.right;
  *height = client.bottom;
  std::vector<DWORD> out(static_cast<size_t>(client.right * client.bottom));
  for (int y = 0; y < client.bottom; ++y)
    for (int x = 0; x < client.right; ++x)
      out[static_cast<size_t>(y * client.right + x)] = shot.PixelAt(x, y) & 0xFFFFFF;
  return out;
}

BOOL CTestHost::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                     LRESULT& lResult, DWORD) {
  switch (uMsg) {
    case WM_NOTIFY: {
      NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (hdr->code == BKNM_INVALIDATE) {
        const BkNmInvalidate* n = reinterpret_cast<const BkNmInvalidate*>(hdr);
        invalidated.push_back(n->rect);
        ::InvalidateRect(hWnd, &n->rect, FALSE);
      } else if (hdr->code == BKNM_CAPTURE) {
        BkNmCapture* n = reinterpret_cast<BkNmCapture*>(hdr);
        if (n->set) {
          m_capture = n->control;
          ++captureSets;
        } else {
          n->control = m_capture;
        }
      } else {
        otherCodes.push_back(hdr->code);
      }
      lResult = 0;
      return TRUE;
    }
    case MessageDeleteControl:
      deletes.emplace_back(wParam, lParam);
      lResult = 0;
      return TRUE;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTCAPTION) {
        ncMessages.push_back(uMsg);
        lResult = 0;
        return TRUE;
      }
      return FALSE;
    case WM_ERASEBKGND:
      lResult = 1;
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hWnd, &ps);
      PaintRoot(dc, ps.rcPaint);
      ::EndPaint(hWnd, &ps);
      lResult = 0;
      return TRUE;
    }
    case WM_PRINTCLIENT: {
      RECT client;
      ::GetClientRect(hWnd, &client);
      PaintRoot(reinterpret_cast<HDC>(wParam), client);
      lResult = 0;
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace bktest
