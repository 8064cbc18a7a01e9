/*
 * Draws pictures, plain colours and tiled patterns through GDI+ and reports draw calls to an
 * optional recorder. The functions that report check their arguments first, then record, then
 * draw, so a refused call leaves no record. A textured fill first scales the picture into a tile,
 * which FillTiled repeats over the visible area. DrawComposed lets a callback paint on an
 * off-screen layer and then puts that layer on the device context in one step.
 */
#include "ctl/SkinDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// Null means that nothing is recorded. The pointer is borrowed and never deleted here, so it has
// to be reset before the recorder goes away.
ISkinDrawRecorder* g_recorder = nullptr;

SkinDrawCall MakeCall(SkinDrawOp op, Gdiplus::Image* image, int x, int y, int w, int h) {
  // Value-initialised, so fields that an operation does not use, such as the source rectangle of a
  // plain fill, read as zero.
  SkinDrawCall call{};
  call.op = op;
  call.image = image;
  call.x = x;
  call.y = y;
  call.w = w;
  call.h = h;
  return call;
}

// Covers a null image too, because both size functions answer 0 for it.
bool Drawable(Gdiplus::Image* image) { return ImageWidth(image) > 0 && ImageHeight(image) > 0; }

// The stretch itself, without a report (the tiled fill stretches into its own tile).
void Stretch(Gdiplus::Image* image, Gdiplus::Graphics* graphics, int x, int y, int w, int h,
             int srcX, int srcY, int srcW, int srcH) {
  // Pixels just outside the source mirror the inside instead of fading into transparency. With
  // nearest-neighbour sampling at pixel centres only a source that reaches beyond the picture
  // samples outside it, so the attributes (which cost GDI+ implementations a slower path) are
  // given only then.
  bool inside = srcX >= 0 && srcY >= 0 && srcX + srcW <= ImageWidth(image) &&
                srcY + srcH <= ImageHeight(image);
  Gdiplus::ImageAttributes attributes;
  attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY, Gdiplus::Color(255, 0, 0, 0), FALSE);
  graphics->SetCompositingMode(Gdiplus::CompositingModeSourceOver);
  graphics->SetCompositingQuality(Gdiplus::CompositingQualityHighSpeed);
  // These two settings are put back after the draw; the compositing mode and quality set above
  // stay on the graphics.
  Gdiplus::InterpolationMode interpolation = graphics->GetInterpolationMode();
  Gdiplus::PixelOffsetMode offset = graphics->GetPixelOffsetMode();
  graphics->SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
  // Samples at pixel centres. With the default offset, nearest-neighbour enlargement shifts the
  // picture by half a source pixel.
  graphics->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  graphics->DrawImage(image, Gdiplus::Rect(x, y, w, h), srcX, srcY, srcW, srcH,
                      Gdiplus::UnitPixel, inside ? nullptr : &attributes);
  graphics->SetPixelOffsetMode(offset);
  graphics->SetInterpolationMode(interpolation);
}

// The remainder in C++ takes the sign of the dividend, so a negative one is lifted into 0 to m -
// 1: Mod(-3, 8) goes from -3 to 5. The divisor must be positive.
int Mod(int v, int m) {
  int r = v % m;
  return r < 0 ? r + m : r;
}

}  // namespace

