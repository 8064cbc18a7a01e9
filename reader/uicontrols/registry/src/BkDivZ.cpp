/*
 * Flows children into wrapping rows and paints a background that can scroll with them.
 * LayoutChildren keeps a running x and y relative to the container, placing a child in the current
 * row first and moving it down if it overflows. GetContentHeight repeats the wrapping from
 * declared sizes alone, without moving anything, and DrawBackground uses its result to stretch the
 * scrolled area.
 */
#include "ctl/BkDivs.h"

#include "DivLayout.h"
#include "bk/AlphaFill.h"
#include "bk/BkPools.h"
#include "bk/BkStyle.h"

using namespace divlayout;

HRESULT CBkDivZ::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkPanel::SetAttribute(name, value, loading);
  if (base != E_FAIL) return base;
  struct Field {
    const char* name;
    int CBkDivZ::*field;
  } static const fields[] = {{"scrollbg", &CBkDivZ::m_scrollBg},
                             {"items_offset_h", &CBkDivZ::m_itemsOffsetH},
                             {"items_offset_v", &CBkDivZ::m_itemsOffsetV}};
  for (const Field& f : fields) {
    if (!IsAttributeName(name, f.name)) continue;
    this->*f.field = BkStrToInt(value);
    return 1;
  }
  return E_FAIL;
}

void CBkDivZ::Reset() {
  CBkPanel::Reset();
  m_offsetY = m_itemsOffsetH = m_itemsOffsetV = m_scrollBg = 0;
}

int CBkDivZ::Move(WINDOWPOS* pos) {
  CBkWnd::Move(pos);
  LayoutChildren();
  return 1;
}

void CBkDivZ::LayoutChildren() {
  const RECT r = m_rect;
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  int x = m_itemsOffsetH;
  int y = m_itemsOffsetV - m_offsetY;
  for (size_t i = 0; i < m_children.size(); ++i) {
    CBkWnd* c = m_children[i];
    if (!c) continue;
    // Both sizes are read before MoveChild, since they may come from the rectangle that the move
    // changes.
    int w = DeclaredWidth(c);
    int h = DeclaredHeight(c);
    if (y + h > 0) {
      ShowChild(c, true);
      MoveChild(c, r.left + x, r.top + y, width - x, height - y);
    } else {
      ShowChild(c, false);
    }
    x += w;
    // Width 100 and items of 40 by 20: x reaches 40, 80, then 120, so the third item moves to the
    // left edge at y 20 and x restarts at 40.
    if (x > width || x == 0) {
      // It overflows the row (or is an empty item at a row's start): the next row begins with
      // it; later rows start at the left edge, not at the items' offset.
      if (x > width) y += h;
      MoveChild(c, r.left, r.top + y, width, height - y);
      ShowChild(c, y + h > 0 && y < height);
      x = w;
    }
    if (y >= height) {
      HideFrom(m_children, i + 1);
      return;
    }
  }
}

void CBkDivZ::LayoutChild(CBkWnd* child) {
  CBkWnd* before = nullptr;
  if (Preceding(m_children, child, &before) < 0) return;
  const RECT r = m_rect;
  if (!before) {
    MoveChild(child, r.left + m_itemsOffsetH, r.top + m_itemsOffsetV - m_offsetY, r.right - r.left,
              r.bottom - r.top + m_offsetY);
    return;
  }
  if (OwnHidden(before)) {
    ShowChild(child, false);
    return;
  }
  const RECT p = before->Rect();
  int w = DeclaredWidth(child);
  int h = DeclaredHeight(child);
  // A container ending at 100 and a predecessor ending at 80 leave no room for a width of 40, so
  // the child wraps. The new row starts one child height below the predecessor's top, which relies
  // on items of equal height, and it must fit completely or the child is hidden.
  if (p.right + w <= r.right) {
    MoveChild(child, p.right, p.top, r.right - p.right, r.bottom - p.bottom);
  } else if (p.bottom + h > r.bottom) {
    ShowChild(child, false);
  } else {
    MoveChild(child, r.left, p.top + h, r.right - p.right, r.bottom - p.bottom - h);
  }
}

HRESULT CBkDivZ::LayoutFrom(CBkWnd* child) { return divlayout::LayoutFrom(this, m_children, child); }

int CBkDivZ::GetContentHeight() {
  const int width = m_rect.right - m_rect.left;
  int total = 0;
  int rowWidth = 0;
  for (CBkWnd* c : m_children) {
    if (!c) continue;
    int w = DeclaredWidth(c);
    rowWidth += w;
    // Children of no height leave the total at 0, so the first one with a height sets the first
    // row. Later only the child that opens a row adds its height.
    if (total <= 0) {
      total += DeclaredHeight(c);  // the first row
    } else if (rowWidth > width) {
      total += DeclaredHeight(c);
      rowWidth = w;
    }
  }
  return total;
}

void CBkDivZ::DrawBackground(HDC* dc) {
  if (!dc || !*dc) return;
  RECT area = m_rect;
  ::OffsetRect(&area, m_itemsOffsetH, m_itemsOffsetV);
  if (m_scrollBg) {
    area.top -= m_offsetY;
    int content = GetContentHeight();
    // Height 100, offset 30 and content 250, without item offsets: the area runs from 30 above the
    // top to 220 below it. Shorter content keeps the original bottom edge.
    if (m_rect.bottom - m_rect.top < content) area.bottom = area.top + content;
  }
  if (!m_style.skin.empty()) {
    CBkSkinBase* skin = FindSkin(m_style.skin.c_str());
    if (skin) skin->Draw(*dc, area.left, area.top, area.right, area.bottom, m_state);
    return;  // a named but missing skin draws nothing
  }
  COLORREF color = m_style.crbg;
  if ((m_state & BKS_HOVER) && m_style.crbghover != kBkNoColor) color = m_style.crbghover;
  if (color == kBkNoColor) return;
  // A scrolled area can be much taller than the view, so only its overlap with the clip box is
  // filled.
  RECT clip, part;
  if (::GetClipBox(*dc, &clip) == NULLREGION || !::IntersectRect(&part, &area, &clip)) return;
  FillAlphaRect(*dc, part, 255, color);
}
