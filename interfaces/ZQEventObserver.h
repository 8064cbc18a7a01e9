// The data library's list of windows that hear about setting changes.
#pragma once

#include <windows.h>

#include "ZVObject.h"

struct IZQEventObserver : IZVInterface {
  ZV_INTERFACE_ID(1064);
  // Appends the window unless it is listed already; TRUE.
  virtual BOOL AddWindow(HWND window) = 0;
  // Removes the first equal entry (the others keep their order); TRUE also when not listed.
  virtual BOOL RemoveWindow(HWND window) = 0;
  // Posts the message to every listed window in list order, without waiting; TRUE.
  virtual BOOL Broadcast(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};
