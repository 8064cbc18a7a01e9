#pragma once
// What the host-window tests share: layouts written into a temporary theme folder, a dialog
// that can be driven from inside its modal run, pixels of captures.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "Doubles.h"
#include "TestSupport.h"
#include "dialog/BkDialog.h"
#include "ctl/ThemeResources.h"
#include "dialog/HostServices.h"

namespace dlgtest {

// A temporary theme folder for the core's services, with the test creators registered.
class ThemeFolder {
 public:
  ThemeFolder() {
    bktest::RegisterTestCreators();
    SetThemeDirectory(m_folder.Path());
  }
  ~ThemeFolder() { SetThemeDirectory(L""); }
  void Write(const wchar_t* name, const std::string& text) { m_folder.Write(name, text); }
  const std::wstring& Path() const { return m_folder.Path(); }

 private:
  glinttest::TempFolder m_folder;
};

// A dialog that runs `onShow` when it is shown (inside RunModal, before the loop starts).
class CScriptedDialog : public CBkDialog {
 public:
  int OnShow(BOOL show) override {
    if (show && onShow) onShow(this);
    return 0;
  }
  std::function<void(CScriptedDialog*)> onShow;
};

inline void Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

// The window's client area as PrintWindow captures it, top-down, 0xRRGGBB per pixel.
struct Shot {
  int width = 0, height = 0;
  std::vector<DWORD> pixels;
  DWORD At(int x, int y) const {
    return (x < 0 || y < 0 || x >= width || y >= height) ? 0xFFFFFFFF
                                                         : pixels[static_cast<size_t>(y * width + x)];
  }
};
Shot Capture(HWND window);
// A MemoryDc's pixel as 0xRRGGBB.
DWORD Rgb(DWORD bgra);
// Within 3 per channel: fills blend with the style's alpha.
inline bool Near(DWORD want, DWORD got) {
  for (int shift = 0; shift < 24; shift += 8) {
    int a = static_cast<int>((want >> shift) & 0xFF), b = static_cast<int>((got >> shift) & 0xFF);
    if (a - b > 3 || b - a > 3) return false;
  }
  return true;
}
inline DWORD RgbOf(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

}  // namespace dlgtest
