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
};

}  // namespace pdfengine
