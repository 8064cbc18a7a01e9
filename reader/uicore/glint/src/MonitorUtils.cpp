/*
 * Places windows against the nearest monitor: filling its work area, covering it whole, centring
 * over another window, and going back. Monitor geometry comes from a source that can be swapped.
 * Maximize and FullScreen save the rectangle that Restore applies later, so Restore is meant to
 * follow one of them.
 */
#include "glint/MonitorUtils.h"

#include "kit/Gdi.h"

namespace Glint {

namespace {

class PlatformMonitors : public IMonitorSource {
 public:
  // Either output may be null when it is not wanted; on false neither is written.
  bool GetNearest(const RECT& around, RECT* monitor, RECT* work) override {
    HMONITOR handle = ::MonitorFromRect(&around, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (!handle || !::GetMonitorInfoW(handle, &info)) return false;
    if (monitor) *monitor = info.rcMonitor;
    if (work) *work = info.rcWork;
    return true;
  }
};

PlatformMonitors g_platform;
IMonitorSource* g_source = &g_platform;

bool IsEmpty(const RECT& r) { return r.right - r.left == 0 || r.bottom - r.top == 0; }

RECT WindowRect(HWND window) {
  RECT rect = {};
  ::GetWindowRect(window, &rect);
  return rect;
}

}  // namespace

// The source is not owned and must outlive its use; null brings back the platform's own.
void MonitorUtils::SetMonitorSource(IMonitorSource* source) {
  g_source = source ? source : &g_platform;
}

// The rectangle is input and output: it picks the monitor, then receives the work area, or stays
// unchanged if none is found.
void MonitorUtils::GetWorkArea(RECT* rect) {
  RECT work;
  if (rect && g_source->GetNearest(*rect, nullptr, &work)) *rect = work;
}

void MonitorUtils::GetMonitorRect(RECT* rect) {
  RECT monitor;
  if (rect && g_source->GetNearest(*rect, &monitor, nullptr)) *rect = monitor;
}

void MonitorUtils::Maximize(HWND window) {
  if (!::IsWindow(window)) return;
  m_maximized = true;
  RECT rect = WindowRect(window);
  RECT work = rect;
  GetWorkArea(&work);
  bool empty = IsEmpty(rect);
  // A window without area has no place worth saving, so the default is kept instead and the window
  // stays hidden.
  m_restore = empty ? m_default : rect;
  ::SetWindowLongW(window, GWL_STYLE, ::GetWindowLongW(window, GWL_STYLE) | WS_MAXIMIZE);
  ::SetWindowPos(window, nullptr, work.left, work.top, work.right - work.left,
                 work.bottom - work.top, SWP_NOZORDER | (empty ? SWP_HIDEWINDOW : SWP_SHOWWINDOW));
  HWND owner = ::GetWindow(window, GW_OWNER);
  if (empty && owner) CenterWindow(owner, window);
}

void MonitorUtils::Restore(HWND window) {
  if (!::IsWindow(window)) return;
  m_maximized = false;
  m_fullScreen = false;
  ::SetWindowLongW(window, GWL_STYLE, ::GetWindowLongW(window, GWL_STYLE) & ~WS_MAXIMIZE);
  ::SetWindowPos(window, nullptr, m_restore.left, m_restore.top, m_restore.right - m_restore.left,
                 m_restore.bottom - m_restore.top, SWP_NOZORDER | SWP_SHOWWINDOW);
}

void MonitorUtils::CenterWindow(HWND owner, HWND window) {
  if (!::IsWindow(window)) return;
  HWND reference = owner ? owner : ::GetActiveWindow();
  // A minimized window gives no useful rectangle to centre on, so the desktop takes its place.
  if (reference && ::IsIconic(reference)) reference = ::GetDesktopWindow();
  if (!::IsWindow(reference)) return;
  RECT around = WindowRect(reference);
  RECT limits = around;
  GetWorkArea(&limits);
  RECT rect = WindowRect(window);
  int width = rect.right - rect.left;
  int height = rect.bottom - rect.top;
  // Over a reference from 100 to 900, a window 300 wide gets left 100 + (800 - 300) / 2 = 350. If
  // the work area ends at 600, its right edge at 650 is too far and left becomes 300.
  int left = around.left + ((around.right - around.left) - width) / 2;
  int top = around.top + ((around.bottom - around.top) - height) / 2;
  if (left + width > limits.right) left = limits.right - width;
  if (left < 0) left = 0;
  if (top + height > limits.bottom) top = limits.bottom - height;
  if (top < 0) top = 0;
  RECT placed = {left, top, left + width, top + height};
  // The first placement serves as restore rectangle only while none is saved.
  if (IsEmpty(m_restore)) m_restore = placed;
  ::SetWindowPos(window, nullptr, left, top, width, height,
                 SWP_NOZORDER | SWP_NOSIZE | SWP_SHOWWINDOW);
}

void MonitorUtils::FullScreen(HWND reference, HWND window) {
  if (!::IsWindow(window)) return;
  // Only asks whether the screen can be drawn on; the DC goes back at once.
  kit::CClientDC screen(nullptr);
  if (!screen) return;
  m_fullScreen = true;
  RECT rect = WindowRect(reference ? reference : window);
  // With a reference given, Restore puts the window where the reference stood, not where the
  // window was.
  m_restore = rect;
  RECT monitor = rect;
  GetMonitorRect(&monitor);
  ::SetWindowPos(window, nullptr, monitor.left, monitor.top, monitor.right - monitor.left,
                 monitor.bottom - monitor.top, SWP_NOZORDER | SWP_SHOWWINDOW);
}

}  // namespace Glint