// The tile's top left pixel lies on (originX, originY) and repeats from there in both directions;
// x, y, w and h only choose which part of that endless pattern is painted. The origin may
// therefore lie outside the area.
void FillTiled(Gdiplus::Graphics* graphics, Gdiplus::Bitmap* tile, int originX, int originY,
               int x, int y, int w, int h) {
  if (!graphics || !tile || w <= 0 || h <= 0) return;
  int tw = static_cast<int>(tile->GetWidth()), th = static_cast<int>(tile->GetHeight());
  if (tw <= 0 || th <= 0) return;
  // Only the visible part is made.
  Gdiplus::RectF visible;
  if (graphics->GetVisibleClipBounds(&visible) != Gdiplus::Ok) return;
  // Rounding outwards keeps pixels that are only partly visible: a clip from 2.5 with width 4 ends
  // at 6.5 and becomes 2 to 7.
  int vx = std::max(x, static_cast<int>(std::floor(visible.X)));
  int vy = std::max(y, static_cast<int>(std::floor(visible.Y)));
  int vr = std::min(x + w, static_cast<int>(std::ceil(visible.X + visible.Width)));
  int vb = std::min(y + h, static_cast<int>(std::ceil(visible.Y + visible.Height)));
  int vw = vr - vx, vh = vb - vy;
  if (vw <= 0 || vh <= 0) return;
  Gdiplus::Rect tileRect(0, 0, tw, th);
  Gdiplus::BitmapData source{};
  // Both bitmaps are locked in the same premultiplied 32-bit format, whatever the tile's own
  // format is, so pixels can be copied as plain bytes.
  if (tile->LockBits(&tileRect, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &source) !=
      Gdiplus::Ok)
    return;
  Gdiplus::Bitmap fill(vw, vh, PixelFormat32bppPARGB);
  Gdiplus::Rect fillRect(0, 0, vw, vh);
  Gdiplus::BitmapData target{};
  bool made = fill.GetLastStatus() == Gdiplus::Ok &&
              fill.LockBits(&fillRect, Gdiplus::ImageLockModeWrite, PixelFormat32bppPARGB,
                            &target) == Gdiplus::Ok;
  if (made) {
    for (int row = 0; row < vh; ++row) {
      // Stride counts bytes, so the row offset is added before the cast to pixels. With vy 12,
      // originY 10 and a tile 8 high, row 0 reads tile row 2 and row 6 wraps to tile row 0.
      const auto* from = reinterpret_cast<const uint32_t*>(
          static_cast<const unsigned char*>(source.Scan0) + Mod(vy + row - originY, th) * source.Stride);
      auto* to = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(target.Scan0) +
                                             row * target.Stride);
      // Runs of the tile's row, starting at the pattern's phase.
      int tx = Mod(vx - originX, tw);
      for (int col = 0; col < vw;) {
        // Only the first run can start inside the tile. With a tile 10 wide, phase 7 and 25
        // columns to fill, the runs are 3, 10, 10 and 2.
        int run = std::min(tw - tx, vw - col);
        std::memcpy(to + col, from + tx, static_cast<size_t>(run) * 4);
        col += run;
        tx = 0;
      }
    }
    fill.UnlockBits(&target);
  }
  // Released on the failure path as well, and before anything is drawn, since GDI+ refuses to draw
  // a locked bitmap.
  tile->UnlockBits(&source);
  if (!made) return;
  graphics->SetCompositingMode(Gdiplus::CompositingModeSourceOver);
  Gdiplus::InterpolationMode interpolation = graphics->GetInterpolationMode();
  Gdiplus::PixelOffsetMode offset = graphics->GetPixelOffsetMode();
  graphics->SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
  graphics->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  graphics->DrawImage(&fill, Gdiplus::Rect(vx, vy, vw, vh), 0, 0, vw, vh, Gdiplus::UnitPixel);
  graphics->SetPixelOffsetMode(offset);
  graphics->SetInterpolationMode(interpolation);
}

void SetSkinDrawRecorder(ISkinDrawRecorder* recorder) { g_recorder = recorder; }

ISkinDrawRecorder* GetSkinDrawRecorder() { return g_recorder; }

void RecordSkinDraw(const SkinDrawCall& call) {
  if (g_recorder) g_recorder->Record(call);
}

int ImageWidth(Gdiplus::Image* image) {
  // An image GDI+ could not decode has no native image and answers 0.
  return image ? static_cast<int>(image->GetWidth()) : 0;
}

int ImageHeight(Gdiplus::Image* image) {
  return image ? static_cast<int>(image->GetHeight()) : 0;
}

void DrawImageStretched(Gdiplus::Image* image, Gdiplus::Graphics* graphics, int x, int y, int w,
                        int h, int srcX, int srcY, int srcW, int srcH) {
  if (!graphics || w <= 0 || h <= 0 || srcW <= 0 || srcH <= 0 || !Drawable(image)) return;
  SkinDrawCall call = MakeCall(SkinDrawOp::kStretched, image, x, y, w, h);
  call.srcX = srcX;
  call.srcY = srcY;
  call.srcW = srcW;
  call.srcH = srcH;
  RecordSkinDraw(call);
  Stretch(image, graphics, x, y, w, h, srcX, srcY, srcW, srcH);
}

void StretchImage(Gdiplus::Image* image, Gdiplus::Graphics* graphics, int x, int y, int w, int h) {
  // A null image yields a source size of 0, which the callee turns away.
  DrawImageStretched(image, graphics, x, y, w, h, 0, 0, ImageWidth(image), ImageHeight(image));
}

