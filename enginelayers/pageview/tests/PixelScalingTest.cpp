// Pictures resized in memory: flat colours stay exact, shrinking averages, growing blends
// between neighbours, and the result is the platform's halftone stretch within a few levels
// (of 255: the filters differ a little at the edges of what a target pixel covers).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "PixelScaling.h"
#include "kit/Gdi.h"

using pv::detail::ScalePixels;

namespace {

std::vector<DWORD> Scaled(const std::vector<DWORD>& from, int w, int h, int tw, int th) {
  std::vector<DWORD> to(static_cast<size_t>(tw) * th, 0xDEADBEEF);
  EXPECT_TRUE(ScalePixels(from, w, h, to.data(), tw, th));
  return to;
}

int Channel(DWORD p, int i) { return static_cast<int>((p >> (8 * i)) & 0xFF); }

}  // namespace

TEST(PixelScaling, AFlatPictureKeepsItsExactColourAtEverySize) {
  const DWORD colour = 0xFF3C7AB1;
  const struct { int w, h, tw, th; } cases[] = {
      {902, 597, 839, 555}, {902, 597, 1804, 1194}, {7, 3, 1, 1}, {1, 1, 40, 9}, {13, 11, 13, 11},
      {300, 2, 7, 5},
  };
  for (const auto& c : cases) {
    const std::vector<DWORD> from(static_cast<size_t>(c.w) * c.h, colour);
    const std::vector<DWORD> to = Scaled(from, c.w, c.h, c.tw, c.th);
    for (DWORD p : to) ASSERT_EQ(colour, p) << c.w << "x" << c.h << " -> " << c.tw << "x" << c.th;
  }
}

TEST(PixelScaling, ShrinkingAveragesWhatATargetPixelCovers) {
  // Two pixels into one: their mean, channel by channel.
  EXPECT_EQ(0x80402010u, Scaled({0xFF804020, 0x01000000}, 2, 1, 1, 1)[0]);
  // A black and white checkerboard halved: every pixel mid grey.
  std::vector<DWORD> board(16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) board[y * 16 + x] = ((x + y) % 2) ? 0xFFFFFFFF : 0xFF000000;
  for (DWORD p : Scaled(board, 16, 16, 8, 8)) EXPECT_EQ(0xFF808080u, p);
  // Three into two: the middle pixel counts half in each.
  const std::vector<DWORD> row = Scaled({0xFF000000, 0xFF000090, 0xFF0000FF}, 3, 1, 2, 1);
  EXPECT_EQ(0x30, Channel(row[0], 0));
  EXPECT_EQ(0xDA, Channel(row[1], 0));
}

TEST(PixelScaling, GrowingBlendsNeighboursAndRepeatsTheEdges) {
  const std::vector<DWORD> row = Scaled({0xFF000000, 0xFF0000FF}, 2, 1, 4, 1);
  EXPECT_EQ(0x00, Channel(row[0], 0));  // the edge repeats
  EXPECT_EQ(0x40, Channel(row[1], 0));  // a quarter of the way
  EXPECT_EQ(0xBF, Channel(row[2], 0));
  EXPECT_EQ(0xFF, Channel(row[3], 0));
}

TEST(PixelScaling, EmptyOrShortPicturesAreRefused) {
  DWORD out[4] = {1, 2, 3, 4};
  EXPECT_FALSE(ScalePixels({}, 0, 0, out, 2, 2));
  EXPECT_FALSE(ScalePixels({1, 2, 3}, 2, 2, out, 2, 2));
  EXPECT_FALSE(ScalePixels({1, 2, 3, 4}, 2, 2, out, 0, 2));
  EXPECT_FALSE(ScalePixels({1, 2, 3, 4}, 2, 2, nullptr, 2, 2));
  EXPECT_EQ(1u, out[0]);
}

TEST(PixelScaling, ASmoothPictureComesOutAsThePlatformsHalftoneStretch) {
  // A smooth picture (two gradients and a soft wave), shrunk to the reading zoom and grown.
  const int w = 240, h = 160;
  std::vector<DWORD> from(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      from[y * w + x] = 0xFF000000u | (static_cast<DWORD>(x * 255 / (w - 1)) << 16) |
                        (static_cast<DWORD>(y * 255 / (h - 1)) << 8) |
                        static_cast<DWORD>(std::lround(128 + 100 * std::sin(x / 15.0) * std::cos(y / 11.0)));
  const struct { int tw, th; } sizes[] = {{223, 148}, {120, 80}, {300, 200}};
  for (const auto& s : sizes) {
    const std::vector<DWORD> ours = Scaled(from, w, h, s.tw, s.th);
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
    void* bits = nullptr;
    kit::CBitmap source(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    ASSERT_TRUE(source && bits);
    std::memcpy(bits, from.data(), from.size() * 4);
    BITMAPINFO outInfo = info;
    outInfo.bmiHeader.biWidth = s.tw;
    outInfo.bmiHeader.biHeight = -s.th;
    void* outBits = nullptr;
    kit::CBitmap target(::CreateDIBSection(nullptr, &outInfo, DIB_RGB_COLORS, &outBits, nullptr, 0));
    ASSERT_TRUE(target && outBits);
    kit::CMemoryDC fromDc(nullptr), toDc(nullptr);
    {
      kit::CSelect in(fromDc.Get(), source.Get());
      kit::CSelect out(toDc.Get(), target.Get());
      ::SetStretchBltMode(toDc.Get(), HALFTONE);
      ::SetBrushOrgEx(toDc.Get(), 0, 0, nullptr);
      ASSERT_TRUE(::StretchBlt(toDc.Get(), 0, 0, s.tw, s.th, fromDc.Get(), 0, 0, w, h, SRCCOPY));
    }
    ::GdiFlush();
    const DWORD* platform = static_cast<const DWORD*>(outBits);
    int worst = 0;
    for (size_t i = 0; i < ours.size(); ++i)
      for (int c = 0; c < 3; ++c)
        worst = std::max(worst, std::abs(Channel(ours[i], c) - Channel(platform[i], c)));
    EXPECT_LE(worst, 8) << s.tw << "x" << s.th;
  }
}
