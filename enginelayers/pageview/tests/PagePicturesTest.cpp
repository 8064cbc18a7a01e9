// A picture handed over with the bitmap its file was written from shows as the file's own
// decoding would: premultiplied pictures over white, GDI-drawn ones opaque.
#include <gtest/gtest.h>

#include <windows.h>
#include <gdiplus.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ImageCache.h"
#include "kit/Gdi.h"
#include "pageview/PagePictures.h"

namespace {

// Checks that the picture cache yields the same pixels whether it decodes a PNG or was handed the
// bitmap behind it. One picture is drawn with premultiplied alpha and then with alpha unused, and
// saved each time under two names, with the bitmap handed over for the second name. Both cache
// entries are read back as 32-bit pixels and compared. GDI+ has to be started before the files are
// written, so the session comes first.
struct GdiplusSession {
  GdiplusSession() {
    ::Gdiplus::GdiplusStartupInput input;
    ::Gdiplus::GdiplusStartup(&token, &input, nullptr);
  }
  ULONG_PTR token = 0;
};

// The negative height makes rows run top-down, so pixel (x, y) is bits[y * w + x]. The memory
// belongs to the bitmap and lasts only as long as its handle.
kit::CBitmap Dib(int w, int h, DWORD** bits) {
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
  void* p = nullptr;
  kit::CBitmap made(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0));
  *bits = static_cast<DWORD*>(p);
  return made;
}

// The file as the text engine writes it: with its alpha where used, else from the handle.
bool WritePng(HBITMAP bitmap, const DWORD* bits, int w, int h, bool alpha, const std::wstring& path) {
  // With alpha, GDI+ reads the premultiplied pixels in place. A picture made from the handle
  // ignores the alpha byte, so its file is opaque although that byte is 0.
  static const CLSID png = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
  std::unique_ptr<::Gdiplus::Bitmap> image(
      alpha ? new ::Gdiplus::Bitmap(w, h, w * 4, PixelFormat32bppPARGB,
                                    reinterpret_cast<BYTE*>(const_cast<DWORD*>(bits)))
            : new ::Gdiplus::Bitmap(bitmap, nullptr));
  return image->Save(path.c_str(), &png, nullptr) == ::Gdiplus::Ok;
}

std::vector<DWORD> PixelsOf(const pv::detail::Image& image) {
  std::vector<DWORD> out(static_cast<size_t>(image.width) * image.height);
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), image.width, -image.height, 1, 32, BI_RGB};
  kit::CMemoryDC dc(nullptr);
  ::GetDIBits(dc.Get(), image.bitmap.Get(), 0, image.height, out.data(), &info, DIB_RGB_COLORS);
  return out;
}

}  // namespace

TEST(PagePictures, AHandedOverPictureShowsAsItsFileDecoded) {
  GdiplusSession gdiplus;
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  const int w = 37, h = 23;
  for (bool alpha : {true, false}) {
    DWORD* bits = nullptr;
    kit::CBitmap bitmap = Dib(w, h, &bits);
    ASSERT_TRUE(bitmap && bits);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Colours stay at or below alpha, as premultiplied pixels need: at (10, 5) alpha is 85,
        // red 68 * 85 / 255 = 22, green 18 and blue 42.
        const DWORD a = alpha ? static_cast<DWORD>((x * 7 + y * 3) % 256) : 0;
        const DWORD r = (x * 255 / w) * (alpha ? a : 255) / 255, g = (y * 255 / h) * (alpha ? a : 255) / 255;
        bits[y * w + x] = (a << 24) | (r << 16) | (g << 8) | (alpha ? a / 2 : 0x80);
      }
    const std::wstring decoded = std::wstring(temp) + L"pv-picture-decoded.png";
    const std::wstring handed = std::wstring(temp) + L"pv-picture-handed.png";
    ASSERT_TRUE(WritePng(bitmap.Get(), bits, w, h, alpha, decoded));
    ASSERT_TRUE(WritePng(bitmap.Get(), bits, w, h, alpha, handed));
    ASSERT_TRUE(pv::KeepPictureOf(handed, bitmap.Get()));
    pv::detail::ImageCache cache;
    const pv::detail::Image* fromFile = cache.Get(decoded);
    const pv::detail::Image* given = cache.Get(handed);
    ASSERT_TRUE(fromFile && given);
    ASSERT_EQ(fromFile->width, given->width);
    ASSERT_EQ(fromFile->height, given->height);
    const std::vector<DWORD> a = PixelsOf(*fromFile), b = PixelsOf(*given);
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
      for (int c = 0; c < 32; c += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a[i] >> c) & 0xFF) - static_cast<int>((b[i] >> c) & 0xFF)));
    // PNG holds colours not multiplied by alpha, so the round trip through the file can round a
    // channel by one level.
    EXPECT_LE(worst, 1) << (alpha ? "premultiplied" : "opaque");
    ::DeleteFileW(decoded.c_str());
    ::DeleteFileW(handed.c_str());
  }
  EXPECT_FALSE(pv::KeepPictureOf(std::wstring(temp) + L"pv-no-such-picture.png", nullptr));
}
