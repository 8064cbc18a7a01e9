/*
 * Paints a GDI+ image that belongs to the application, set by pointer or looked up by number in a
 * shared table. Painting computes the target rectangle, mirrors the image if asked, draws it with
 * or without an alpha matrix, mirrors it back and then outlines a chosen area. Nothing here
 * deletes an image, so the application must keep it alive while a control or the table points at
 * it.
 */
#include "ctl/BkMemoryImage.h"

#include <objidl.h>

#include <gdiplus.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "bk/BkStyle.h"

namespace {

// The numbers only count up, so a removed one is not handed out again.
struct ImageTable {
  std::map<int, Gdiplus::Image*> images;
  int last = 0;
};

ImageTable& Images() {
  static ImageTable table;
  return table;
}

// A decimal number without trailing text; false for anything else.
bool ParseNumber(const char* text, int* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  // Text after the digits makes it fail: "12" gives 12, "12px" gives false.
  if (end == text || *end) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

int CBkMemoryImages::Add(Gdiplus::Image* image) {
  // Counting starts at 1, which leaves 0 free to mean that nothing was added.
  if (!image) return 0;
  ImageTable& t = Images();
  t.images[++t.last] = image;
  return t.last;
}

// Only the table entry goes; a control that has already looked the image up keeps its pointer.
void CBkMemoryImages::Remove(int number) { Images().images.erase(number); }

Gdiplus::Image* CBkMemoryImages::Find(int number) {
  auto& images = Images().images;
  auto it = images.find(number);
  return it == images.end() ? nullptr : it->second;
}

HRESULT CBkMemoryImage::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT hr = CBkWnd::SetAttribute(name, value, loading);
  if (hr != E_FAIL) return hr;
  if (!value) value = "";
  if (IsAttributeName("mempointer", name)) {
    // The number of an image the application handed over; any other text is ignored.
    int number = 0;
    if (ParseNumber(value, &number)) {
      if (Gdiplus::Image* image = CBkMemoryImages::Find(number)) {
        m_image = image;
        Redraw();
      }
    }
  } else if (IsAttributeName("autosize", name)) {
    m_autosize = BkStrToInt(value);
  } else if (IsAttributeName("alpha", name)) {
    m_alpha = BkStrToInt(value);
  } else if (IsAttributeName("align_center", name)) {
    m_alignCenter = BkStrToInt(value);
  } else if (IsAttributeName("float_boder_color", name)) {
    m_frameColor = ParseHexColor(value);
  } else if (IsAttributeName("flip", name)) {
    static const char* const kWords[] = {"none", "horz", "vert"};
    int i = 0;
    while (i < 3 && !IsAttributeName(kWords[i], value)) ++i;
    // An unknown word keeps the former flip. The index of a known one is stored directly, so the
    // word order must match kFlips in PaintContent.
    if (i == 3) return E_FAIL;
    m_flip = i;
  } else {
    return E_FAIL;
  }
  return 1;
}

RECT CBkMemoryImage::Destination(SIZE image) const {
  int cw = m_rect.right - m_rect.left;
  int ch = m_rect.bottom - m_rect.top;
  RECT d{m_rect.left, m_rect.top, 0, 0};
  int w = m_autosize ? cw : image.cx;
  int h = m_autosize ? ch : image.cy;
  // A 120x60 image in a 200x100 control moves by 40 and 20. If the image is larger than the
  // control, the offset is not positive and the image stays at the top left.
  if (m_alignCenter && !m_autosize) {
    if ((cw - image.cx) / 2 > 0) d.left += (cw - image.cx) / 2;
    if ((ch - image.cy) / 2 > 0) d.top += (ch - image.cy) / 2;
  }
  d.right = d.left + w;
  d.bottom = d.top + h;
  return d;
}

bool CBkMemoryImage::FrameOutline(SIZE image, POINT origin, RECT* out) const {
  const RECT& s = m_frameRect;
  // Colour 0 means no frame, which also rules out a black one. A positive width or a positive
  // height is enough to go on.
  if (m_frameColor == 0 || !(s.right - s.left > 0 || s.bottom - s.top > 0)) return false;
  // The area is moved along with the image but not scaled, so under autosize it counts in control
  // pixels.
  RECT f{s.left + origin.x, s.top + origin.y, s.right + origin.x, s.bottom + origin.y};
  // The centring offsets, also when the image is not centred (and possibly negative).
  int hOffset = (m_rect.right - m_rect.left - image.cx) / 2;
  int vOffset = (m_rect.bottom - m_rect.top - image.cy) / 2;
  // The order decides which limit wins. In a control from 0 to 200 with an image 120 wide, hOffset
  // is 40. An area from 190 to 198 first has its right edge cut to 160, then its left edge pulled
  // back to 156, so at least 4 pixels remain before the inset.
  f.left = std::max(f.left, m_rect.left + 2);
  f.right = std::max(f.right, m_rect.left + 4);
  f.right = std::min(f.right, m_rect.right - hOffset);
  f.bottom = std::min(f.bottom, m_rect.bottom - vOffset);
  f.left = std::min(f.left, f.right - 4);
  f.top = std::min(f.top, f.bottom - 4);
  ::InflateRect(&f, -1, -1);
  *out = f;
  return true;
}

void CBkMemoryImage::PaintContent(HDC dc) {
  if (!m_image) return;
  SIZE size{static_cast<LONG>(m_image->GetWidth()), static_cast<LONG>(m_image->GetHeight())};
  RECT d = Destination(size);
  Gdiplus::Graphics graphics(dc);
  static const Gdiplus::RotateFlipType kFlips[] = {Gdiplus::RotateNoneFlipNone,
                                                   Gdiplus::RotateNoneFlipX,
                                                   Gdiplus::RotateNoneFlipY};
  bool flipped = m_flip == kFlipHorz || m_flip == kFlipVert;
  // Mirrored in place for the draw and back at once: the image stays the application's.
  if (flipped) m_image->RotateFlip(kFlips[m_flip]);
  Gdiplus::Rect dest(d.left, d.top, d.right - d.left, d.bottom - d.top);
  // Reset's 256 lies outside this range, so by default the image is drawn without a matrix. An
  // alpha of 128 scales the image's own alpha by about 0.5.
  if (m_alpha >= 0 && m_alpha <= 255) {
    Gdiplus::ColorMatrix matrix = {{{1, 0, 0, 0, 0},
                                    {0, 1, 0, 0, 0},
                                    {0, 0, 1, 0, 0},
                                    {0, 0, 0, m_alpha / 255.0f, 0},
                                    {0, 0, 0, 0, 1}}};
    Gdiplus::ImageAttributes attributes;
    attributes.SetColorMatrix(&matrix);
    graphics.DrawImage(m_image, dest, 0, 0, size.cx, size.cy, Gdiplus::UnitPixel, &attributes);
  } else {
    graphics.DrawImage(m_image, dest);
  }
  // The same flip a second time restores the pixels; leaving it out would turn the image over at
  // every other paint.
  if (flipped) m_image->RotateFlip(kFlips[m_flip]);

  RECT f;
  if (FrameOutline(size, POINT{d.left, d.top}, &f)) {
    Gdiplus::Pen pen(Gdiplus::Color(255, GetRValue(m_frameColor), GetGValue(m_frameColor),
                                    GetBValue(m_frameColor)),
                     2);
    // GDI+ draws the far edges at x + width and y + height, hence the 1 taken off.
    graphics.DrawRectangle(&pen, static_cast<INT>(f.left), static_cast<INT>(f.top),
                           static_cast<INT>(f.right - f.left - 1),
                           static_cast<INT>(f.bottom - f.top - 1));
  }
}

void CBkMemoryImage::Reset() {
  CBkWnd::Reset();
  m_image = nullptr;
  m_autosize = 1;
  m_flip = kFlipNone;
  m_alpha = 256;
  m_frameRect = RECT{};
  // A recycled control must not frame or centre as its last layout did.
  m_frameColor = 0;
  m_alignCenter = 0;
}

void CBkMemoryImage::SetBitmap(Gdiplus::Image* image, CBkMemoryImage* control) {
  if (!control) return;
  // The pointer is only borrowed; null makes PaintContent draw nothing.
  control->m_image = image;
  control->Invalidate();
}

void CBkMemoryImage::SetSourceRect(const RECT& rect, CBkMemoryImage* control) {
  if (!control) return;
  control->m_frameRect = rect;
  control->Invalidate();
}
