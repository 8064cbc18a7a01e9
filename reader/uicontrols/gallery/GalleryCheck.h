#pragma once
// The gallery's check of a screenshot: every visible control painted inside its rectangle.
#include <windows.h>

#include <string>
#include <vector>

#include "GalleryShot.h"

class CBkPanel;

struct GalleryCheckResult {
  int checked = 0;
  std::vector<std::string> faults;  // one line per control that failed
};

// Walks the tree of `root` (hosted by `window`, whose client area lies at `offset` in
// `picture`). For each visible control whose rectangle shows (inside its ancestors'), the
// control is painted alone into a blank picture, twice over two different blanks: what it
// painted must stay inside its rectangle, something must be painted inside it, and of its
// opaque pixels in the part that shows, some must be in `picture` there. Controls with a window of their
// own are checked in `picture` only: not all one colour.
void CheckPaintedControls(CBkPanel* root, HWND window, POINT offset,
                          const GalleryPicture& picture, GalleryCheckResult* result);
