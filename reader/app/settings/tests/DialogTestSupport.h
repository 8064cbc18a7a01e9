// What the window tests of the settings share: the toolkit started on the reader's theme as the
// reader starts it, captures of windows and their BMP files, clicks and keys sent as messages.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CBkWnd;

namespace settingstest {

// The theme folder the tests read (the reader's installed theme).
std::wstring ThemeDirectory();
// The folder of the test program.
std::wstring TestFolder();

void Pump();
// Pumps for about this long (timers and posted messages run).
void PumpFor(DWORD milliseconds);

// A window's client area as PrintWindow draws it, top-down, 0xRRGGBB per pixel.
struct Shot {
  int width = 0;
  int height = 0;
  std::vector<DWORD> pixels;
  DWORD At(int x, int y) const;
  bool Save(const std::wstring& path) const;  // a 24-bit BMP
};
Shot Capture(HWND window);
// The whole window (frame and region included) as PrintWindow draws it.
Shot CaptureWindow(HWND window);

// A left click (down and up) at the centre of a control's rectangle, as the host receives it.
void ClickControl(HWND host, CBkWnd* control);
void DoubleClickControl(HWND host, CBkWnd* control);
void ClickAt(HWND host, int x, int y);

// A key down of the window with the modifiers held in the thread's key state meanwhile.
void PressKey(HWND window, UINT vk, bool ctrl, bool shift, bool alt);

}  // namespace settingstest
