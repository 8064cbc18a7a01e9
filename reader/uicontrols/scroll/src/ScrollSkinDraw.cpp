/*
 * Draws scroll bar and slider parts from skin images whose states lie side by side, four to a row.
 * Each Draw function works out the cell width and the unscaled end size, picks the state's index
 * from its bits and passes them to DrawStateSlices, which cuts the cell into pieces. Backgrounds
 * and the grip have no states and are stretched directly. All pieces reach the screen through
 * ISkinCanvas, implemented here over GDI+ and GDI, and empty ones are dropped on the way.
 */
#include "ctl/ScrollSkinDraw.h"

#include <objidl.h>

#include <gdiplus.h>

#include "SkinStretch.h"
#include "kit/Gdi.h"

// Without a device context there is no graphics object, and every drawing call then does nothing.
CGdiplusCanvas::CGdiplusCanvas(HDC dc) : m_dc(dc) {
  if (dc) m_graphics = std::make_unique<Gdiplus::Graphics>(dc);
}

CGdiplusCanvas::~CGdiplusCanvas() = default;

void CGdiplusCanvas::Copy(Gdiplus::Image* image, const SkinPiece& d, const SkinPiece& s) {
  // If the two sizes differ, DrawImage scales the source piece to fill the destination.
  if (!m_graphics || !image) return;
  m_graphics->DrawImage(image, Gdiplus::Rect(d.x, d.y, d.w, d.h), s.x, s.y, s.w, s.h,
                        Gdiplus::UnitPixel);
}

void CGdiplusCanvas::Stretch(Gdiplus::Image* image, const SkinPiece& d, const SkinPiece& s) {
  if (!m_graphics || !image) return;
  SkinStretchPart(image, m_graphics.get(), d.x, d.y, d.w, d.h, s.x, s.y, s.w, s.h);
}

void CGdiplusCanvas::Fill(COLORREF color, const RECT& rect) {
  if (!m_dc) return;
  kit::CBrush brush(::CreateSolidBrush(color));
  ::FillRect(m_dc, &rect, brush.Get());
}

