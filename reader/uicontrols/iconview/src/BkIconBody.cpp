/*
 * Keeps the icon items as child windows, with the selected ones listed by index in m_selection,
 * and turns mouse input into selection changes and notices to m_owner. Load clones the item
 * templates out of the markup; items are made from those clones later, on request, and whoever
 * asks for one must also put it in the child list. Selection is recorded twice, as an index in
 * m_selection and as the item's check flag, and SelectItem changes both together. The first index
 * in m_selection is the anchor from which a Shift click spans a range. The scroll offset lives
 * here too, and a change of it lays the children out again.
 */
#include <algorithm>
#include <cstring>

#include "bk/BkControlRef.h"
#include "bk/BkPools.h"
#include "bk/BkStyle.h"
#include "ctl/BkIconView.h"
#include "glint/Xml.h"

CBkIconBody::CBkIconBody() = default;
CBkIconBody::~CBkIconBody() = default;

// The element's first child becomes the default template, not an item, so a freshly loaded body
// has no items. The further templates come from the next sibling, and only if it is named
// icon_template. Clones are kept because items are made from them long after this call.
int CBkIconBody::Load(Glint::IXmlElement* element) {
  if (!element) return 0;
  m_template.reset();
  m_templates.clear();
  if (Glint::IXmlElement* first = element->FirstChildElement()) m_template.reset(first->Clone());
  Glint::IXmlElement* next = element->NextSiblingElement();
  if (next && next->Name() && std::strcmp(next->Name(), "icon_template") == 0) {
    for (Glint::IXmlElement* e = next->FirstChildElement(); e; e = e->NextSiblingElement())
      if (Glint::IXmlElement* copy = e->Clone()) m_templates.emplace_back(copy);
  }
  return CBkWnd::Load(element);
}

HRESULT CBkIconBody::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkDivZ::SetAttribute(name, value, loading);
  // Any answer but E_FAIL means the base has dealt with the name; only unknown names are tried
  // below.
  if (base != E_FAIL) return base;
  if (IsAttributeName(name, "items_bg_skin")) {
    m_itemsBgSkin = FindSkin(value);
  } else if (IsAttributeName(name, "items_bg_gap")) {
    m_itemsBgGap = BkStrToInt(value);
  } else if (IsAttributeName(name, "draw-visibles-bg")) {
    m_drawVisiblesBg = BkStrToInt(value);
  } else if (IsAttributeName(name, "multselect")) {
    m_multSelect = BkStrToInt(value);
  } else if (IsAttributeName(name, "scroll_margin_v")) {
    m_scrollMarginV = BkStrToInt(value);
  } else {
    return E_FAIL;
  }
  return 1;
}

// The body keeps ownership of the returned element; an index past the end gives null.
Glint::IXmlElement* CBkIconBody::TemplateAt(size_t index) const {
  return index < m_templates.size() ? m_templates[index].get() : nullptr;
}

// Takes over a window just made from the pool and either returns it loaded or gives it back and
// returns null. The item is adopted before it loads its element, but it is not yet in m_children.
CBkIconItem* CBkIconBody::Prepare(CBkWnd* made, Glint::IXmlElement* element) {
  if (!made) return nullptr;
  auto* item = dynamic_cast<CBkIconItem*>(made);
  if (!item) {
    GiveBack(made);  // the template names another class
    return nullptr;
  }
  AdoptChild(item);
  if (!item->Load(element)) {
    GiveBackControl(item);
    return nullptr;
  }
  return item;
}

CBkIconItem* CBkIconBody::CreateItemFromElement(Glint::IXmlElement* element) {
  if (!element || !element->Name()) return nullptr;
  return Prepare(CBkObjectPool::Instance().CreateByTag(element->Name()), element);
}

CBkIconItem* CBkIconBody::CreateItem() { return CreateItemFromElement(m_template.get()); }

