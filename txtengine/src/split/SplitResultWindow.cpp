#include "split/SplitResultWindow.h"

// Message-only: nothing is ever shown in it, and a hidden top-level window cost every split
// (each open, each relayout) about 6 ms under Wine.
HWND CreateSplitResultWindow(wl::CWindowObject& window) {
  return window.Create(HWND_MESSAGE, nullptr, nullptr, 0, 0);
}
