/*
 * Draws a small pill with dots into a device context. Paint takes its rectangle from Place, works
 * out colour and coverage of the pixels from sample points in an off-screen 32-bit bitmap, then
 * blends that onto the target in one call. Nothing is kept between calls, so the caller passes the
 * step each time.
 */
#include "view/BusyMark.h"

#include <math.h>
#include <stdint.h>

#include <algorithm>

#include "kit/Gdi.h"

namespace pdfengine {
namespace {

const int kSamples = 4;          // a pixel's samples on each axis (4 x 4)
const double kDotRadius = 3.0;
const double kDotGap = 12.0;     // from one dot's middle to the next

// Colours are held already multiplied by their alpha (b, g, r up to 255, a up to 1), so samples
// can be averaged by plain addition.
struct Premultiplied {
  double b = 0, g = 0, r = 0, a = 0;
  // Paints colour at alpha (0-1) over what is there.
  void Over(COLORREF colour, double alpha) {
    b = GetBValue(colour) * alpha + b * (1 - alpha);
    g = GetGValue(colour) * alpha + g * (1 - alpha);
    r = GetRValue(colour) * alpha + r * (1 - alpha);
    a = alpha + a * (1 - alpha);
  }
};

// The signed distance from the pill's edge (negative inside): a capsule of the mark's size.
double PillDistance(double x, double y) {
  // The distance to the middle segment (x 16 to 42 at y 10) less the radius 10: the point (0, 10)
  // is 10 away from x 16, so it gives 0, on the edge.
  const double radius = BusyMark::kHeight / 2.0;
  const double dx = std::max(0.0, fabs(x - BusyMark::kWidth / 2.0) - (BusyMark::kWidth / 2.0 - radius));
  const double dy = y - BusyMark::kHeight / 2.0;
  return sqrt(dx * dx + dy * dy) - radius;
}

}  // namespace

RECT BusyMark::Place(const RECT& seen) {
  // A part under 60 x 28 gets the empty rectangle, on which Paint returns.
  if (seen.right - seen.left < kWidth + 8 || seen.bottom - seen.top < kHeight + 8)
    return RECT{0, 0, 0, 0};
  const int left = (seen.left + seen.right - kWidth) / 2;
  const int top = (seen.top + seen.bottom - kHeight) / 2;
  return RECT{left, top, left + kWidth, top + kHeight};
}

void BusyMark::Paint(HDC dc, const RECT& seen, int step) {
  const RECT place = Place(seen);
  if (IsRectEmpty(&place)) return;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = kWidth;
  // Negative height: rows run from the top down, as py does.
  info.bmiHeader.biHeight = -kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  kit::CBitmap picture(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  kit::CMemoryDC source(dc);
  if (!picture || !bits || !source) return;
  uint8_t* out = static_cast<uint8_t*>(bits);
  const double share = 1.0 / (kSamples * kSamples);
  for (int py = 0; py < kHeight; ++py) {
    for (int px = 0; px < kWidth; ++px) {
      Premultiplied sum;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double x = px + (sx + 0.5) / kSamples, y = py + (sy + 0.5) / kSamples;
          Premultiplied s;
          const double edge = PillDistance(x, y);
          // A sample outside adds nothing but still counts in the share: 8 of 16 samples on white
          // give 128 in colour and alpha alike.
          if (edge > 0) continue;
          // The canvas fill (opaque: the page's marks through it looked restless), and a
          // hairline of line strong just inside its edge.
          s.Over(edge > -1.0 ? Line() : Surface(), 1.0);
          for (int i = 0; i < kSteps; ++i) {
            // Middles at x 14, 26 and 38; a step outside 0 to 2 lights no dot.
            const double cx = kWidth / 2.0 + (i - (kSteps - 1) / 2.0) * kDotGap;
            const double dx = x - cx, dy = y - kHeight / 2.0;
            if (dx * dx + dy * dy <= kDotRadius * kDotRadius) s.Over(i == step ? Accent() : Line(), 1.0);
          }
          sum.b += s.b * share;
          sum.g += s.g * share;
          sum.r += s.r * share;
          sum.a += s.a * share;
        }
      }
      uint8_t* p = out + (static_cast<size_t>(py) * kWidth + px) * 4;
      p[0] = static_cast<uint8_t>(sum.b + 0.5);
      p[1] = static_cast<uint8_t>(sum.g + 0.5);
      p[2] = static_cast<uint8_t>(sum.r + 0.5);
      // Only alpha needs scaling to 255; AC_SRC_ALPHA expects the colours premultiplied, as they
      // are.
      p[3] = static_cast<uint8_t>(sum.a * 255 + 0.5);
    }
  }
  kit::CSelect selected(source.Get(), picture.Get());
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, place.left, place.top, kWidth, kHeight, source.Get(), 0, 0, kWidth, kHeight, blend);
}

}  // namespace pdfengine