void CBkIconBody::InsertItemAt(int index, CBkWnd* item) {
  if (!item) return;
  // An index outside the list is clamped: with five children, -7 becomes 0 and 99 becomes 5, which
  // appends.
  index = std::max(0, std::min(index, GetChildCount()));
  item->SetParentKey(m_key);
  m_children.insert(m_children.begin() + index, item);
}

// Unlinks the item without destroying it, and the caller must give it back. The pressed and hover
// pointers are dropped first so that neither outlives the item. Selection indexes are left as they
// are, so callers clear the selection beforehand.
CBkWnd* CBkIconBody::TakeItemAt(int index) {
  CBkWnd* item = GetChildAt(index);
  if (!item) return nullptr;
  if (m_pressed == item) m_pressed = nullptr;
  if (m_hover == item) m_hover = nullptr;
  m_children.erase(m_children.begin() + index);
  return item;
}

BOOL CBkIconBody::SelectItem(int index, BOOL select) {
  CBkWnd* item = GetChildAt(index);
  if (!item) return FALSE;
  item->SetCheck(select);
  // A new index goes to the end, so m_selection is in order of selecting, not of position.
  // Selecting an item twice neither adds a duplicate nor moves it.
  auto at = std::find(m_selection.begin(), m_selection.end(), index);
  if (select && at == m_selection.end()) m_selection.push_back(index);
  if (!select && at != m_selection.end()) m_selection.erase(at);
  return TRUE;
}

void CBkIconBody::ClearSelection() {
  std::vector<int> selected;
  selected.swap(m_selection);
  for (int index : selected)
    if (CBkWnd* item = GetChildAt(index)) item->SetCheck(FALSE);
}

void CBkIconBody::SetSelection(const std::vector<int>& indexes) {
  ClearSelection();
  for (int index : indexes) SelectItem(index, TRUE);
}

// Replaces the selection by the run from the anchor to the clicked item. The run is built starting
// at the anchor, which keeps it at the front for the next Shift click: anchor 2 and click 0 give
// 2, 1, 0, and a click on 5 after that gives 2, 3, 4, 5.
void CBkIconBody::SelectRange(int clicked) {
  if (m_selection.empty()) {
    SelectItem(clicked, TRUE);
    return;
  }
  int anchor = m_selection.front();
  if (anchor == clicked) return;
  std::vector<int> range;
  int step = clicked > anchor ? 1 : -1;
  for (int i = anchor;; i += step) {
    range.push_back(i);
    if (i == clicked) break;
  }
  SetSelection(range);
}

// Finds an item's top within the content by replaying the row wrapping from declared sizes, so the
// scroll offset plays no part. A row may be filled exactly: at width 200, four items of 50 stay
// together, and the fifth makes 250 and opens a row. With heights of 40, item 9 is thus at 80.
int CBkIconBody::GetItemTop(int n) {
  const int width = m_rect.right - m_rect.left;
  int top = 0, rowHeight = 0, rowWidth = 0;
  for (int i = 0; i <= n && i < GetChildCount(); ++i) {
    CBkWnd* c = m_children[static_cast<size_t>(i)];
    if (!c) continue;
    int w = DeclaredWidth(c);
    rowWidth += w;
    if (i == 0) {
      rowHeight = DeclaredHeight(c);
    } else if (rowWidth > width) {
      top += rowHeight;  // the row is as high as the item that opened it
      rowHeight = DeclaredHeight(c);
      rowWidth = w;
    }
  }
  return top;
}

// The offset is taken as given, so callers do the limiting.
void CBkIconBody::SetVerticalOffset(int offset) {
  if (offset == m_offsetY) return;
  m_offsetY = offset;
  LayoutChildren();
  Redraw();
}

int CBkIconBody::ItemUnderPoint(int x, int y) { return ChildIndexFromPoint(x, y); }

