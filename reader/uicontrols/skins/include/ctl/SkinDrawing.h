#pragma once
// The drawing routines every skin (and the scroll bar, the slider and the core's sprite
// effect) draws pictures with, and a seam through which tests see each call.
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <cstdint>

// Draws the source rectangle of the image into the destination rectangle: nearest neighbour,
// half-pixel offset, source-over at high speed, flip-tiled edges (the pixels just outside the
// source mirror the inside). The graphics' interpolation and pixel offset modes are restored.
// Nothing is drawn when a rectangle has no area, the image or the graphics is missing, or the
// image could not be decoded. GDI+ errors stay in the graphics' last status.
void DrawImageStretched(Gdiplus::Image* image, Gdiplus::Graphics* graphics, int x, int y, int w,
                        int h, int srcX, int srcY, int srcW, int srcH);
// The whole image into the rectangle, as DrawImageStretched.
void StretchImage(Gdiplus::Image* image, Gdiplus::Graphics* graphics, int x, int y, int w, int h);
// Fills the rectangle with the image repeated: mode 0 at its natural size, 3 stretched to the
// rectangle's width and repeated downwards, 4 stretched to its height and repeated to the right.
// The pattern starts at (x, y). Other modes fill nothing.
void FillRectWithImageTexture(Gdiplus::Graphics* graphics, Gdiplus::Image* image, int x, int y,
                              int w, int h, int mode);
// Fills (x, y, w, h) with the tile repeated, the pattern's origin at (originX, originY), as a
// tile-wrapped texture brush would; only the part inside the graphics' clip is made, and it is
// drawn in one call (GDI+ texture brushes are slow in some implementations).
void FillTiled(Gdiplus::Graphics* graphics, Gdiplus::Bitmap* tile, int originX, int originY,
               int x, int y, int w, int h);
// An opaque fill with a solid brush.
void FillRectWithColor(COLORREF color, Gdiplus::Graphics* graphics, int x, int y, int w, int h);

// Helpers the skins share, reported through the seam like the routines above.
// The image at its natural size with its top-left at (x, y) (plain GDI+ drawing).
void DrawImageNatural(Gdiplus::Image* image, Gdiplus::Graphics* graphics, int x, int y);
// The whole image scaled into the rectangle by GDI+'s default drawing.
void DrawImageScaled(Gdiplus::Image* image, Gdiplus::Graphics* graphics, int x, int y, int w,
                     int h);
// Runs `draw` on a graphics object over an off-screen layer of the part of (l, t, r, b) inside
// the DC's clip box (in the DC's logical coordinates), then draws the layer onto the DC in one
// call: each drawing call on a device context costs GDI+ a round trip through its pixels.
// False (nothing drawn) when the part is empty or the layer cannot be made.
bool DrawComposed(HDC dc, int l, int t, int r, int b, void (*draw)(Gdiplus::Graphics*, void*),
                  void* context);
template <class F>
bool DrawComposedWith(HDC dc, int l, int t, int r, int b, F&& draw) {
  return DrawComposed(dc, l, t, r, b,
                      [](Gdiplus::Graphics* g, void* c) { (*static_cast<F*>(c))(g); }, &draw);
}
// Width and height of a drawable image; 0 for none or one GDI+ could not decode.
int ImageWidth(Gdiplus::Image* image);
int ImageHeight(Gdiplus::Image* image);

// What a recorder sees of one drawing call. Coordinates are those given to the routine.
enum class SkinDrawOp {
  kStretched,    // DrawImageStretched (StretchImage reports as one too): dst and src
  kTexture,      // FillRectWithImageTexture: dst, value = mode
  kColorFill,    // FillRectWithColor: dst, color
  kNatural,      // DrawImageNatural: dst at the image's size
  kScaled,       // DrawImageScaled: dst
  kAlphaFill,    // a fill with alpha: dst, color, value = alpha
  kGradient,     // a two-colour gradient: dst, color (start), color2 (end), value = direction
                 // (0 horizontal, 1 vertical), alpha and alpha2 for GDI+ gradients
  kOutline,      // a rectangle outline: dst, color, value = pen width
  kPieClip,      // the clip of a ring: dst, value = sweep in degrees
  kStripFill,    // a texture brush over a composed strip: dst, src = the brush origin and the
                 // strip size
};

struct SkinDrawCall {
  SkinDrawOp op;
  Gdiplus::Image* image;
  int x, y, w, h;
  int srcX, srcY, srcW, srcH;
  COLORREF color;
  COLORREF color2;
  int value;
  int alpha;
  int alpha2;
};

class ISkinDrawRecorder {
 public:
  virtual void Record(const SkinDrawCall& call) = 0;
  virtual ~ISkinDrawRecorder() = default;
};

// While a recorder is set, every call above (and the skins' own fills) is reported to it
// before it draws; null stops the reports. UI thread only.
void SetSkinDrawRecorder(ISkinDrawRecorder* recorder);
ISkinDrawRecorder* GetSkinDrawRecorder();
// Reports a call to the recorder, if there is one.
void RecordSkinDraw(const SkinDrawCall& call);
