/*
 * Copies a window's pixels into a Picture and writes pictures as 24-bit BMP files. Both capture
 * functions size the picture from the window rectangle and share Read, which draws into a 32-bit
 * bitmap and copies its memory out. A failed capture gives an empty Picture, which SaveBmp
 * refuses.
 */
#include "WindowShot.h"

#include "kit/Gdi.h"
#include "kit/Handles.h"

namespace testshot {

namespace {

// A non-null `printed` window draws itself and x and y are ignored; otherwise the rectangle at x,
// y is copied from `source`.
Picture Read(HDC source, int x, int y, int width, int height, HWND printed) {
  Picture picture;
  if (width <= 0 || height <= 0) return picture;
  kit::CMemoryDC memory(source);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows run top down, so the first pixel is the top left one.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  kit::CBitmap dib(::CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!memory || !dib || !bits) return picture;
  {
    // GDI may batch drawing, so the block ends with GdiFlush before the bits are read directly.
    kit::CSelect selected(memory.Get(), dib.Get());
    if (printed)
      ::PrintWindow(printed, memory.Get(), 0);
    else
      ::BitBlt(memory.Get(), 0, 0, width, height, source, x, y, SRCCOPY);
    ::GdiFlush();
  }
  picture.width = width;
  picture.height = height;
  const auto* from = static_cast<const DWORD*>(bits);
  picture.pixels.assign(from, from + static_cast<size_t>(width) * height);
  // Clears the unused top byte, so equal colours compare equal.
  for (DWORD& p : picture.pixels) p &= 0xFFFFFF;
  return picture;
}

}  // namespace

// Asks the window to paint itself, so parts covered by other windows are drawn too.
Picture CaptureWindow(HWND window) {
  RECT r{};
  if (!::GetWindowRect(window, &r)) return Picture();
  kit::CClientDC screen(nullptr);
  return Read(screen.Get(), 0, 0, r.right - r.left, r.bottom - r.top, window);
}

// Takes what the screen shows at the window's place, including anything lying over it.
Picture CaptureScreenOf(HWND window) {
  RECT r{};
  if (!::GetWindowRect(window, &r)) return Picture();
  kit::CClientDC screen(nullptr);
  return Read(screen.Get(), r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr);
}

std::wstring TestsFolderFile(const wchar_t* name) {
  wchar_t exe[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring folder(exe);
  folder.erase(folder.find_last_of(L'\\') + 1);
  return folder + name;
}

bool SaveBmp(const Picture& picture, const std::wstring& path) {
  if (picture.width <= 0 || picture.height <= 0) return false;
  // BMP rows are padded to 4 bytes: 5 pixels take 15 bytes and a stride of 16.
  const int stride = (picture.width * 3 + 3) & ~3;
  std::vector<BYTE> data(static_cast<size_t>(stride) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    // Rows are stored bottom up, matching the positive biHeight: with 3 rows, y = 0 goes to row 2.
    BYTE* row = &data[static_cast<size_t>(picture.height - 1 - y) * stride];
    for (int x = 0; x < picture.width; ++x) {
      DWORD p = picture.At(x, y);
      row[x * 3] = static_cast<BYTE>(p & 0xFF);
      row[x * 3 + 1] = static_cast<BYTE>((p >> 8) & 0xFF);
      row[x * 3 + 2] = static_cast<BYTE>((p >> 16) & 0xFF);
    }
  }
  BITMAPINFOHEADER info{};
  info.biSize = sizeof(info);
  info.biWidth = picture.width;
  info.biHeight = picture.height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = static_cast<DWORD>(data.size());
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + info.biSizeImage;
  kit::CFileHandle out(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!out) return false;
  DWORD written = 0;
  return ::WriteFile(out.Get(), &file, sizeof(file), &written, nullptr) &&
         ::WriteFile(out.Get(), &info, sizeof(info), &written, nullptr) &&
         ::WriteFile(out.Get(), data.data(), info.biSizeImage, &written, nullptr);
}

}  // namespace testshot