// Stricter than ItemUnderPoint: the point must hit a visible part of the item, not just its cell.
// If a picture is inset by 5 pixels, the point 2,2 is under item 0 but not on it.
int CBkIconBody::ItemOnPoint(int x, int y) {
  int index = ChildIndexFromPoint(x, y);
  CBkWnd* item = GetChildAt(index);
  if (!item) return -1;
  POINT point{x, y};
  CBkWnd* part = item->ChildFromPoint(&point, TRUE);
  return part && part->IsVisibleEx(TRUE) ? index : -1;
}

void CBkIconBody::Tell(uint32_t code, int x, int y, intptr_t data) {
  if (!m_owner) return;
  // The record is on the stack, so a receiver that wants to keep it must copy it.
  BkNotifyRecord r{code, x, y, this, data, 0};
  m_owner->OnNotify(&r);
}

int CBkIconBody::OnMouseMove(UINT flags, int x, int y) {
  if (m_dragInner && m_dropTarget && HitTest(x, y)) {
    POINT start{};
    m_dropTarget->GetDragStart(&start);
    // A drag starts only if its start point was on a part of an item, not on empty ground.
    if (HitTest(start.x, start.y) && ItemOnPoint(start.x, start.y) >= 0) {
      BkDragRecord record{};
      record.startX = x;
      record.startY = y;
      record.internalDrag = 1;
      record.item = -1;
      record.targetItem = -1;
      record.sourceId = m_id;
      record.source = this;
      m_dropTarget->DoDrag(&record);
    }
  }
  return CBkDivZ::OnMouseMove(flags, x, y);
}

int CBkIconBody::OnMouseLeave() {
  int result = CBkDivZ::OnMouseLeave();
  Tell(BKN_ICON_LEAVE, 0, 0, 0);
  return result;
}

void CBkIconBody::OnChildMouseLeave(CBkWnd*, POINT point) {
  // Moving from one part to another, or to another item, is not a leave; only a point off all
  // items is reported.
  if (ItemOnPoint(point.x, point.y) < 0) Tell(BKN_ICON_LEAVE, 0, 0, 0);
}

// The press selects an unselected item whatever the modifiers, and the release settles the final
// selection. m_pending remembers that the item was selected already, because by the time of the
// release its check flag looks the same in both cases.
int CBkIconBody::OnLButtonDown(UINT flags, int x, int y) {
  SetFocus();
  int index = ItemOnPoint(x, y);
  if (index >= 0) {
    if (GetChildAt(index)->IsChecked()) {
      m_pending = 1;
    } else {
      SelectItem(index, TRUE);
      m_pending = 0;
    }
  }
  Tell(513, x, y, index);
  return CBkDivZ::OnLButtonDown(flags, x, y);
}

int CBkIconBody::OnLButtonUp(UINT flags, int x, int y, int real) {
  int index = ItemOnPoint(x, y);
  if (index >= 0 && m_multSelect && (flags & MK_CONTROL)) {
    // A Ctrl click on an item that was selected at the press deselects it.
    SelectItem(index, m_pending ? FALSE : TRUE);
    m_pending = 0;
  } else if (index >= 0 && m_multSelect && (flags & MK_SHIFT)) {
    // The press has already appended the clicked index, but behind the anchor, so the range still
    // starts from the right item.
    SelectRange(index);
  } else if (index >= 0) {
    SetSelection({index});
    // A release that is not real still selects, but reports neither a change nor a click.
    if (!real) return CBkDivZ::OnLButtonUp(flags, x, y, 0);
    Tell(BKN_ICON_SELCHANGED, 0, 0, m_selection.empty() ? -1 : m_selection.front());
  } else if (!(flags & (MK_CONTROL | MK_SHIFT))) {
    ClearSelection();
  }
  // The click is reported by cell, so one in the gap beside a picture names that item although it
  // did not select it.
  if (real) Tell(BKN_ICON_CLICK, x, y, ItemUnderPoint(x, y));
  return CBkDivZ::OnLButtonUp(flags, x, y, real);
}

