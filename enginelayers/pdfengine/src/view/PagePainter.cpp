#include "view/PagePainter.h"

#include "kit/Gdi.h"
#include "view/BusyMark.h"

namespace pdfengine {
namespace {

BITMAPINFO InfoOf(const RenderResult& picture) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

void Fill(HDC dc, const RECT& r, COLORREF color) {
  kit::CBrush brush(CreateSolidBrush(color));
  FillRect(dc, &r, brush.Get());
}

}  // namespace

void PagePainter::PaintDesk(HDC dc, const RECT& client, const DeskLook& look) {
  BITMAP info = {};
  if (!look.texture || !GetObjectW(look.texture, sizeof(info), &info) || info.bmWidth <= 0 ||
      info.bmHeight <= 0) {
    Fill(dc, client, look.desk);
    return;
  }
  if (look.tileTexture) {
    // One fill with the texture as a pattern from the client's corner: a copy per tile costs a
    // few milliseconds a paint under Wine.
    kit::CBrush tiles(CreatePatternBrush(look.texture));
    SetBrushOrgEx(dc, 0, 0, nullptr);
    FillRect(dc, &client, tiles.Get());
    return;
  }
  kit::CMemoryDC source(dc);
  kit::CSelect selected(source.Get(), look.texture);
  const int old = SetStretchBltMode(dc, HALFTONE);
  SetBrushOrgEx(dc, 0, 0, nullptr);
  StretchBlt(dc, 0, 0, client.right, client.bottom, source.Get(), 0, 0, info.bmWidth,
             info.bmHeight, SRCCOPY);
  SetStretchBltMode(dc, old);
}

void PagePainter::Blit(HDC dc, int x, int y, const RenderResult& picture) {
  BITMAPINFO info = InfoOf(picture);
  SetDIBitsToDevice(dc, x, y, picture.width, picture.height, 0, 0, 0, picture.height,
                    picture.pixels.data(), &info, DIB_RGB_COLORS);
}

void PagePainter::Stretch(HDC dc, const RECT& to, const RenderResult& picture) {
  BITMAPINFO info = InfoOf(picture);
  // A stand-in for the moment its page is drawn anew: plain scaling, as a smooth one takes
  // longer than the new picture (tens of milliseconds for a page under Wine).
  const int old = SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, 0, 0, picture.width,
                picture.height, picture.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  SetStretchBltMode(dc, old);
}

void PagePainter::PaintFailed(HDC dc, const RECT& page) {
  kit::CPen pen(CreatePen(PS_SOLID, 1, RGB(0xC8, 0xC8, 0xC8)));
  kit::CSelect selected(dc, pen.Get());
  MoveToEx(dc, page.left, page.top, nullptr);
  LineTo(dc, page.right, page.bottom);
  MoveToEx(dc, page.right, page.top, nullptr);
  LineTo(dc, page.left, page.bottom);
  RECT text = page;
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 255, 255));
  SetTextColor(dc, RGB(0x60, 0x60, 0x60));
  DrawTextW(dc, FailedText(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void PagePainter::Paint(HDC dc, const RECT& client, const PdfLayout& layout,
                        const PageCache& cache, const DeskLook& look,
                        const RequestOf& requestOf, int busyStep) {
  {
    // The desk around the pages only: they cover most of the window.
    const int saved = SaveDC(dc);
    for (int page : layout.Shown()) {
      const RECT r = layout.PageRect(page);
      ExcludeClipRect(dc, r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
    }
    PaintDesk(dc, client, look);
    RestoreDC(dc, saved);
  }
  for (int page : layout.Shown()) {
    const RECT rect = layout.PageRect(page);
    RECT seen;
    if (!IntersectRect(&seen, &rect, &client)) continue;
    // A thin frame sets the page off the desk.
    RECT frame = {rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1};
    Fill(dc, frame, RGB(0x70, 0x70, 0x70));
    Fill(dc, rect, look.paper);
    const RenderRequest wanted = requestOf(page);
    const RenderResult* exact = cache.Find(wanted);
    if (exact && exact->outcome == RenderOutcome::kDone) {
      Blit(dc, rect.left + wanted.slice.left, rect.top + wanted.slice.top, *exact);
    } else if (exact) {
      PaintFailed(dc, rect);
    } else if (const RenderResult* any = cache.FindAny(page, wanted.rotation)) {
      const RECT& s = any->request.slice;
      // Only a whole-page picture stands in for the whole page.
      if (s.right == any->width && s.bottom == any->height) Stretch(dc, rect, *any);
    }
    if (!exact && busyStep >= 0) BusyMark::Paint(dc, seen, busyStep);
  }
}

RECT PagePainter::BusyMarkPlace(const RECT& client, const PdfLayout& layout,
                                const PageCache& cache, const RequestOf& requestOf, int page) {
  RECT seen;
  const RECT rect = layout.PageRect(page);
  if (cache.Find(requestOf(page)) || !IntersectRect(&seen, &rect, &client)) return RECT{0, 0, 0, 0};
  return BusyMark::Place(seen);
}

}  // namespace pdfengine
