// Renders pages of one PDFDoc with the library's Splash renderer, on the thread that owns
// both. A render stops between drawing operations once the stop test says so; a time limit
// turns into RenderOutcome::kTimedOut.
#pragma once

#include <functional>
#include <memory>

#include "render/RenderJob.h"

class PDFDoc;

namespace pdfengine {

class RowsDevice;

class PageRenderer {
 public:
  // The renderer owns the document from here on.
  explicit PageRenderer(std::unique_ptr<PDFDoc> doc);
  ~PageRenderer();
  PageRenderer(const PageRenderer&) = delete;
  PageRenderer& operator=(const PageRenderer&) = delete;

  // cancelled: asked between drawing operations; limitMs: 0 for none.
  RenderResultPtr Render(const RenderRequest& request, const std::function<bool()>& cancelled,
                         DWORD limitMs);
  // Only rows [top, bottom) of the request's picture (a band of it: the result is those rows),
  // drawn with the whole picture's placement, so that they are its pixels: a slice of its own
  // would place the page a rounding apart, and pictures on it would be resampled differently.
  RenderResultPtr RenderRows(const RenderRequest& request, int top, int bottom,
                             const std::function<bool()>& cancelled, DWORD limitMs);

  // Called from the stop test of a whole draw under way: from now on it draws only the
  // picture's top `rows` (what it drew before stays). Its result keeps its full height; only
  // those rows are the page's.
  void NarrowTo(int rows);
  // During a draw (from its stop test): its milliseconds so far in pictures, which every band
  // of the page would decode again whole.
  DWORD PictureMs() const;
  // The same for filling and stroking (paths, shadings): what a band does only for its rows.
  DWORD RasterMs() const;
  // Transparency groups and soft masks begun so far in the draw.
  int Groups() const;
  // How many draws this renderer began (for tests).
  int Draws() const { return m_draws; }

  // Rows drawn beyond a band's edges and left out of its picture.
  enum : int { kSeamRows = 3 };

  // The largest picture made in one piece; larger pages are rendered in slices.
  enum : int { kMaxPixels = 8 * 1024 * 1024 };
  // A larger picture is handed over in the device's own memory; a smaller one is copied and
  // the device keeps it for the next render.
  enum : int { kHandedBytes = 1024 * 1024 };

 private:
  RowsDevice* Device(COLORREF paper);
  // bottom < 0: the whole picture.
  RenderResultPtr Draw(const RenderRequest& request, int top, int bottom,
                       const std::function<bool()>& cancelled, DWORD limitMs);

  std::unique_ptr<PDFDoc> m_doc;
  std::unique_ptr<RowsDevice> m_device;
  COLORREF m_paper = CLR_INVALID;
  bool m_drawing = false;
  int m_draws = 0;
};

}  // namespace pdfengine
