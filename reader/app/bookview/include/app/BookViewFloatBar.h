// What the other parts of the reading view ask of the full-screen tool bar: BookViewFullScreen
// answers it. Without a bar every answer is "no". UI thread only.
#pragma once

#include <windows.h>

class IFloatBarState {
 public:
  virtual bool IsOverFloatBar(POINT screenPoint) = 0;
  // A bar fading in or shown fades out (a menu comes over the page).
  virtual void SendFloatBarAway() = 0;
  // The window of the bar's page-number edit, null without one.
  virtual HWND FloatBarPageEdit() = 0;
  // The window is the bar's own or its layered companion.
  virtual bool IsFloatBarWindow(HWND window) = 0;

 protected:
  ~IFloatBarState() = default;
};
