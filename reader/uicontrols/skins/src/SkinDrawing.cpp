#include "ctl/SkinDrawing.h"

#include <memory>

namespace {

ISkinDrawRecorder* g_recorder = nullptr;

SkinDrawCall MakeCall(SkinDrawOp op, Gdiplus::Image* image, int x, int y, int w, int h) {
  SkinDrawCall call{};
  call.op = op;
  call.image = image;
  call.x = x;
  call.y = y;
  call.w = w;
  call.h = h;
  return call;
}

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
  Gdiplus::InterpolationMode interpolation = graphics->GetInterpolationMode();
  Gdiplus::PixelOffsetMode offset = graphics->GetPixelOffsetMode();
  graphics->SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
  graphics->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  graphics->DrawImage(image, Gdiplus::Rect(x, y, w, h), srcX, srcY, srcW, srcH,
                      Gdiplus::UnitPixel, inside ? nullptr : &attributes);
  graphics->SetPixelOffsetMode(offset);
  graphics->SetInterpolationMode(interpolation);
}

}  // namespace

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
  DrawImageStretched(image, graphics, x, y, w, h, 0, 0, ImageWidth(image), ImageHeight(image));
}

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
    Gdiplus::Graphics g(&tile);
    Stretch(image, &g, 0, 0, tw, th, 0, 0, iw, ih);
  }
  Gdiplus::TextureBrush brush(&tile, Gdiplus::WrapModeTile);
  brush.TranslateTransform(static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y));
  graphics->FillRectangle(&brush, x, y, w, h);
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
  graphics->DrawImage(image, Gdiplus::Rect(x, y, w, h));
}

void DrawImageScaled(Gdiplus::Image* image, Gdiplus::Graphics* graphics, int x, int y, int w,
                     int h) {
  if (!graphics || w <= 0 || h <= 0 || !Drawable(image)) return;
  RecordSkinDraw(MakeCall(SkinDrawOp::kScaled, image, x, y, w, h));
  graphics->DrawImage(image, Gdiplus::Rect(x, y, w, h));
}
