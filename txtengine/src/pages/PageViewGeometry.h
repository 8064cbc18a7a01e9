// The geometry questions a reading view answers for its page handler, over the page view's
// document: element positions and rectangles, ranges at points, points in text.
#pragma once

#include <windows.h>

#include "pageview/PageDocument.h"

namespace txtpages {

// offsetLeft and offsetTop summed over the offsetParent chain.
POINT ElementOffset(const pv::ElementPtr& element);
// The element's box in view pixels: its document rectangle times zoom / 100 (no scroll).
RECT ElementRect(const pv::ElementPtr& element, int zoomPercent);
// A text range over the element's text, null without a document.
pv::RangePtr RangeOverElement(pv::CDocument* document, const pv::ElementPtr& element);
// A collapsed range at a zoomed client point, null when there is no text or layout.
pv::RangePtr RangeAtPoint(pv::CDocument* document, POINT client);
// The client point lies in one of the range's client rectangles.
bool PointInRangeRects(const pv::RangePtr& range, POINT client);
// The client point lies over the element's text.
bool PointInElementText(pv::CDocument* document, const pv::ElementPtr& element, POINT client);

}  // namespace txtpages
