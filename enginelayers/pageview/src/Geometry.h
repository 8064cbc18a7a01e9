#pragma once
// Where the positions of the text stream lie in the layout.
#include <windows.h>

#include "Layout.h"
#include "pageview/PageDocument.h"

namespace pv::detail {

// Line and x (document pixels) of position p, and its width (0 for breaks); false when the
// position is not laid out.
bool UnitGeometry(CDocument& doc, const Layout& layout, int p, int& line, int& x, int& width);

// Document point -> client point of the document window, and back (zoom and scroll).
struct ViewTransform {
  double scale = 1.0;
  int scrollX = 0, scrollY = 0;
  int ToClientX(int x) const;
  int ToClientY(int y) const;
  double ToDocX(int cx) const { return scrollX + cx / scale; }
  double ToDocY(int cy) const { return scrollY + cy / scale; }
};
ViewTransform ClientTransform(CDocument& doc);

}  // namespace pv::detail
