#include "render/PageRenderer.h"

#include <string.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PDFDoc.h"
#include "SplashOutputDev.h"
#include "kit/Guard.h"
#include "render/StoppableDevice.h"
#include "splash/SplashBitmap.h"
#include "splash/Splash.h"

namespace pdfengine {
namespace {

struct StopTest {
  RowsDevice* device;
  const std::function<bool()>* cancelled;
  DWORD start;
  DWORD limit;
  bool timedOut;
  bool stopped;
};

bool ShouldStop(void* data);

}  // namespace

// The library's device, drawing only the rows asked for: the rest of the page is clipped away
// before anything is drawn, so it costs its interpretation but no rasterising.
// Rows can also be narrowed half-way through a draw: what was drawn so far stays, and from then
// on the drawing keeps to those rows.
// A transparency group (a soft mask's too) draws on a surface of its own, placed at its box's
// corner and with no clip: it is clipped to the same rows in its own coordinates, or a band
// would draw every group above it whole (a datasheet's last band cost its whole page).
class RowsDevice : public StoppableDevice {
 public:
  using StoppableDevice::StoppableDevice;
  void SetRows(int top, int bottom) {
    m_top = top;
    m_bottom = bottom;
    m_narrowed = false;
  }
  void Narrow(int top, int bottom) {
    m_top = top;
    m_bottom = bottom;
    m_narrowed = true;
    Reclip();
  }
  // A restored state brings back the clip saved before the narrowing.
  void Reclip() {
    if (m_narrowed) ClipToRows();
  }
  void startPage(int pageNum, GfxState* state, XRef* xref) override {
    m_groupTop = 0;
    m_groupTops.clear();
    StoppableDevice::startPage(pageNum, state, xref);
    ClipToRows();
  }
  void restoreState(GfxState* state) override {
    StoppableDevice::restoreState(state);
    Reclip();
  }
  void beginTransparencyGroup(GfxState* state, const double* bbox, GfxColorSpace* blendingColorSpace,
                              bool isolated, bool knockout, bool forSoftMask) override {
    // The library moves the drawing by the group's corner; its surface's row 0 is that row.
    const double before = state->getCTM()[5];
    StoppableDevice::beginTransparencyGroup(state, bbox, blendingColorSpace, isolated, knockout,
                                            forSoftMask);
    m_groupTops.push_back(m_groupTop);
    m_groupTop += static_cast<int>(std::lround(before - state->getCTM()[5]));
    ClipToRows();
  }
  void endTransparencyGroup(GfxState* state) override {
    StoppableDevice::endTransparencyGroup(state);
    if (!m_groupTops.empty()) {
      m_groupTop = m_groupTops.back();
      m_groupTops.pop_back();
    }
    Reclip();
  }

 private:
  void ClipToRows() {
    if (m_bottom > m_top && getSplash() && getBitmap())
      getSplash()->clipToRect(0, m_top - m_groupTop, getBitmap()->getWidth(), m_bottom - m_groupTop);
  }

