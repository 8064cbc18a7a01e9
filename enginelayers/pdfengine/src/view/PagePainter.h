// Paints the desk and the shown pages: the right picture when it is there, else the page's
// last picture at another size scaled into place, else the bare page in its paper colour
// (never a blank window), with the busy mark over it once its draw has taken a while. A page
// whose render failed or took too long shows as failed.
#pragma once

#include <windows.h>

#include <functional>

#include "render/PageCache.h"
#include "layout/PdfLayout.h"

namespace pdfengine {

struct DeskLook {
  COLORREF desk = RGB(0x82, 0x91, 0x9F);
  COLORREF paper = RGB(255, 255, 255);
  HBITMAP texture = nullptr;  // not owned
  bool tileTexture = false;
};

class PagePainter {
 public:
  using RequestOf = std::function<RenderRequest(int page)>;

  static void Paint(HDC dc, const RECT& client, const PdfLayout& layout, const PageCache& cache,
                    const DeskLook& look, const RequestOf& requestOf, int busyStep = -1);
  // The busy mark's place over a shown page that waits for its picture (empty for others).
  static RECT BusyMarkPlace(const RECT& client, const PdfLayout& layout, const PageCache& cache,
                            const RequestOf& requestOf, int page);

  // The text a failed page shows.
  static const wchar_t* FailedText() { return L"此页无法显示"; }

 private:
  static void PaintDesk(HDC dc, const RECT& client, const DeskLook& look);
  static void Blit(HDC dc, int x, int y, const RenderResult& picture);
  static void Stretch(HDC dc, const RECT& to, const RenderResult& picture);
  static void PaintFailed(HDC dc, const RECT& page);
};

}  // namespace pdfengine