// Modes 0, 3 and 4 follow the word positions in ParseSkinWrapMode; other values draw and record
// nothing. Mode 0 repeats the picture at its own size, 3 stretches it to the area's width and
// repeats it downwards, 4 does the reverse. A 20 by 10 picture in a 100 by 50 area makes a 100 by
// 10 tile in mode 3, repeated five times.
void FillRectWithImageTexture(Gdiplus::Graphics* graphics, Gdiplus::Image* image, int x, int y,
                              int w, int h, int mode) {
  if (!graphics || w <= 0 || h <= 0 || !Drawable(image)) return;
  int iw = ImageWidth(image);
  int ih = ImageHeight(image);
  int tw = iw, th = ih;
  if (mode == 3) {
    tw = w;
  } else if (mode == 4) {
    th = h;
  } else if (mode != 0) {
    return;
  }
  SkinDrawCall call = MakeCall(SkinDrawOp::kTexture, image, x, y, w, h);
  call.value = mode;
  RecordSkinDraw(call);
  Gdiplus::Bitmap tile(tw, th, PixelFormat32bppARGB);
  if (tile.GetLastStatus() != Gdiplus::Ok) return;
  {
    // Scoped so that the graphics is gone before FillTiled locks the tile.
    Gdiplus::Graphics g(&tile);
    Stretch(image, &g, 0, 0, tw, th, 0, 0, iw, ih);
  }
  FillTiled(graphics, &tile, x, y, x, y, w, h);
}

void FillRectWithColor(COLORREF color, Gdiplus::Graphics* graphics, int x, int y, int w, int h) {
  if (!graphics || w <= 0 || h <= 0) return;
  SkinDrawCall call = MakeCall(SkinDrawOp::kColorFill, nullptr, x, y, w, h);
  call.color = color;
  call.alpha = 255;
  RecordSkinDraw(call);
  Gdiplus::SolidBrush brush(Gdiplus::Color(255, GetRValue(color), GetGValue(color),
                                           GetBValue(color)));
  graphics->FillRectangle(&brush, x, y, w, h);
}

void DrawImageNatural(Gdiplus::Image* image, Gdiplus::Graphics* graphics, int x, int y) {
  if (!graphics || !Drawable(image)) return;
  int w = ImageWidth(image), h = ImageHeight(image);
  RecordSkinDraw(MakeCall(SkinDrawOp::kNatural, image, x, y, w, h));
  // The size is given in pixels because the overload without one scales by the image's resolution.
  graphics->DrawImage(image, Gdiplus::Rect(x, y, w, h));
}

void DrawImageScaled(Gdiplus::Image* image, Gdiplus::Graphics* graphics, int x, int y, int w,
                     int h) {
  if (!graphics || w <= 0 || h <= 0 || !Drawable(image)) return;
  RecordSkinDraw(MakeCall(SkinDrawOp::kScaled, image, x, y, w, h));
  // Unlike Stretch, this uses whatever interpolation the graphics currently has.
  graphics->DrawImage(image, Gdiplus::Rect(x, y, w, h));
}

// Runs draw at most once, synchronously, with a graphics that accepts the same coordinates as dc.
// False means that nothing reached dc, for instance because the area is wholly clipped; true does
// not report whether the callback's own drawing succeeded.
bool DrawComposed(HDC dc, int l, int t, int r, int b, void (*draw)(Gdiplus::Graphics*, void*),
                  void* context) {
  RECT box{};
  if (!dc || !draw || ::GetClipBox(dc, &box) == ERROR) return false;
  RECT area{std::max<LONG>(l, box.left), std::max<LONG>(t, box.top), std::min<LONG>(r, box.right),
            std::min<LONG>(b, box.bottom)};
  int aw = area.right - area.left, ah = area.bottom - area.top;
  if (aw <= 0 || ah <= 0) return false;
  Gdiplus::Bitmap layer(aw, ah, PixelFormat32bppPARGB);
  if (layer.GetLastStatus() != Gdiplus::Ok) return false;
  {
    Gdiplus::Graphics lg(&layer);
    // Moves the visible corner to the layer's origin: with area.left at 40, a callback drawing at
    // x 45 hits layer column 5.
    lg.TranslateTransform(static_cast<Gdiplus::REAL>(-area.left),
                          static_cast<Gdiplus::REAL>(-area.top));
    draw(&lg, context);
  }
  Gdiplus::Graphics g(dc);
  // The layer starts out transparent, so pixels the callback left alone keep what dc already
  // shows.
  g.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
  g.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
  g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  g.DrawImage(&layer, Gdiplus::Rect(area.left, area.top, aw, ah), 0, 0, aw, ah,
              Gdiplus::UnitPixel);
  return true;
}
