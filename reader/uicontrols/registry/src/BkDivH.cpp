/*
 * Places children side by side, each starting where its neighbour's rectangle really ended after
 * the move. LayoutChildren walks the whole row in either direction, passing over hidden children
 * without leaving a gap. LayoutChild places a single child against its predecessor's current
 * rectangle, so the predecessor has to be laid out first.
 */
#include "ctl/BkDivs.h"

#include "DivLayout.h"
#include "bk/BkStyle.h"

using namespace divlayout;

int DeclaredWidth(CBkWnd* child) {
  BkPosRecord& pos = child->PosRecord();
  if (pos.count == 1 && !pos.item[0].farEdge) return pos.item[0].value;
  // Whatever the last layout left, so callers measure before they move the child.
  const RECT& r = child->Rect();
  return r.right - r.left;
}

int DeclaredHeight(CBkWnd* child) {
  BkPosRecord& pos = child->PosRecord();
  if (pos.count == 1 && !pos.item[1].farEdge) return pos.item[1].value;
  const RECT& r = child->Rect();
  return r.bottom - r.top;
}

HRESULT CBkDivH::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkPanel::SetAttribute(name, value, loading);
  if (base != E_FAIL) return base;
  if (IsAttributeName(name, "right_align")) {
    m_rightAlign = BkStrToInt(value);
    return 1;
  }
  return E_FAIL;
}

void CBkDivH::Reset() {
  CBkPanel::Reset();
  m_rightAlign = 0;
  m_offsetX = 0;
}

int CBkDivH::Move(WINDOWPOS* pos) {
  CBkWnd::Move(pos);
  LayoutChildren();
  return 1;
}

void CBkDivH::LayoutChildren() {
  const RECT r = m_rect;
  if (!m_rightAlign) {
    int x = r.left - m_offsetX;
    for (CBkWnd* c : m_children) {
      if (!c || OwnHidden(c)) continue;  // keeps its place and size
      MoveChild(c, x, r.top, r.right - x, r.bottom - r.top);
      x = c->Rect().right;
    }
    return;
  }
  // From the right edge leftwards: the first child is the rightmost.
  int edge = r.right;
  // The offset widens only the first child's space: from 0 to 300 with offset 20 it is offered
  // 320, and if it lands with its left edge at 220, the next is offered 220.
  int avail = r.left - m_offsetX;
  for (CBkWnd* c : m_children) {
    if (!c || OwnHidden(c)) continue;
    SIZE size{edge - avail, r.bottom - r.top};
    c->CalcSize(&size);
    MoveChild(c, edge - size.cx, r.top, edge - avail, r.bottom - r.top);
    avail = r.left;
    edge = c->Rect().left;
  }
}

void CBkDivH::LayoutChild(CBkWnd* child) {
  CBkWnd* before = nullptr;
  if (Preceding(m_children, child, &before) < 0) return;
  const RECT r = m_rect;
  if (!before) {
    MoveChild(child, r.left - m_offsetX, r.top, r.right - r.left + m_offsetX, r.bottom - r.top);
    return;
  }
  const RECT p = before->Rect();
  // Past the right edge, or still wholly left of it: a predecessor ending at -90 and a width of 80
  // give -10, so the child is hidden.
  if (p.left > r.right || p.right + DeclaredWidth(child) < r.left || !before->IsVisibleEx(TRUE)) {
    ShowChild(child, false);
    return;
  }
  MoveChild(child, p.right, r.top, r.right - p.right, r.bottom - r.top);
}

HRESULT CBkDivH::LayoutFrom(CBkWnd* child) { return divlayout::LayoutFrom(this, m_children, child); }
