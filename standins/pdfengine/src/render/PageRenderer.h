// Renders pages of one PDFDoc with the library's Splash renderer, on the thread that owns
// both. A render stops between drawing operations once the stop test says so; a time limit
// turns into RenderOutcome::kTimedOut.
#pragma once

#include <functional>
#include <memory>

#include "render/RenderJob.h"

class PDFDoc;

namespace pdfengine {

class StoppableDevice;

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

  // The largest picture made in one piece; larger pages are rendered in slices.
  enum : int { kMaxPixels = 8 * 1024 * 1024 };
  // The largest picture the device keeps for the next render.
  enum : int { kKeptBytes = 12 * 1024 * 1024 };

 private:
  StoppableDevice* Device(COLORREF paper);

  std::unique_ptr<PDFDoc> m_doc;
  std::unique_ptr<StoppableDevice> m_device;
  COLORREF m_paper = CLR_INVALID;
};

}  // namespace pdfengine
