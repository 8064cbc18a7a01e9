#pragma once
// How the scroll bar and the slider draw their skins: picture strips cut into state slices, the
// track background, thumbs, arrows and channels. Every piece goes through a canvas, so the
// geometry can be checked without reading GDI+'s edge sampling.
#include <windows.h>

#include <cstdint>
#include <memory>

namespace Gdiplus {
class Graphics;
class Image;
}  // namespace Gdiplus

// A piece rectangle as GDI+ takes it: origin and size.
struct SkinPiece {
  int x, y, w, h;
  bool operator==(const SkinPiece& o) const {
    return x == o.x && y == o.y && w == o.w && h == o.h;
  }
};

class ISkinCanvas {
 public:
  // A source rectangle (pixels) into a destination, GDI+'s default image drawing.
  virtual void Copy(Gdiplus::Image* image, const SkinPiece& dst, const SkinPiece& src) = 0;
  // The same with the toolkit's stretch settings (nearest neighbour, flip-tiled edges).
  virtual void Stretch(Gdiplus::Image* image, const SkinPiece& dst, const SkinPiece& src) = 0;
  virtual void Fill(COLORREF color, const RECT& rect) = 0;

 protected:
  ~ISkinCanvas() = default;
};

// The canvas of a device context: one GDI+ graphics object for its lifetime.
class CGdiplusCanvas : public ISkinCanvas {
 public:
  explicit CGdiplusCanvas(HDC dc);
  ~CGdiplusCanvas();
  CGdiplusCanvas(const CGdiplusCanvas&) = delete;
  CGdiplusCanvas& operator=(const CGdiplusCanvas&) = delete;
  void Copy(Gdiplus::Image* image, const SkinPiece& dst, const SkinPiece& src) override;
  void Stretch(Gdiplus::Image* image, const SkinPiece& dst, const SkinPiece& src) override;
  void Fill(COLORREF color, const RECT& rect) override;

 private:
  HDC m_dc;
  std::unique_ptr<Gdiplus::Graphics> m_graphics;
};

// The pictures and sizes of a scroll skin, its images resolved.
struct ScrollSkinLook {
  Gdiplus::Image* bg = nullptr;
  Gdiplus::Image* thumb = nullptr;
  Gdiplus::Image* thumb2 = nullptr;
  Gdiplus::Image* arrow1 = nullptr;
  Gdiplus::Image* arrow2 = nullptr;
  int type = 0;  // 0 stretched whole, 1 "vert", 2 "horz"
  int bgFixedSize = 0;
  int thumbFixedSize = 0;
  int thumbMinSize = 0;
};

// The same for a slider skin.
struct SliderSkinLook {
  Gdiplus::Image* bg = nullptr;
  Gdiplus::Image* thumb = nullptr;
  Gdiplus::Image* channel1 = nullptr;  // the filled part
  Gdiplus::Image* channel2 = nullptr;  // the whole channel
  int type = 0;
  int bgFixedSize = 0;
  int channelLength = 0;
};

// Width and height of an image, 0 x 0 for none.
SIZE SkinImageSize(Gdiplus::Image* image);

// Picture `index` of a strip of equal pictures `pictureWidth` wide, drawn into (x, y, w, h): cut
// into three along the height when the image is lower than the target, else along the width
// when the picture is narrower, else whole. Empty slices are skipped.
void DrawStateSlices(ISkinCanvas& canvas, int cap, int pictureWidth, int x, int y, int w, int h,
                     Gdiplus::Image* image, int imageHeight, int index);

// State bits of a part to its picture index.
int ScrollPartIndex(uint32_t state);
int SliderPartIndex(uint32_t state);

// The track picture over a rectangle: stretched whole (type 0), or three pieces with caps of
// `fixedSize` along the height (1) or the width (2).
void DrawSkinBackground(ISkinCanvas& canvas, Gdiplus::Image* bg, int type, int fixedSize,
                        const RECT& rect);
void DrawScrollThumb(ISkinCanvas& canvas, const ScrollSkinLook& look, bool horizontal,
                     const RECT& rect, uint32_t state);
void DrawScrollArrow(ISkinCanvas& canvas, Gdiplus::Image* arrow, const RECT& rect,
                     uint32_t state);
void DrawSliderChannel(ISkinCanvas& canvas, Gdiplus::Image* channel, const RECT& rect,
                       uint32_t state);
void DrawSliderThumb(ISkinCanvas& canvas, Gdiplus::Image* thumb, bool horizontal,
                     const RECT& rect, uint32_t state);
