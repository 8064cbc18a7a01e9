/*
 * Drives live windows from the test's own thread and reads back what they draw. Input is sent
 * straight to the window's procedure, then Pump empties the thread's queue so that posted work has
 * run before the caller looks at the result. Both captures go through Print, which has the window
 * draw into a 32-bit bitmap and copies the pixels into a Shot; Capture then lays the visible
 * direct children over the host's client area. Callers must be on the thread that owns the
 * windows, because Pump serves only that thread's queue.
 */
#include "DialogTestSupport.h"

#include <cstdio>

#include "bk/BkWnd.h"
#include "kit/Gdi.h"

namespace settingstest {

// Cuts at the last backslash and keeps none at the end: C:\t\a.exe gives C:\t.
std::wstring TestFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  return folder.substr(0, folder.find_last_of(L'\\'));
}

// The subpath has to be a string literal, since the compiler joins it to the backslash before it.
std::wstring ThemeDirectory() { return TestFolder() + L"\\" SETTINGS_THEME_SUBPATH; }

void Pump() {
  // Bounded: a message that posts itself again or a window that never validates its paint
  // would keep the queue from ever running dry.
  constexpr DWORD kLimitMs = 2000;
  const DWORD start = GetTickCount();
  MSG msg;
  // The time is checked before a message is taken, so none is removed and then dropped at the
  // limit. The unsigned difference stays right when the tick count wraps.
  while (GetTickCount() - start < kLimitMs && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void PumpFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    Pump();
    // Sleeps until a message arrives, at most 10 ms, so that the loop neither spins nor overruns
    // by much.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  // Takes what arrived during the last wait, and pumps once even for a time of 0.
  Pump();
}

DWORD Shot::At(int x, int y) const {
  // No captured pixel can equal this value, because Print clears the top byte.
  if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFF;
  return pixels[static_cast<size_t>(y) * width + x];
}

bool Shot::Save(const std::wstring& path) const {
  if (width <= 0 || height <= 0) return false;
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (!file) return false;
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 and gets 16. The padding
  // stays zero, as the line buffer starts zeroed and the loop writes only the pixels.
  const int stride = (width * 3 + 3) & ~3;
  BITMAPFILEHEADER header = {};
  BITMAPINFOHEADER info = {};
  header.bfType = 0x4D42;
  header.bfOffBits = sizeof(header) + sizeof(info);
  header.bfSize = header.bfOffBits + stride * height;
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  fwrite(&header, sizeof(header), 1, file);
  fwrite(&info, sizeof(info), 1, file);
  std::vector<BYTE> line(stride);
  // A positive height in the header means that the bottom row comes first; each pixel is stored
  // blue, green, red.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const DWORD p = At(x, y);
      line[x * 3] = p & 0xFF;
      line[x * 3 + 1] = (p >> 8) & 0xFF;
      line[x * 3 + 2] = (p >> 16) & 0xFF;
    }
    fwrite(line.data(), 1, stride, file);
  }
  fclose(file);
  return true;
}