  int m_top = 0;
  int m_bottom = -1;
  bool m_narrowed = false;
  int m_groupTop = 0;               // the current surface's row 0 on the page
  std::vector<int> m_groupTops;     // the enclosing surfaces'
};

namespace {

bool ShouldStop(void* data) {
  StopTest* t = static_cast<StopTest*>(data);
  if (t->limit && GetTickCount() - t->start > t->limit) t->timedOut = true;
  if (!t->timedOut && *t->cancelled && (*t->cancelled)()) t->stopped = true;
  // The test may have narrowed the draw; a state restored since has the old clip.
  if (t->device) t->device->Reclip();
  return t->timedOut || t->stopped;
}

}  // namespace

int PageRenderer::Groups() const { return m_drawing && m_device ? m_device->Groups() : 0; }

DWORD PageRenderer::RasterMs() const { return m_drawing && m_device ? m_device->RasterMs() : 0; }

DWORD PageRenderer::PictureMs() const { return m_drawing && m_device ? m_device->PictureMs() : 0; }

void PageRenderer::NarrowTo(int rows) {
  if (m_drawing && m_device && rows > 0) m_device->Narrow(0, rows + kSeamRows);
}

PageRenderer::PageRenderer(std::unique_ptr<PDFDoc> doc) : m_doc(std::move(doc)) {}

PageRenderer::~PageRenderer() {
  kit::GuardedRun([&] {
    m_device.reset();
    m_doc.reset();
  });
}

RowsDevice* PageRenderer::Device(COLORREF paper) {
  if (!m_device || paper != m_paper) {
    SplashColor color;
    color[0] = GetBValue(paper);  // XBGR8 keeps blue first in memory
    color[1] = GetGValue(paper);
    color[2] = GetRValue(paper);
    color[3] = 255;
    m_device.reset();
    m_device = std::make_unique<RowsDevice>(splashModeXBGR8, 4, false, color, true);
    m_device->setFontAntialias(true);
    m_device->setVectorAntialias(true);
    // Glyphs keep their outlines' shapes, as the native tools draw them: FreeType's auto-hinter
    // took 60 % of a page of small Chinese text (250 ms against 100 unhinted).
    m_device->setFreeTypeHinting(false, false);
    m_device->startDoc(m_doc.get());
    m_paper = paper;
  }
  return m_device.get();
}

RenderResultPtr PageRenderer::Render(const RenderRequest& request,
                                     const std::function<bool()>& cancelled, DWORD limitMs) {
  return Draw(request, 0, -1, cancelled, limitMs);
}

RenderResultPtr PageRenderer::RenderRows(const RenderRequest& request, int top, int bottom,
                                         const std::function<bool()>& cancelled, DWORD limitMs) {
  if (top < 0 || bottom <= top || request.IsThumbnail()) {
    auto failed = std::make_unique<RenderResult>();
    failed->request = request;
    return failed;
  }
  return Draw(request, top, bottom, cancelled, limitMs);
}

RenderResultPtr PageRenderer::Draw(const RenderRequest& request, int top, int bottom,
                                   const std::function<bool()>& cancelled, DWORD limitMs) {
  auto result = std::make_unique<RenderResult>();
  result->request = request;
  result->outcome = RenderOutcome::kFailed;
  const DWORD start = GetTickCount();
  StopTest stop{nullptr, &cancelled, start, limitMs, false, false};
  kit::GuardedRun([&] {
    if (!m_doc || request.page < 0 || request.page >= m_doc->getNumPages()) return;
    const int page = request.page + 1;
    double w = m_doc->getPageCropWidth(page);
    double h = m_doc->getPageCropHeight(page);
    const int own = ((m_doc->getPageRotate(page) % 360) + 360) % 360;
    const int turn = (own + request.rotation) % 360;
    if (turn == 90 || turn == 270) std::swap(w, h);
    if (!(w > 0) || !(h > 0)) return;
    double dpi;
    int sx = 0, sy = 0, sw = -1, sh = -1;
    if (request.IsThumbnail()) {
      dpi = 72.0 * std::min(request.boxWidth / w, request.boxHeight / h);
    } else {
      dpi = DpiForZoom(request.zoom);
      const RECT& s = request.slice;
      if (s.right > s.left && s.bottom > s.top) {
        sx = s.left;
        sy = s.top;
        sw = s.right - s.left;
        sh = s.bottom - s.top;
      }
    }
    const double fullW = w * dpi / 72.0, fullH = h * dpi / 72.0;
    const double area = sw > 0 ? static_cast<double>(sw) * sh : fullW * fullH;
    if (area > kMaxPixels || fullW < 1 || fullH < 1) return;
    // Rows of the picture: drawn down to the last one asked for, from the picture's own top
    // (the placement of the page depends on the slice's top left corner only).
    if (bottom >= 0 && (sw <= 0 || bottom > sh)) return;
    // A band is drawn a few rows beyond its edges: anti-aliased edges and transparency groups
    // that a clip at the band's own rows cuts come out otherwise along the seam.
    const int drawnTop = bottom >= 0 ? std::max(0, top - kSeamRows) : 0;
    const int drawnBottom = bottom >= 0 ? std::min(sh, bottom + kSeamRows) : -1;
    if (bottom >= 0) sh = drawnBottom;
    RowsDevice* device = Device(request.paper);
    device->SetRows(drawnTop, drawnBottom);
    stop.device = device;
    device->SetStopTest(&ShouldStop, &stop);
    ++m_draws;
    m_drawing = true;
    m_doc->displayPageSlice(device, page, dpi, dpi, request.rotation, false, true, false, sx, sy,
                            sw, sh, &ShouldStop, &stop);
    m_drawing = false;
    device->SetStopTest(nullptr, nullptr);
    if (stop.timedOut || stop.stopped) return;
    // A small picture is copied and the device keeps it for the next page of the same size
    // (fresh memory costs more than the copy). A large one is handed over whole: its copy would
    // be fresh memory too, a second time, and the device makes the next one as it draws.
    SplashBitmap* bitmap = device->getBitmap();
    std::shared_ptr<SplashBitmap> taken;
    if (bitmap && static_cast<double>(bitmap->getRowSize()) * bitmap->getHeight() > kHandedBytes) {
      taken.reset(device->takeBitmap());
      bitmap = taken.get();
    }
    if (!bitmap || bitmap->getMode() != splashModeXBGR8 || !bitmap->getDataPtr()) return;
    const int bw = bitmap->getWidth();
    const int first = bottom >= 0 ? top : 0;
    const int bh = (bottom >= 0 ? bottom : bitmap->getHeight()) - first;
    const size_t row = static_cast<size_t>(bw) * 4;
    if (bw <= 0 || bh <= 0 || first + bh > bitmap->getHeight() || bitmap->getRowSize() < bw * 4) return;
    uint8_t* data = bitmap->getDataPtr() + static_cast<size_t>(first) * bitmap->getRowSize();
    if (static_cast<size_t>(bitmap->getRowSize()) == row && taken) {
      result->pixels = PagePixels(taken, data, row * bh);
    } else if (static_cast<size_t>(bitmap->getRowSize()) == row) {
      result->pixels.assign(data, data + row * bh);
    } else {
      result->pixels.resize(row * bh);
      for (int y = 0; y < bh; ++y)
        memcpy(&result->pixels[y * row], data + static_cast<size_t>(y) * bitmap->getRowSize(), row);
    }
    result->width = bw;
    result->height = bh;
    result->outcome = RenderOutcome::kDone;
  });
  m_drawing = false;
  if (stop.timedOut) result->outcome = RenderOutcome::kTimedOut;
  else if (stop.stopped) result->outcome = RenderOutcome::kCancelled;
  if (result->outcome != RenderOutcome::kDone) result->pixels.clear();
  result->milliseconds = GetTickCount() - start;
  return result;
}

}  // namespace pdfengine
