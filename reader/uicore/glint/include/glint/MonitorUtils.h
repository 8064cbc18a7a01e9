#pragma once
// Placing a window on its monitor: maximise and restore, centre, full screen.
#include <windows.h>

namespace Glint {

// The monitor queries, replaceable in tests.
class IMonitorSource {
 public:
  virtual ~IMonitorSource() = default;
  // The whole rectangle and the work area of the monitor nearest to `around`.
  virtual bool GetNearest(const RECT& around, RECT* monitor, RECT* work) = 0;
};

class MonitorUtils {
 public:
  MonitorUtils() = default;
  virtual ~MonitorUtils() = default;

  void GetWorkArea(RECT* rect);
  void GetMonitorRect(RECT* rect);
  void Maximize(HWND window);
  void Restore(HWND window);
  void CenterWindow(HWND owner, HWND window);
  void FullScreen(HWND reference, HWND window);

  bool IsMaximized() const { return m_maximized; }
  bool IsFullScreen() const { return m_fullScreen; }
  const RECT& RestoreRect() const { return m_restore; }
  void SetDefaultRect(const RECT& rect) { m_default = rect; }
  const RECT& DefaultRect() const { return m_default; }

  // Null puts the platform's queries back.
  static void SetMonitorSource(IMonitorSource* source);

 private:
  bool m_maximized = false;
  bool m_fullScreen = false;
  RECT m_restore = {};
  RECT m_default = {};
};

}  // namespace Glint