namespace {

// On failure returns an empty Shot of size 0 by 0.
Shot Print(HWND window, int width, int height, UINT flags) {
  Shot shot;
  if (width <= 0 || height <= 0) return shot;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // Negative for a top-down bitmap, so that row 0 of the pixels is the top row.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  kit::CBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  kit::CMemoryDC dc(nullptr);
  if (!bitmap || !dc) return shot;
  // Declared last and so destroyed first, while the DC and the bitmap both still exist.
  kit::CSelect select(dc.Get(), bitmap.Get());
  RECT all = {0, 0, width, height};
  // Whatever the window leaves unpainted comes out white instead of the bitmap's initial black.
  FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  PrintWindow(window, dc.Get(), flags);
  // GDI may batch its drawing; the bits are read directly below, so it has to be finished first.
  GdiFlush();
  shot.width = width;
  shot.height = height;
  const DWORD* src = static_cast<const DWORD*>(bits);
  shot.pixels.assign(src, src + static_cast<size_t>(width) * height);
  // GDI gives the fourth byte no defined value; cleared, the pixels compare with plain 0xRRGGBB.
  for (DWORD& p : shot.pixels) p &= 0xFFFFFF;
  return shot;
}

LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

POINT Centre(CBkWnd* control) {
  RECT r = {};
  control->GetRect(&r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Visible child windows paste themselves over the host's picture (PrintWindow of the host
// draws only the host).
BOOL CALLBACK PasteChild(HWND child, LPARAM param) {
  auto* shot = reinterpret_cast<std::pair<HWND, Shot*>*>(param);
  // The enumeration also reaches grandchildren, which are passed over. Visibility is the child's
  // own style bit, so children of a hidden host are still pasted.
  if (GetParent(child) != shot->first || !(GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE))
    return TRUE;
  RECT rect;
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, shot->first, reinterpret_cast<POINT*>(&rect), 2);
  Shot part = Print(child, rect.right - rect.left, rect.bottom - rect.top, 0);
  for (int y = 0; y < part.height; ++y) {
    for (int x = 0; x < part.width; ++x) {
      const int tx = rect.left + x, ty = rect.top + y;
      // A child may reach past the host's client area; that part is clipped.
      if (tx >= 0 && ty >= 0 && tx < shot->second->width && ty < shot->second->height)
        shot->second->pixels[static_cast<size_t>(ty) * shot->second->width + tx] = part.At(x, y);
    }
  }
  return TRUE;
}

}  // namespace

Shot Capture(HWND window) {
  RECT client = {};
  GetClientRect(window, &client);
  Shot shot = Print(window, client.right, client.bottom, PW_CLIENTONLY);
  std::pair<HWND, Shot*> param(window, &shot);
  EnumChildWindows(window, PasteChild, reinterpret_cast<LPARAM>(&param));
  return shot;
}



Shot CaptureWindow(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  return Print(window, rect.right - rect.left, rect.bottom - rect.top, 0);
}

void ClickAt(HWND host, int x, int y) {
  // The move comes first so that the host can update its hover state before the press.
  SendMessageW(host, WM_MOUSEMOVE, 0, Point(x, y));
  SendMessageW(host, WM_LBUTTONDOWN, MK_LBUTTON, Point(x, y));
  SendMessageW(host, WM_LBUTTONUP, 0, Point(x, y));
  Pump();
}

void ClickControl(HWND host, CBkWnd* control) {
  const POINT c = Centre(control);
  ClickAt(host, c.x, c.y);
}

void DoubleClickControl(HWND host, CBkWnd* control) {
  // Taken once, so both clicks land on the same spot even if the first one moves the control.
  const POINT c = Centre(control);
  ClickAt(host, c.x, c.y);
  // Windows sends down, up, double-click, up; ClickAt has already sent the first pair.
  SendMessageW(host, WM_LBUTTONDBLCLK, MK_LBUTTON, Point(c.x, c.y));
  SendMessageW(host, WM_LBUTTONUP, 0, Point(c.x, c.y));
  Pump();
}

void PressKey(HWND window, UINT vk, bool ctrl, bool shift, bool alt) {
  BYTE saved[256];
  GetKeyboardState(saved);
  BYTE state[256];
  std::copy(saved, saved + 256, state);
  state[VK_CONTROL] = ctrl ? 0x80 : 0;
  state[VK_SHIFT] = shift ? 0x80 : 0;
  state[VK_MENU] = alt ? 0x80 : 0;
  // Changes only this thread's key table: GetKeyState sees the modifiers, GetAsyncKeyState does
  // not. The high bit, 0x80, means held.
  SetKeyboardState(state);
  // With Alt held Windows reports a key as WM_SYSKEYDOWN. The key has to be sent between the two
  // state changes, while the modifiers are in place.
  SendMessageW(window, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 1);
  SetKeyboardState(saved);
  Pump();
}

}  // namespace settingstest
