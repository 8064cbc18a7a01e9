/*
 * Answers position and hit questions from the page view's current layout. Offsets are summed by
 * climbing the parent chain, and each range question makes a fresh body range and moves it, so no
 * state is kept between calls. A missing element, document or range ends in a zero rectangle, null
 * or false.
 */
#include "pages/PageViewGeometry.h"

namespace txtpages {

POINT ElementOffset(const pv::ElementPtr& element) {
  POINT offset = {0, 0};
  for (pv::ElementPtr e = element; e; e = e->GetOffsetParent()) {
    offset.x += e->GetOffsetLeft();
    offset.y += e->GetOffsetTop();
  }
  return offset;
}

RECT ElementRect(const pv::ElementPtr& element, int zoomPercent) {
  if (!element) return RECT{};
  const POINT at = ElementOffset(element);
  const int w = element->GetOffsetWidth();
  const int h = element->GetOffsetHeight();
  // Each edge is scaled by itself, not the width, so boxes that touch still touch after
  // truncation: left 33 and width 50 at 150 percent give edges 49 and 124.
  RECT rect = {at.x * zoomPercent / 100, at.y * zoomPercent / 100,
               (at.x + w) * zoomPercent / 100, (at.y + h) * zoomPercent / 100};
  return rect;
}

pv::RangePtr RangeOverElement(pv::CDocument* document, const pv::ElementPtr& element) {
  if (!document || !element) return nullptr;
  pv::RangePtr range = document->CreateBodyTextRange();
  if (!range || FAILED(range->MoveToElementText(element))) return nullptr;
  return range;
}

pv::RangePtr RangeAtPoint(pv::CDocument* document, POINT client) {
  if (!document) return nullptr;
  pv::RangePtr range = document->CreateBodyTextRange();
  if (!range || FAILED(range->MoveToPoint(client))) return nullptr;
  return range;
}

bool PointInRangeRects(const pv::RangePtr& range, POINT client) {
  if (!range) return false;
  for (const RECT& r : range->GetClientRects())
    if (PtInRect(&r, client)) return true;
  return false;
}

bool PointInElementText(pv::CDocument* document, const pv::ElementPtr& element, POINT client) {
  return PointInRangeRects(RangeOverElement(document, element), client);
}

}  // namespace txtpages
