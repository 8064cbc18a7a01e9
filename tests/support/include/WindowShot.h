// Screenshots for tests and demo programs: a window captured with PrintWindow (hidden windows
// too) or the screen's pixels under it (layered windows, which only the screen shows), saved
// as a 24-bit BMP into the build's tests folder.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testshot {

// Top-down 0xRRGGBB pixels.
struct Picture {
  int width = 0, height = 0;
  std::vector<DWORD> pixels;
  DWORD At(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0xFFFFFFFF
                                                       : pixels[static_cast<size_t>(y) * width + x];
  }
};

// The whole window (frame included) through PrintWindow.
Picture CaptureWindow(HWND window);
// What the screen shows inside the window's rectangle.
Picture CaptureScreenOf(HWND window);
// "<tests folder>\<name>" (the folder of the running program).
std::wstring TestsFolderFile(const wchar_t* name);
bool SaveBmp(const Picture& picture, const std::wstring& path);

}  // namespace testshot
