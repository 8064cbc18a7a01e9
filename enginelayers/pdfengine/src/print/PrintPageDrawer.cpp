/*
 * Rasterises a page band by band and blits the non-white part of each band to the print DC, then
 * in the text mode lays the page's text over it as GDI text. Draw checks the target and runs both
 * steps; DrawPicture and DrawText each take the page size from PageSize and scale to the same
 * target, which keeps letters and picture aligned. The two render devices, with and without text,
 * are made on first use and kept for later pages. The stop function is asked between bands, inside
 * the library's rendering and once more at the end.
 */
#include "print/PrintPageDrawer.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "PDFDoc.h"
#include "SplashOutputDev.h"
#include "kit/Gdi.h"
#include "kit/Guard.h"
#include "splash/SplashBitmap.h"
#include "layout/PageMapping.h"

namespace pdfengine {
namespace {

// Carries the caller's stop function through the library's void* argument. It points at
// DrawPicture's parameter, so it is valid just for that call.
struct StopTest {
  const std::function<bool()>* stop;
};

// An empty stop function means nobody can cancel, so the answer is false rather than a call that
// throws.
bool AskStop(void* data) {
  const std::function<bool()>* stop = static_cast<StopTest*>(data)->stop;
  return *stop && (*stop)();
}

// The mask drops the top byte, the unused X of XBGR8, so 0x00FFFFFF and 0xFFFFFFFF both count as
// blank paper.
bool White(uint32_t pixel) { return (pixel & 0xFFFFFF) == 0xFFFFFF; }

// The negative height makes the DIB top-down, the order in which the rows are copied; a positive
// one would print each band upside down.
BITMAPINFO TopDownInfo(int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// Fonts of one page's text, by what tells them apart.
class FontSet {
 public:
  // Returns a handle the set keeps owning, so it must not be deleted by the caller or used after
  // the set is gone. A failed creation gives null, which DrawText skips. The minus on lfHeight
  // asks for the character height without internal leading, so it matches the run's font size.
  HFONT Get(int height, bool serif, bool bold, bool italic, int escapement) {
    const auto key = std::make_tuple(height, serif, bold, italic, escapement);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) return it->second.Get();
    LOGFONTW lf = {};
    lf.lfHeight = -height;
    lf.lfEscapement = lf.lfOrientation = escapement;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = italic ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    wcscpy(lf.lfFaceName, serif ? L"宋体" : L"微软雅黑");
    HFONT font = CreateFontIndirectW(&lf);
    m_fonts[key].Reset(font);
    return font;
  }

 private:
  std::map<std::tuple<int, bool, bool, bool, int>, kit::CFont> m_fonts;
};

}  // namespace

PrintPageDrawer::PrintPageDrawer(PDFDoc* doc) : m_doc(doc), m_text(doc) {}

// The devices are released here, inside the guard, because members destroyed after this body would
// go outside it.
PrintPageDrawer::~PrintPageDrawer() {
  kit::GuardedRun([&] {
    m_full.reset();
    m_withoutText.reset();
  });
}

// Both devices start from white paper, which is what White later takes for blank. The document is
// attached once per device, so m_doc must outlive this object.
SplashOutputDev* PrintPageDrawer::Device(bool withText) {
  std::unique_ptr<SplashOutputDev>& device = withText ? m_full : m_withoutText;
  if (!device) {
    SplashColor paper;
    paper[0] = paper[1] = paper[2] = paper[3] = 255;
    device = std::make_unique<SplashOutputDev>(splashModeXBGR8, 4, false, paper, true);
    device->setFontAntialias(true);
    device->setVectorAntialias(true);
    device->setFreeTypeHinting(true, true);
    if (!withText) device->setSkipText(true, true);
    device->startDoc(m_doc);
  }
  return device.get();
}

// Pages count from 0 here and from 1 in the library. The page's own turn and the requested one
// each swap the sides: 595 x 842 with an own turn of 90 gives 842 x 595, and a rotation of 90 on
// top gives 595 x 842 again.
bool PrintPageDrawer::PageSize(int page, int rotation, double* width, double* height) {
  bool ok = false;
  kit::GuardedRun([&] {
    if (!m_doc || page < 0 || page >= m_doc->getNumPages()) return;
    double w = m_doc->getPageCropWidth(page + 1), h = m_doc->getPageCropHeight(page + 1);
    // The remainder of a negative turn is negative in C++, so -90 becomes 270 by the added 360.
    const int own = ((m_doc->getPageRotate(page + 1) % 360) + 360) % 360;
    if (own == 90 || own == 270) std::swap(w, h);
    if (rotation == 90 || rotation == 270) std::swap(w, h);
    ok = w > 0 && h > 0;
    *width = w;
    *height = h;
  });
  return ok;
}

bool PrintPageDrawer::Draw(HDC dc, int page, int rotation, const RECT& target, int kind,
                           int deviceDpi, const std::function<bool()>& stop) {
  if (!dc || target.right <= target.left || target.bottom <= target.top) return false;
  const bool byText = kind == kByText;
  if (!DrawPicture(dc, page, rotation, target, !byText, deviceDpi, stop)) return false;
  if (byText) DrawText(dc, page, rotation, target);
  // A stop during the text step also makes the result false, though the picture is already on the
  // DC.
  return !(stop && stop());
}

bool PrintPageDrawer::DrawPicture(HDC dc, int page, int rotation, const RECT& target,
                                  bool withText, int deviceDpi,
                                  const std::function<bool()>& stop) {
  double pageW = 0, pageH = 0;
  if (!PageSize(page, rotation, &pageW, &pageH)) return false;
  const int targetW = target.right - target.left, targetH = target.bottom - target.top;
  // Past the picture resolution the device scales the bands up.
  const double devicePerInch = deviceDpi > 0 ? deviceDpi : 72.0 * targetW / pageW;
  // At 600 dpi the factor is 0.5: a target 4958 x 7016 is rendered at 2479 x 3508 and stretched to
  // double size.
  const double factor = devicePerInch > kMaxPictureDpi ? kMaxPictureDpi / devicePerInch : 1.0;
  const int renderW = std::max(1, static_cast<int>(targetW * factor + 0.5));
  const int renderH = std::max(1, static_cast<int>(targetH * factor + 0.5));
  // Taken from the rounded render width, not from the device, so that the page fills exactly
  // renderW pixels.
  const double dpi = 72.0 * renderW / pageW;
  // Rows that fit the pixel budget, at least one: 4194304 / 2479 gives 1691, so 3508 rows make
  // bands of 1691, 1691 and 126.
  const int band = std::max(1, std::min(renderH, static_cast<int>(kBandPixels / renderW)));
  bool ok = true;
  StopTest test{&stop};
  std::vector<uint32_t> part;
  for (int y = 0; ok && y < renderH; y += band) {
    if (stop && stop()) return false;
    const int h = std::min(band, renderH - y);
    bool drawn = false;
    kit::GuardedRun([&] {
      SplashOutputDev* device = Device(withText);
      m_doc->displayPageSlice(device, page + 1, dpi, dpi, rotation, false, true, true, 0, y,
                              renderW, h, &AskStop, &test);
      // A stop during rendering leaves a half-drawn slice; returning with drawn still false keeps
      // it off the paper and ends the loop.
      if (stop && stop()) return;
      SplashBitmap* bitmap = device->getBitmap();
      if (!bitmap || bitmap->getMode() != splashModeXBGR8 || !bitmap->getDataPtr()) return;
      const int bw = std::min(bitmap->getWidth(), renderW), bh = std::min(bitmap->getHeight(), h);
      if (bw <= 0 || bh <= 0 || bitmap->getRowSize() < bw * 4) return;
      m_largestBand = std::max(m_largestBand, static_cast<size_t>(bitmap->getWidth()) * bitmap->getHeight());
      const unsigned char* data = bitmap->getDataPtr();
      auto row = [&](int r) { return reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(r) * bitmap->getRowSize()); };
      // Only the part with something on it goes to the device.
      int x0 = bw, x1 = -1, y0 = bh, y1 = -1;
      for (int r = 0; r < bh; ++r) {
        const uint32_t* p = row(r);
        for (int c = 0; c < bw; ++c) {
          if (White(p[c])) continue;
          x0 = std::min(x0, c);
          x1 = std::max(x1, c);
          y0 = std::min(y0, r);
          y1 = std::max(y1, r);
        }
      }
      // Set before the blank test, so an empty band counts as a success and the loop goes on.
      drawn = true;
      if (x1 < 0) return;
      const int pw = x1 - x0 + 1, ph = y1 - y0 + 1;
      // The cropped rows are packed without gaps; at 32 bits a pixel they already meet the DIB's
      // 4-byte row alignment.
      part.resize(static_cast<size_t>(pw) * ph);
      for (int r = 0; r < ph; ++r)
        memcpy(&part[static_cast<size_t>(r) * pw], row(y0 + r) + x0, static_cast<size_t>(pw) * 4);
      const BITMAPINFO info = TopDownInfo(pw, ph);
      // Both edges are scaled and floored from the page's start instead of adding a scaled size,
      // so neighbouring bands share an edge. With 3 rows on 10 pixels, row 1 ends the first band
      // and starts the second at pixel 3.
      const int dl = target.left + static_cast<int>(floor(static_cast<double>(x0) * targetW / renderW));
      const int dr = target.left + static_cast<int>(floor(static_cast<double>(x0 + pw) * targetW / renderW));
      const int dt = target.top + static_cast<int>(floor(static_cast<double>(y + y0) * targetH / renderH));
      const int db = target.top + static_cast<int>(floor(static_cast<double>(y + y0 + ph) * targetH / renderH));
      StretchDIBits(dc, dl, dt, std::max(1, dr - dl), std::max(1, db - dt), 0, 0, pw, ph, part.data(),
                    &info, DIB_RGB_COLORS, SRCCOPY);
    });
    ok = drawn;
  }
  return ok;
}