namespace {

// Lets callers compute pieces without checking them: a cap of 0, or the middle of a part 30 high
// with caps of 20 (30 - 40 = -10), is simply not drawn.
bool Drawable(const SkinPiece& d, const SkinPiece& s) {
  return d.w > 0 && d.h > 0 && s.w > 0 && s.h > 0;
}

void CopyPiece(ISkinCanvas& canvas, Gdiplus::Image* image, SkinPiece d, SkinPiece s) {
  if (Drawable(d, s)) canvas.Copy(image, d, s);
}

void StretchPiece(ISkinCanvas& canvas, Gdiplus::Image* image, SkinPiece d, SkinPiece s) {
  if (Drawable(d, s)) canvas.Stretch(image, d, s);
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

SIZE SkinImageSize(Gdiplus::Image* image) {
  if (!image) return SIZE{0, 0};
  return SIZE{static_cast<LONG>(image->GetWidth()), static_cast<LONG>(image->GetHeight())};
}

// Here c is the cap length, s the width of one state's cell, H the image height and i the state
// index. With cells 18 wide, state 2 starts at sx = 36.
void DrawStateSlices(ISkinCanvas& canvas, int c, int s, int x, int y, int w, int h,
                     Gdiplus::Image* image, int H, int i) {
  if (!image || s <= 0 || i < 0) return;
  if (c < 0) c = 0;
  int sx = s * i;
  // A part taller than the image is cut into rows. With H 18, h 100 and c 4, the caps stay 4 high
  // and the 10 rows between them fill 92. This test comes first, so a part that is both taller and
  // wider has its width scaled as a whole.
  if (H < h) {
    CopyPiece(canvas, image, {x, y, w, c}, {sx, 0, s, c});
    CopyPiece(canvas, image, {x, y + c, w, h - 2 * c}, {sx, c, s, H - 2 * c});
    CopyPiece(canvas, image, {x, y + h - c, w, c}, {sx, H - c, s, c});
  } else if (s < w) {
    CopyPiece(canvas, image, {x, y, c, h}, {sx, 0, c, H});
    CopyPiece(canvas, image, {x + c, y, w - 2 * c, h}, {sx + c, 0, s - 2 * c, H});
    // The right cap is measured back from the end of this state's cell: for width 18, state 2 and
    // cap 4 it starts at 54 - 4 = 50.
    CopyPiece(canvas, image, {x + w - c, y, c, h}, {s * (i + 1) - c, 0, c, H});
  } else {
    CopyPiece(canvas, image, {x, y, w, h}, {sx, 0, s, H});
  }
}

// Several bits may be set, so the order decides: 0x12 gives 3, because 0x10 is tested before 2.
int ScrollPartIndex(uint32_t state) {
  if (state & 4) return 4;
  if (state & 0x10) return 3;
  if (state & 2) return 2;
  return (state & 1) ? 1 : 0;
}

// Unlike ScrollPartIndex, bit 4 has no effect: 4 gives 0 and 5 gives 1.
int SliderPartIndex(uint32_t state) {
  if (state & 0x10) return 3;
  if (state & 2) return 2;
  return (state & 1) ? 1 : 0;
}

void DrawSkinBackground(ISkinCanvas& canvas, Gdiplus::Image* bg, int type, int F,
                        const RECT& rect) {
  if (!bg) return;
  SIZE size = SkinImageSize(bg);
  int W = size.cx, H = size.cy;
  int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  if (F < 0) F = 0;
  // Type 1 keeps strips of height F at top and bottom and stretches only the rows between: F 10,
  // image height 50 and a rectangle 200 high turn 30 rows into 180. The drawn width is the
  // image's, not the rectangle's. Type 2 does the same sideways, and other types stretch the whole
  // image.
  if (type == 1) {
    StretchPiece(canvas, bg, {l, t, W, F}, {0, 0, W, F});
    StretchPiece(canvas, bg, {l, b - F, W, F}, {0, H - F, W, F});
    StretchPiece(canvas, bg, {l, t + F, W, (b - t) - 2 * F}, {0, F, W, H - 2 * F});
  } else if (type == 2) {
    StretchPiece(canvas, bg, {l, t, F, H}, {0, 0, F, H});
    StretchPiece(canvas, bg, {r - F, t, F, H}, {W - F, 0, F, H});
    StretchPiece(canvas, bg, {l + F, t, (r - l) - 2 * F, b - t}, {F, 0, W - 2 * F, H});
  } else {
    StretchPiece(canvas, bg, {l, t, r - l, b - t}, {0, 0, W, H});
  }
}

void DrawScrollThumb(ISkinCanvas& canvas, const ScrollSkinLook& look, bool horizontal,
                     const RECT& rect, uint32_t state) {
  if (look.thumb) {
    SIZE size = SkinImageSize(look.thumb);
    // Without a configured size the cap is half a cell horizontally, as a cell is a quarter of the
    // image, or half the image height vertically.
    int cap = look.thumbFixedSize > 0 ? look.thumbFixedSize
                                      : (horizontal ? size.cx / 8 : size.cy / 2);
    DrawStateSlices(canvas, cap, size.cx / 4, rect.left, rect.top, Width(rect), Height(rect),
                    look.thumb, size.cy, ScrollPartIndex(state));
  }
  if (look.thumb2) {
    // The grip keeps its own size along the bar, is centred there and is stretched across it. In a
    // horizontal thumb 100 wide, a grip of 10 starts at 50 - 5 = 45.
    SIZE grip = SkinImageSize(look.thumb2);
    SkinPiece src{0, 0, grip.cx, grip.cy};
    if (horizontal)
      StretchPiece(canvas, look.thumb2,
                   {rect.left + Width(rect) / 2 - grip.cx / 2, rect.top, grip.cx, Height(rect)},
                   src);
    else
      StretchPiece(canvas, look.thumb2,
                   {rect.left, rect.top + Height(rect) / 2 - grip.cy / 2, Width(rect), grip.cy},
                   src);
  }
}

void DrawScrollArrow(ISkinCanvas& canvas, Gdiplus::Image* arrow, const RECT& rect,
                     uint32_t state) {
  if (!arrow || ::IsRectEmpty(&rect)) return;
  SIZE size = SkinImageSize(arrow);
  DrawStateSlices(canvas, size.cx / 8, size.cx / 4, rect.left, rect.top, Width(rect),
                  Height(rect), arrow, size.cy, ScrollPartIndex(state));
}

void DrawSliderChannel(ISkinCanvas& canvas, Gdiplus::Image* channel, const RECT& rect,
                       uint32_t state) {
  if (!channel) return;
  SIZE size = SkinImageSize(channel);
  DrawStateSlices(canvas, size.cx / 8, size.cx / 4, rect.left, rect.top, Width(rect),
                  Height(rect), channel, size.cy, SliderPartIndex(state));
}

void DrawSliderThumb(ISkinCanvas& canvas, Gdiplus::Image* thumb, bool horizontal,
                     const RECT& rect, uint32_t state) {
  if (!thumb) return;
  SIZE size = SkinImageSize(thumb);
  // A cap of 0 leaves only the middle piece, so a horizontal thumb is drawn as one scaled cell.
  DrawStateSlices(canvas, horizontal ? 0 : size.cy / 2, size.cx / 4, rect.left, rect.top,
                  Width(rect), Height(rect), thumb, size.cy, SliderPartIndex(state));
}
