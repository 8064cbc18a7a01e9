#include "split/SplitResultWindow.h"

HWND CreateSplitResultWindow(wl::CWindowObject& window) {
  return window.Create(nullptr, nullptr, nullptr,
                       WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                       WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);
}
