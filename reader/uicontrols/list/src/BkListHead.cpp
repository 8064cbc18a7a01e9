/*
 * Builds a list's header from list_col elements, lets the user drag column borders and keeps one
 * clicked element as the sort mark. Mouse moves set m_onBorder and m_dragColumn, a press on a
 * border turns them into a drag, and the moves that follow send the wanted width to the owner
 * without changing the column here; SetColumnWidth is what applies a width. A release either ends
 * the drag or moves the sort mark and reports the click. The sorted element is held by key, and
 * its item data carries the sort state that Paint hands to the arrow skin.
 */
#include "ctl/BkListHead.h"

#include <algorithm>
#include <cstring>

#include "bk/BkControlRef.h"
#include "bk/BkPools.h"
#include "glint/Xml.h"
#include "bk/BkStyle.h"
#include "bk/KeyTable.h"

namespace {

int Width(const RECT& r) { return r.right - r.left; }

}  // namespace

CBkListHead::CBkListHead() : m_cursor(::LoadCursorW(nullptr, IDC_ARROW)) {}

HRESULT CBkListHead::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkDivH::SetAttribute(name, value, loading);
  if (base != E_FAIL) return base;
  if (IsAttributeName(name, "sort_arrow")) {
    m_arrowSkin = FindSkin(value);
    return 1;
  }
  if (IsAttributeName(name, "allow-drag")) {
    m_allowDrag = BkStrToInt(value);
    return 1;
  }
  return E_FAIL;
}

int CBkListHead::CreateChildren(Glint::IXmlElement* first) {
  Release();
  m_sortedKey = 0;
  for (Glint::IXmlElement* e = first; e; e = e->NextSiblingElement()) {
    const char* tag = e->Name();
    if (!tag || std::strcmp(tag, "list_col") != 0) continue;
    CBkWnd* column = CBkObjectPool::Instance().CreateByTag(tag);
    if (!column) continue;
    column->SetParentKey(m_key);
    column->SetHostHwnd(m_host);
    column->SetDropTarget(m_dropTarget);
    column->SetParentShown(IsVisible() ? 1 : 0);
    if (!column->Load(e)) {
      GiveBackControl(column);
      continue;
    }
    m_children.push_back(column);
  }
  return 1;
}

void CBkListHead::LayoutChildren() {
  CBkDivH::LayoutChildren();
  UpdateSortArrowRect();
}

void CBkListHead::UpdateSortArrowRect() {
  CBkWnd* sorted = GetSortedElement();
  if (!sorted || !m_arrowSkin) return;
  const RECT e = sorted->Rect();
  SIZE size{};
  m_arrowSkin->GetSize(&size);
  // The arrow needs 4 pixels to its right and at least one to its left: 8 wide, it fits an element
  // of 13 but not one of 12. The empty rectangle tells Paint to skip it.
  if (size.cx + 4 >= Width(e)) {
    m_arrowRect = RECT{};
    return;
  }
  m_arrowRect.right = e.right - 4;
  m_arrowRect.left = e.right - 4 - size.cx;
  m_arrowRect.top = (e.top + e.bottom - size.cy) / 2;
  m_arrowRect.bottom = m_arrowRect.top + size.cy;
}

int CBkListHead::Paint(HDC* dc) {
  int painted = CBkDivH::Paint(dc);
  CBkWnd* sorted = GetSortedElement();
  if (painted && sorted && m_arrowSkin && !::IsRectEmpty(&m_arrowRect)) {
    m_arrowSkin->Draw(*dc, m_arrowRect.left, m_arrowRect.top, m_arrowRect.right,
                      m_arrowRect.bottom, static_cast<uint32_t>(sorted->GetItemData()));
  }
  return painted;
}

bool CBkListHead::HasSettableWidth(CBkWnd* column) {
  if (!column || !column->IsContainer()) return false;
  const BkPosRecord& pos = column->PosRecord();
  return pos.count == 1 && !pos.item[0].farEdge;
}

void CBkListHead::SetColumnWidth(int column, int width) {
  CBkWnd* c = GetChildAt(column);
  if (HasSettableWidth(c)) {
    c->PosRecord().item[0].value = std::max(width, 0);
    // The columns after it move with its edge, so none overlaps it until the list relays out.
    LayoutFrom(c);
  }
  UpdateSortArrowRect();
}

int CBkListHead::GetContentWidth() {
  int sum = 0;
  for (CBkWnd* c : m_children) {
    if (!c) continue;
    const BkPosRecord& pos = c->PosRecord();
    // A settable width counts as soon as it is set, even before layout; other columns count as
    // laid out.
    sum += (pos.count == 1 && !pos.item[0].farEdge) ? pos.item[0].value : Width(c->Rect());
  }
  return sum;
}

