// The strategies' result windows: message-only windows on the UI thread that receive what the
// split sends (LAYOUT_RESULT from the split thread, WM_COPYDATA from the split program, which
// gets the handle on its command line).
#pragma once

#include <windows.h>

#include "winlayer/WindowObject.h"

// Makes window a message-only result window; null when it cannot be made.
HWND CreateSplitResultWindow(wl::CWindowObject& window);
