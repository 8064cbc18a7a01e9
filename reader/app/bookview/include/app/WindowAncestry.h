// Window ancestry tests of the reading view's routing and aids (false for a null window or one
// that is not a window).
#pragma once

#include <windows.h>

bool IsWindowWithin(HWND window, HWND ancestor);
// A window up the chain before `ancestor` is not a plain child (a popup, an owned window).
bool IsOutsideChildChain(HWND window, HWND ancestor);
// The window, or a plain child of it, is the one under the screen point.
bool IsWindowAtPoint(HWND window, POINT screenPoint);
