/*
 * Lays translucent rectangles over the pages that meet the client area, mapping each page-space
 * box to the view through the page's PageMapping. Text and hit tints need the page's text from the
 * store and are left out while it has none; a selected picture carries its own box and is drawn
 * regardless. Tint does the blending for all three.
 */
#include "select/OverlayPainter.h"

#include "kit/Gdi.h"
#include "layout/PageMapping.h"

namespace pdfengine {

void OverlayPainter::Tint(HDC dc, const RECT& rect, COLORREF colour, BYTE alpha) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = 1;
  info.bmiHeader.biHeight = 1;
  info.bmiHeader.biPlanes = 1;
  // A DIB pixel has blue in its lowest byte where COLORREF has red, so the channels are swapped
  // below: RGB(51, 119, 255) is stored as 0x3377FF.
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  kit::CBitmap dot(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  kit::CMemoryDC source(dc);
  if (!dot || !bits || !source) return;
  *static_cast<DWORD*>(bits) = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
  // Declared last, so it is destroyed before the bitmap and the DC it refers to.
  kit::CSelect selected(source.Get(), dot.Get());
  // Only the constant alpha counts (96 of 255 is about 38%); the pixel's zero top byte is ignored.
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, 0};
  AlphaBlend(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source.Get(),
             0, 0, 1, 1, blend);
}

void OverlayPainter::Paint(HDC dc, const RECT& client, const PdfLayout& layout,
                           const PageTextStore& texts, const TextSelection& selection,
                           const PdfSearch::Hit* hit) {
  for (int page : layout.Shown()) {
    const PageMapping map = PageMapping::Of(layout, page);
    RECT seen;
    if (!IntersectRect(&seen, &map.Rect(), &client)) continue;
    const PageTextPtr text = texts.Find(page);
    int from = 0, to = 0;
    if (text && selection.RangeOn(page, text->Length(), &from, &to)) {
      for (const TextBox& box : text->RangeBoxes(from, to))
        Tint(dc, map.BoxToView(box), SelectionColour(), kSelectionAlpha);
    }
    if (text && hit && hit->page == page) {
      for (const TextBox& box : text->RangeBoxes(hit->start, hit->end))
        Tint(dc, map.BoxToView(box), HitColour(), kHitAlpha);
    }
    if (selection.HasImage() && selection.ImagePage() == page) {
      const RECT r = map.BoxToView(selection.Image().box);
      Tint(dc, r, SelectionColour(), kSelectionAlpha / 2);
      kit::CBrush frame(CreateSolidBrush(SelectionColour()));
      FrameRect(dc, &r, frame.Get());
    }
  }
}

}  // namespace pdfengine
