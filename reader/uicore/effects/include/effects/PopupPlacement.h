#pragma once
// Placing a popup (a menu, a floating window) at a point inside the point's monitor.
#include <windows.h>

// Alignments: 1 right and down, 2 right and up, 3 left and down, 4 left and up; another value
// puts the popup's corner at the point. The monitor's whole rectangle bounds the right and
// bottom edges; the lower bounds are 0, not the monitor's left or top edge.
POINT PopupPosition(POINT point, SIZE size, const RECT& monitor, int alignment);
// Shows the popup at that place with that size (SWP_SHOWWINDOW | SWP_NOZORDER) on the monitor
// nearest to the point (through the monitor seam of the base library); nothing without a
// window.
void PlacePopupOnMonitor(POINT point, HWND popup, SIZE size, int alignment);
