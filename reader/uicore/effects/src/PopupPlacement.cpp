#include "effects/PopupPlacement.h"

#include <algorithm>

#include "glint/MonitorUtils.h"

POINT PopupPosition(POINT p, SIZE size, const RECT& monitor, int alignment) {
  const LONG w = size.cx, h = size.cy, R = monitor.right, B = monitor.bottom;
  switch (alignment) {
    case 1:
      return POINT{p.x + w >= R ? R - w : p.x, p.y + h >= B ? B - h : p.y};
    case 2:
      return POINT{p.x < R ? p.x : R - w, std::max<LONG>(p.y - h, 0)};
    case 3:
      return POINT{std::max<LONG>(p.x - w, 0), p.y >= B ? B - h : p.y};
    case 4:
      return POINT{std::max<LONG>(p.x - w, 0), std::max<LONG>(p.y - h, 0)};
    default:
      return p;
  }
}

void PlacePopupOnMonitor(POINT point, HWND popup, SIZE size, int alignment) {
  if (!popup || !::IsWindow(popup)) return;
  RECT monitor{point.x, point.y, point.x + 1, point.y + 1};
  Glint::MonitorUtils().GetMonitorRect(&monitor);
  POINT at = PopupPosition(point, size, monitor, alignment);
  // On top as it shows: a popup shown again would keep its old place among the windows, below
  // those shown since (the page arrows), and under Wine without a window manager below its owner.
  ::SetWindowPos(popup, HWND_TOP, at.x, at.y, size.cx, size.cy, SWP_SHOWWINDOW);
}