void PrintPageDrawer::DrawText(HDC dc, int page, int rotation, const RECT& target) {
  double w = 0, h = 0;
  // The unturned size is wanted here, since PageMapping gets the rotation itself.
  if (!PageSize(page, 0, &w, &h)) return;
  std::shared_ptr<PageText> text = m_text.ExtractVisible(page);
  if (!text) return;
  const PageMapping map(target, w, h, rotation);
  // Turned by 90 or 270, the page's width w runs along the target's height.
  const double scale = (rotation == 90 || rotation == 270 ? target.bottom - target.top : target.right - target.left) / w;
  // Tenths of a degree, counterclockwise: a quarter turn clockwise is 2700.
  static const int kEscapement[4] = {0, 2700, 1800, 900};
  FontSet fonts;
  // Declared after fonts and so destroyed before it: the DC is restored before the fonts are
  // deleted.
  kit::CSavedDC saved(dc);
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
  std::vector<INT> dx;
  for (const TextRun& run : text->runs) {
    const int height = static_cast<int>(run.size * scale + 0.5);
    if (height < 1 || run.count <= 0 || run.first + run.count > text->Length()) continue;
    // Quarter turns add up modulo 4: a run turned 1 on a page turned 270 gives 4 & 3 = 0, upright.
    const int turn = (run.rotation + rotation / 90) & 3;
    HFONT font = fonts.Get(height, run.serif, run.bold, run.italic, kEscapement[turn]);
    if (!font) continue;
    SelectObject(dc, font);
    SetTextColor(dc, run.colour);
    // Each unit starts where the page put it: its origin on the baseline, mapped.
    auto origin = [&](int i, double* x, double* y) {
      const TextBox& b = text->boxes[static_cast<size_t>(i)];
      double px, py;
      // The reading direction decides which edge of the box a unit starts at; in turns 1 and 3 the
      // baseline is an x, not a y.
      switch (run.rotation) {
        case 1: px = run.baseline; py = b.y0; break;
        case 2: px = b.x1; py = run.baseline; break;
        case 3: px = run.baseline; py = b.y1; break;
        default: px = b.x0; py = run.baseline; break;
      }
      map.ToView(px, py, x, y);
    };
    dx.assign(static_cast<size_t>(run.count), 0);
    double x0 = 0, y0 = 0;
    origin(run.first, &x0, &y0);
    for (int k = 0; k < run.count; ++k) {
      const int i = run.first + k;
      const wchar_t unit = text->text[static_cast<size_t>(i)];
      if (unit >= 0xD800 && unit <= 0xDBFF) continue;  // the pair's advance goes on its second unit
      double ax, ay, bx, by;
      origin(i, &ax, &ay);
      if (k + 1 < run.count) {
        origin(i + 1, &bx, &by);
      } else {
        const TextBox& b = text->boxes[static_cast<size_t>(i)];
        // The last unit has no successor to measure to, so its box's length along the reading
        // direction stands for the advance.
        const double extent = run.rotation & 1 ? b.y1 - b.y0 : b.x1 - b.x0;
        bx = ax + extent * scale;
        by = ay;
      }
      // The distance between mapped origins is the same in any turn, and ExtTextOutW applies it
      // along the font's escapement.
      dx[static_cast<size_t>(k)] = static_cast<INT>(hypot(bx - ax, by - ay) + 0.5);
    }
    ExtTextOutW(dc, static_cast<int>(x0 + 0.5), static_cast<int>(y0 + 0.5), 0, nullptr,
                text->text.c_str() + run.first, static_cast<UINT>(run.count), dx.data());
  }
}

}  // namespace pdfengine