// Over a column, within reach of its left edge (not the first column's) or its right edge;
// over no column, within reach of the header's own left edge counts as the last column's
// border, anywhere else as none.
void CBkListHead::FindBorder(int x, int y) {
  // m_dragColumn keeps its last value when no border is found, so it counts only while m_onBorder
  // is true.
  m_onBorder = false;
  POINT point{x, y};
  CBkWnd* column = ChildFromPoint(&point, TRUE);
  if (column) {
    int index = IndexOfChild(column);
    const RECT r = column->Rect();
    if (x < r.left + kBorderReach && index >= 1) {
      // A left edge is the right border of the column before it: near the left edge of column 2,
      // column 1 is resized.
      m_dragColumn = index - 1;
      m_onBorder = true;
    } else if (x > r.right - kBorderReach) {
      m_dragColumn = index;
      m_onBorder = true;
    }
    return;
  }
  int count = GetChildCount();
  if (count > 0 && x >= m_rect.left && x < m_rect.left + kBorderReach) {
    m_dragColumn = count - 1;
    m_onBorder = true;
  }
}

int CBkListHead::OnMouseMove(UINT flags, int x, int y) {
  if (m_allowDrag && x != m_lastX) {
    m_lastX = x;
    m_lastY = y;
    if (m_dragging) {
      if (m_owner) {
        // The width follows the distance from the press: started at 100 and pressed at x 200, x
        // 230 gives 130, and x 120 gives 20, which a minimum of 50 raises to 50.
        int width = std::max(m_minWidth, m_startWidth + x - m_pressX);
        // Width in the upper 16 bits, column in the lower: 130 for column 2 is 0x00820002.
        BkNotifyRecord r{BKN_LIST_COLRESIZE, x, y, this,
                         static_cast<intptr_t>((width & 0xFFFF) << 16 | (m_dragColumn & 0xFFFF)),
                         0};
        m_owner->OnNotify(&r);
      }
    } else {
      bool was = m_onBorder;
      FindBorder(x, y);
      if (was != m_onBorder) {
        m_cursor = ::LoadCursorW(nullptr, m_onBorder ? IDC_SIZEWE : IDC_ARROW);
        ::SetCursor(m_cursor);
      }
    }
  }
  // Shifted by kBorderReach, a point just inside a column's left edge reaches the base class as
  // one before that edge, on the side of the column being resized.
  CBkDivH::OnMouseMove(flags, (m_dragging || m_onBorder) ? x - kBorderReach : x, y);
  return 0;
}

int CBkListHead::OnLButtonDown(UINT flags, int x, int y) {
  if (!m_allowDrag || !m_onBorder) return CBkDivH::OnLButtonDown(flags, x, y);
  m_pressX = x;
  m_pressY = y;
  m_dragging = 1;
  m_startWidth = 0;
  m_minWidth = 0;
  if (CBkWnd* column = GetChildAt(m_dragColumn)) {
    m_startWidth = Width(column->Rect());
    if (auto* col = dynamic_cast<CBkListCol*>(column)) m_minWidth = col->GetMinWidth();
  }
  return 0;
}

void CBkListHead::EndDrag() {
  m_dragging = 0;
  m_cursor = ::LoadCursorW(nullptr, IDC_ARROW);
  ::SetCursor(m_cursor);
}

int CBkListHead::OnLButtonUp(UINT flags, int x, int y, int real) {
  if (m_dragging) {
    EndDrag();
    return 0;
  }
  CBkDivH::OnLButtonUp(flags, x, y, real);
  POINT point{x, y};
  CBkWnd* column = ChildFromPoint(&point, TRUE);
  CBkWnd* element = column ? column->ChildFromPoint(&point, TRUE) : nullptr;
  if (!element) return 0;
  CBkWnd* previous = GetSortedElement();
  // Cleared, the old element starts again at state 1 on its next click.
  if (previous && previous != element) {
    previous->SetItemData(0);
    previous->Redraw();
  }
  // The first click gives 1, the next 2, then 1 again, as bit 0 is set in 1 and clear in 2.
  int state = (element->GetItemData() & 1) ? 2 : 1;
  element->SetItemData(state);
  m_sortedKey = element->GetKey();
  UpdateSortArrowRect();
  Redraw();
  if (real && m_owner) {
    int columnIndex = IndexOfChild(column);
    int elementIndex = column->IndexOfChild(element);
    // Column in bits 0 to 7, element in 8 to 15, state in 16 to 23: column 3, element 1, state 2
    // is 0x020103.
    BkNotifyRecord r{BKN_LIST_HEADCLICK, x, y, this,
                     static_cast<intptr_t>((columnIndex & 0xFF) | (elementIndex & 0xFF) << 8 |
                                           (state & 0xFF) << 16),
                     0};
    m_owner->OnNotify(&r);
  }
  return 0;
}

int CBkListHead::OnSetCursor(HWND window) {
  if (!window || window != m_host) return 0;
  ::SetCursor(m_cursor);
  return 1;
}

void CBkListHead::Reset() {
  CBkDivH::Reset();
  m_sortedKey = 0;
  m_arrowSkin = nullptr;
  m_arrowRect = RECT{};
  m_startWidth = 0;
  m_onBorder = false;
  m_dragging = 0;
  m_allowDrag = 0;
  m_minWidth = 0;
  m_pressX = m_pressY = 0;
  m_lastX = m_lastY = 0;
  m_dragColumn = -1;
  m_cursor = ::LoadCursorW(nullptr, IDC_ARROW);
}

CBkWnd* CBkListHead::GetSortedElement() const {
  // The element may have gone with its column; it is known by its key.
  return m_sortedKey ? FindBkWndByKey(m_sortedKey) : nullptr;
}
