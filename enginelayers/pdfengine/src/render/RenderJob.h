// What the render threads are asked for and what they give back. A picture is 32-bit BGRX,
// top-down rows without padding, ready for a device-independent-bitmap blit.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <memory>
#include <vector>

#include "render/PagePixels.h"

namespace pdfengine {

struct RenderRequest {
  int page = 0;           // 0-based
  int zoom = 100;         // percent of the page's size at 96 pixels per inch
  int rotation = 0;       // the reader's turn of the view: 0, 90, 180 or 270
  COLORREF paper = RGB(255, 255, 255);
  // The part of the page at that zoom, in its pixels; the whole page when it covers it.
  RECT slice = {0, 0, 0, 0};
  // Thumbnails: the picture fits this box instead (zoom and slice unused).
  int boxWidth = 0;
  int boxHeight = 0;

  bool IsThumbnail() const { return boxWidth > 0 && boxHeight > 0; }
  bool SameWork(const RenderRequest& o) const {
    return page == o.page && zoom == o.zoom && rotation == o.rotation && paper == o.paper &&
           EqualRect(&slice, &o.slice) && boxWidth == o.boxWidth && boxHeight == o.boxHeight;
  }
};

enum class RenderOutcome { kDone, kFailed, kTimedOut, kCancelled };

struct RenderResult {
  RenderRequest request;
  RenderOutcome outcome = RenderOutcome::kFailed;
  int width = 0;
  int height = 0;
  PagePixels pixels;  // width * height * 4 bytes when done
  DWORD milliseconds = 0;
  int bands = 1;  // the horizontal bands it was drawn in at once

  size_t Bytes() const { return pixels.size(); }
};

using RenderResultPtr = std::unique_ptr<RenderResult>;

// 100 % is the page at its printed size on a 96-pixel-per-inch screen.
inline double DpiForZoom(int zoom) { return zoom * 0.96; }
inline int PixelsFor(double points, int zoom) {
  return static_cast<int>(points * DpiForZoom(zoom) / 72.0 + 0.5);
}

}  // namespace pdfengine
