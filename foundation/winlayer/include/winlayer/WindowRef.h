#pragma once
// A non-owning window handle: what code holds when it only needs to address a window.
#include <windows.h>

namespace wl {

class CWindowRef {
 public:
  CWindowRef() = default;
  CWindowRef(HWND hwnd) : m_hWnd(hwnd) {}

  operator HWND() const { return m_hWnd; }
  HWND GetHwnd() const { return m_hWnd; }
  bool IsWindow() const { return m_hWnd != nullptr && ::IsWindow(m_hWnd) != FALSE; }
  // Destroys the window; the handle is cleared by the window's last message (window objects)
  // or here (plain references).
  BOOL Destroy();

  HWND m_hWnd = nullptr;
};

inline BOOL CWindowRef::Destroy() {
  if (!m_hWnd) return FALSE;
  HWND hwnd = m_hWnd;
  BOOL ok = ::DestroyWindow(hwnd);
  if (ok && m_hWnd == hwnd) m_hWnd = nullptr;
  return ok;
}

}  // namespace wl
