// The strategies' result windows: hidden top-level windows on the UI thread that receive what
// the split sends (LAYOUT_RESULT from the split thread, WM_COPYDATA from the split program).
#pragma once

#include <windows.h>

#include "winlayer/WindowObject.h"

// Makes window a hidden top-level result window; null when it cannot be made.
HWND CreateSplitResultWindow(wl::CWindowObject& window);
