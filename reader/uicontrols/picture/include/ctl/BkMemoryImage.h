#pragma once
// The memory image ("memimage"): a GDI+ image the application owns, optionally flipped, faded,
// centred and marked with a frame rectangle. Layouts name an image by the number the
// application got when it handed the image over (CBkMemoryImages), never by its address.
#include <windows.h>

#include <map>

#include "bk/BkWnd.h"

namespace Gdiplus {
class Image;
}

// The images the application handed over for layouts, by number (1, 2, ...; never reused).
class CBkMemoryImages {
 public:
  // Null images are not entered: 0.
  static int Add(Gdiplus::Image* image);
  static void Remove(int number);
  // Null for a number that names no image.
  static Gdiplus::Image* Find(int number);
};

class CBkMemoryImage : public CBkWnd {
 public:
  enum Flip { kFlipNone = 0, kFlipHorz = 1, kFlipVert = 2 };

  BOOL IsClass(const char* tag) override { return IsAttributeName("memimage", tag); }
  const char* GetClass() override { return "memimage"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void PaintContent(HDC dc) override;
  void Reset() override;

  // The application's image (it keeps it alive while the control may draw it); redraws.
  static void SetBitmap(Gdiplus::Image* image, CBkMemoryImage* control);
  // The rectangle, in image pixels, framed in the frame colour; redraws.
  static void SetSourceRect(const RECT& rect, CBkMemoryImage* control);

  Gdiplus::Image* GetImage() const { return m_image; }
  int GetAutosize() const { return m_autosize; }
  int GetFlip() const { return m_flip; }
  int GetAlpha() const { return m_alpha; }
  COLORREF GetFrameColor() const { return m_frameColor; }
  const RECT& GetFrameRect() const { return m_frameRect; }
  int GetAlignCenter() const { return m_alignCenter; }

  // Where the frame is drawn (the outline's outer rectangle, before the pen's width) for an
  // image of that size drawn with its origin at `origin`; false when no frame is drawn.
  bool FrameOutline(SIZE image, POINT origin, RECT* out) const;
  // The destination of the image in host coordinates.
  RECT Destination(SIZE image) const;

 private:
  Gdiplus::Image* m_image = nullptr;
  int m_autosize = 1;
  int m_flip = kFlipNone;
  int m_alpha = 256;
  COLORREF m_frameColor = 0;
  RECT m_frameRect{};
  int m_alignCenter = 0;
};
