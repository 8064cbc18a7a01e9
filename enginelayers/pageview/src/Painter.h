#pragma once
// Paints a laid-out document into a DC at a zoom and scroll position.
#include <windows.h>

#include "Layout.h"
#include "pageview/PageDocument.h"

namespace pv::detail {

struct PaintParams {
  RECT bounds{};          // device rectangle the view occupies in the DC
  double scale = 1.0;     // zoom
  int scrollX = 0, scrollY = 0;
  bool selection = true;  // paint the native selection
};

void PaintDocument(CDocument& doc, const Layout& layout, HDC dc, const PaintParams& params);

}  // namespace pv::detail
