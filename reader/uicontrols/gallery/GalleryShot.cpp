// Screenshots of the gallery window and its popups.
#include "GalleryShot.h"

#include "bk/MemoryDc.h"
#include "kit/Handles.h"

namespace {

// The client area, or with `whole` the whole window, as PrintWindow draws it.
GalleryPicture Capture(HWND window, bool whole) {
  // This 0 by 0 picture is what a failed or empty capture returns. Pasting it does nothing,
  // because Paste loops over the part's own width and height.
  GalleryPicture out;
  RECT client;
  if (whole) {
    RECT r;
    if (!::GetWindowRect(window, &r)) return out;
    // The window's screen rectangle is moved to (0, 0), so right and bottom become the size: (100,
    // 50)-(300, 200) gives 200 by 150.
    client = RECT{0, 0, r.right - r.left, r.bottom - r.top};
  } else if (!::GetClientRect(window, &client)) {
    return out;
  }
  if (client.right <= 0 || client.bottom <= 0) return out;
  MemoryDc shot;
  shot.Prepare(client, nullptr, false);
  ::PrintWindow(window, shot.Dc(), whole ? 0 : PW_CLIENTONLY);
  out.width = client.right;
  out.height = client.bottom;
  out.pixels.resize(static_cast<size_t>(out.width * out.height));
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.pixels[static_cast<size_t>(y * out.width + x)] = shot.PixelAt(x, y) & 0xFFFFFF;
  return out;
}

// Each pixel is tested on its own, so `at` may be negative and a part that hangs over an edge
// loses just the overhang. What lies inside replaces the old pixels.
void Paste(GalleryPicture* picture, const GalleryPicture& part, POINT at) {
  for (int y = 0; y < part.height; ++y)
    for (int x = 0; x < part.width; ++x)
      if (picture->Contains(at.x + x, at.y + y))
        picture->pixels[static_cast<size_t>((at.y + y) * picture->width + at.x + x)] =
            part.At(x, y);
}

// Child windows (hosted controls) are not in their parent's PrintWindow picture: each is
// captured whole and pasted where it lies, its own children first.
struct PasteJob {
  GalleryPicture* picture;
  HWND parent;
  POINT origin;  // the screen point at the picture's (0, 0)
};

// EnumChildWindows also reports grandchildren. The parent test passes over them here, since the
// nested enumeration below pastes them into their own parent's picture first. TRUE keeps the
// enumeration going after a skipped child.
BOOL CALLBACK PasteChild(HWND child, LPARAM param) {
  auto* job = reinterpret_cast<PasteJob*>(param);
  if (::GetParent(child) != job->parent || !::IsWindowVisible(child)) return TRUE;
  RECT r;
  ::GetWindowRect(child, &r);
  GalleryPicture part = Capture(child, true);
  // The child was captured whole, so its picture starts at the window's corner, not at its client
  // area's.
  PasteJob inner{&part, child, POINT{r.left, r.top}};
  ::EnumChildWindows(child, PasteChild, reinterpret_cast<LPARAM>(&inner));
  Paste(job->picture, part, POINT{r.left - job->origin.x, r.top - job->origin.y});
  return TRUE;
}

}  // namespace

GalleryPicture CaptureClient(HWND window) {
  GalleryPicture out = Capture(window, false);
  // The picture holds just the client area here, so its (0, 0) is the client corner on the screen.
  POINT origin{0, 0};
  ::ClientToScreen(window, &origin);
  PasteJob job{&out, window, origin};
  ::EnumChildWindows(window, PasteChild, reinterpret_cast<LPARAM>(&job));
  return out;
}

// The point goes through screen coordinates: with client corners at (100, 100) for `base` and
// (340, 260) for `window` the result is (240, 160).
POINT ClientOffset(HWND base, HWND window) {
  POINT origin{0, 0};
  ::ClientToScreen(window, &origin);
  ::ScreenToClient(base, &origin);
  return origin;
}

void PasteWindow(GalleryPicture* picture, HWND base, HWND popup) {
  Paste(picture, CaptureClient(popup), ClientOffset(base, popup));
}

bool SaveBmp(const std::wstring& path, const GalleryPicture& picture) {
  const int width = picture.width;
  const int height = picture.height;
  // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored in 16.
  const int stride = (width * 3 + 3) & ~3;
  std::vector<BYTE> data(static_cast<size_t>(stride * height));
  for (int y = 0; y < height; ++y) {
    // A positive biHeight means the bottom row is stored first, so picture row 0 goes to the end
    // of the data.
    BYTE* row = &data[static_cast<size_t>((height - 1 - y) * stride)];
    for (int x = 0; x < width; ++x) {
      DWORD p = picture.At(x, y);
      // A 24-bit BMP stores blue, green, red, while the picture's value has blue in its lowest
      // byte.
      row[x * 3] = static_cast<BYTE>(p & 0xFF);
      row[x * 3 + 1] = static_cast<BYTE>((p >> 8) & 0xFF);
      row[x * 3 + 2] = static_cast<BYTE>((p >> 16) & 0xFF);
    }
  }
  BITMAPINFOHEADER info{};
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;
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