int CBkIconBody::OnRButtonDown(UINT flags, int x, int y) {
  int index = ItemOnPoint(x, y);
  // A right press on a selected item keeps the whole selection, so that a command can act on all
  // of it.
  if (index >= 0 && !GetChildAt(index)->IsChecked()) SetSelection({index});
  return CBkDivZ::OnRButtonDown(flags, x, y);
}

int CBkIconBody::OnRButtonUp(UINT flags, int x, int y, int real) {
  int result = CBkDivZ::OnRButtonUp(flags, x, y, real);
  if (real) Tell(BKN_ICON_RCLICK, x, y, ItemUnderPoint(x, y));
  return result;
}

int CBkIconBody::OnMouseWheel(UINT, int delta, int, int) {
  const int content = m_contentHeight + m_itemsOffsetV;
  const int height = m_rect.bottom - m_rect.top;
  if (content < height) return 0;
  const int step = height / 8;
  int offset = m_offsetY;
  // Bit 15 is the sign of a 16-bit wheel delta; set, it means a turn towards the user, which
  // scrolls down. The amount of the delta is ignored. With height 100 and content 400 the step is
  // 12, and from 290 the sum 402 passes the end, so the offset becomes 300.
  if (delta & 0x8000) {
    offset = (height + offset + step < content) ? offset + step : content - height;
  } else {
    offset = std::max(offset - step, 0);
  }
  SetVerticalOffset(offset);
  // The owner moves its scroll bar on this notice.
  Tell(BKN_WHEELSCROLLED, 0, 0, offset);
  return 0;
}

void CBkIconBody::PaintContent(HDC dc) {
  if (!m_itemsBgSkin || !dc) return;
  int top = m_rect.top - m_offsetY;
  int bottom = m_rect.bottom;
  if (m_drawVisiblesBg) {
    if (m_children.empty()) return;
    top -= m_itemsBgGap;
    bottom = top + m_contentHeight;
  }
  m_itemsBgSkin->Draw(dc, m_rect.left, top, m_rect.right, bottom, m_state);
}

int CBkIconBody::Move(WINDOWPOS* pos) {
  CBkDivZ::Move(pos);
  const int height = m_rect.bottom - m_rect.top;
  const int last = GetChildCount() - 1;
  if (m_offsetY > 0 && last >= 0) {
    int end = GetItemTop(last) + DeclaredHeight(m_children[static_cast<size_t>(last)]);
    // A body grown taller or wider could show blank space below the last item. If the items end at
    // 400 and the offset is 200, a new height of 250 pulls the offset back to 150.
    if (end - m_offsetY < height) {
      m_offsetY = std::max(end - height, 0);
      LayoutChildren();
    }
  }
  UpdateContentHeight();
  return 1;
}

void CBkIconBody::Reset() {
  CBkDivZ::Reset();
  m_selection.clear();
  m_template.reset();
  // The templates go too: a recycled body loads its own again and must not keep two sets.
  m_templates.clear();
  m_multSelect = m_drawVisiblesBg = m_contentHeight = m_itemsBgGap = m_pending = 0;
  m_itemsBgSkin = nullptr;
}

void CBkIconBody::SortChildren(IBkComparer* comparer) {
  CBkDivZ::SortChildren(comparer);
  // Sorting moves items under their indexes, so the list is rebuilt from the check flags, which
  // travel with the items. The anchor becomes the lowest selected index.
  m_selection.clear();
  for (int i = 0; i < GetChildCount(); ++i)
    if (CBkWnd* c = GetChildAt(i); c && c->IsChecked()) m_selection.push_back(i);
}

int CBkIconBody::OnNotify(const BkNotifyRecord* record) {
  if (!record || !record->sender) return 1;
  // This is a numeric range test, so an item code is passed on only if its value lies between
  // these two. The item itself is replaced by its index in the data field.
  if (record->code >= BKN_ICON_HOVER && record->code <= BKN_ICON_DBLCLK) {
    int index = IndexOfChild(dynamic_cast<CBkWnd*>(record->sender));
    Tell(record->code, record->x, record->y, index);
  }
  return 1;
}
