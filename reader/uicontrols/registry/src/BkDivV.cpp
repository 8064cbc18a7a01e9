/*
 * Stacks children downwards, with y counted from the container's top and starting at minus the
 * scroll offset. A child above the top is hidden but still advances y, and the walk stops at the
 * bottom edge, hiding the rest. LayoutChild works from the predecessor's rectangle instead.
 */
#include "ctl/BkDivs.h"

#include "DivLayout.h"

using namespace divlayout;

void CBkDivV::Reset() {
  CBkPanel::Reset();
  m_offsetY = 0;
}

int CBkDivV::Move(WINDOWPOS* pos) {
  CBkWnd::Move(pos);
  LayoutChildren();
  return 1;
}

void CBkDivV::LayoutChildren() {
  const RECT r = m_rect;
  const int height = r.bottom - r.top;
  int y = -m_offsetY;
  for (size_t i = 0; i < m_children.size(); ++i) {
    CBkWnd* c = m_children[i];
    if (!c) continue;
    int h = DeclaredHeight(c);  // taken before the move
    // Height 100, offset 50, children of 40, 40 and 80: the first ends at -10 and is hidden, the
    // others start at -10 and 30, and y reaches 110, which ends the walk.
    if (y + h > 0) {
      ShowChild(c, true);
      MoveChild(c, r.left, r.top + y, r.right - r.left, height - y);
    } else {
      ShowChild(c, false);  // wholly above the top
    }
    y += h;
    if (y >= height) {
      HideFrom(m_children, i + 1);
      return;
    }
  }
}

void CBkDivV::LayoutChild(CBkWnd* child) {
  CBkWnd* before = nullptr;
  if (Preceding(m_children, child, &before) < 0) return;
  const RECT r = m_rect;
  if (!before) {
    MoveChild(child, r.left, r.top - m_offsetY, r.right - r.left, r.bottom - r.top + m_offsetY);
    return;
  }
  const RECT p = before->Rect();
  if (p.bottom >= r.bottom || p.bottom + DeclaredHeight(child) <= r.top || OwnHidden(before)) {
    ShowChild(child, false);
    return;
  }
  MoveChild(child, r.left, p.bottom, r.right - r.left, r.bottom - p.bottom);
}

HRESULT CBkDivV::LayoutFrom(CBkWnd* child) { return divlayout::LayoutFrom(this, m_children, child); }
