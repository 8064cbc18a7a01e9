#pragma once
// Screenshots of the gallery: a window's client area as PrintWindow draws it, popups pasted
// over it where they lie on the screen, saved as a 24-bit BMP.
#include <windows.h>

#include <string>
#include <vector>

// A top-down picture, 0xRRGGBB per pixel.
struct GalleryPicture {
  int width = 0;
  int height = 0;
  std::vector<DWORD> pixels;
  DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

GalleryPicture CaptureClient(HWND window);
// `picture` is in the client coordinates of `base`; `popup` is pasted where it shows.
void PasteWindow(GalleryPicture* picture, HWND base, HWND popup);
// Where the client area of `window` starts in the client coordinates of `base`.
POINT ClientOffset(HWND base, HWND window);
bool SaveBmp(const std::wstring& path, const GalleryPicture& picture);
