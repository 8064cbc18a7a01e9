/*
 * Holds the rows of a list: it builds them from a template element, keeps track of which are
 * selected and turns mouse input into selection changes, scrolling and messages. The selection is
 * a list of row indices in the order of selecting, and it has to agree with the check state of the
 * rows, so code that inserts, removes or reorders rows must adjust it too. A button press notes
 * the row and may select it, and the release settles the selection and reports it. Messages go to
 * the owner through Tell, or through OnNotify when a row sent them.
 */
#include <algorithm>
#include <cstring>

#include "bk/BkControlRef.h"
#include "bk/BkPools.h"
#include "bk/BkStyle.h"
#include "ctl/BkList.h"
#include "glint/Xml.h"

namespace {

int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

// Reset sets the flag again, so a reused body behaves like a new one.
CBkListBody::CBkListBody() { m_clickDoneSub = true; }
CBkListBody::~CBkListBody() = default;

int CBkListBody::Load(Glint::IXmlElement* element) {
  if (!element) return 0;
  m_template.reset();
  // The first child element becomes the pattern for later rows and is not created as a child. The
  // body keeps a clone, so rows can be made after the source document is gone. Without such an
  // element CreateRow returns null.
  if (Glint::IXmlElement* first = element->FirstChildElement()) m_template.reset(first->Clone());
  return CBkWnd::Load(element);
}

HRESULT CBkListBody::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkDivV::SetAttribute(name, value, loading);
  if (base != E_FAIL) return base;
  if (IsAttributeName(name, "multselect")) {
    m_multSelect = BkStrToInt(value);
  } else if (IsAttributeName(name, "navigator")) {
    m_navigator = BkStrToInt(value);
  } else if (IsAttributeName(name, "crtextsel")) {
    // The colours are applied when a row is selected or unselected; setting one does not recolour
    // the rows already there.
    m_crTextSel = ParseHexColor(value);
  } else if (IsAttributeName(name, "crtextnormal")) {
    m_crTextNormal = ParseHexColor(value);
  } else if (IsAttributeName(name, "crtexthover")) {
    m_crTextHover = ParseHexColor(value);
  } else if (IsAttributeName(name, "item_hover_btn_id")) {
    m_hoverButtonId = BkStrToInt(value);
  } else {
    return E_FAIL;
  }
  return 1;
}

void CBkListBody::Reset() {
  CBkDivV::Reset();
  m_clickDoneSub = true;
  m_crTextSel = m_crTextNormal = m_crTextHover = 0;
  m_pressedRow = -1;
  m_pending = 0;
  m_press = POINT{};
  m_multSelect = m_navigator = 0;
  m_editing = 0;
  m_template.reset();
  // A recycled body starts with nothing of its former list.
  m_selection.clear();
  m_columnWidths.clear();
  m_hoverButtonId = -1;
}

CBkWnd* CBkListBody::SetFocusChild(CBkWnd*) {
  m_focused = 1;
  if (CBkWnd* parent = GetParentWnd()) parent->SetFocusChild(this);
  // The child asking for focus is ignored and the body takes it, so keys arrive at the body and
  // not at an element within a row.
  return this;
}

void CBkListBody::Tell(uint32_t code, int x, int y, intptr_t data) {
  if (!m_owner) return;
  BkNotifyRecord r{code, x, y, this, data, 0};
  m_owner->OnNotify(&r);
}

// ---- rows

CBkListRow* CBkListBody::CreateRow() {
  // The row comes back loaded and adopted but not yet in m_children; the caller has to insert it.
  if (!m_template || !m_template->Name()) return nullptr;
  CBkWnd* made = CBkObjectPool::Instance().CreateByTag(m_template->Name());
  auto* row = dynamic_cast<CBkListRow*>(made);
  if (!row) {
    if (made) GiveBack(made);  // the template names another class
    return nullptr;
  }
  // Body and owner are set before the load, so that the row can reach them while it builds its
  // cells.
  row->SetBody(this);
  row->SetNotify(this);
  AdoptChild(row);
  if (!row->Load(m_template.get())) {
    GiveBackControl(row);
    return nullptr;
  }
  return row;
}

void CBkListBody::AppendRow(CBkListRow* row) { InsertRowAt(GetRowCount(), row); }

// Selected indices are not touched here: when inserting before existing rows, OnRowInserted has to
// be called as well.
void CBkListBody::InsertRowAt(int index, CBkListRow* row) {
  if (!row) return;
  index = std::max(0, std::min(index, GetRowCount()));
  row->SetParentKey(m_key);
  m_children.insert(m_children.begin() + index, row);
}

CBkListRow* CBkListBody::TakeRow(int index) {
  CBkListRow* row = GetRow(index);
  if (!row) return nullptr;
  // Takes the row out without destroying it. The hover and pressed pointers are dropped so that
  // they cannot outlive it, while the selection is left for the caller to correct.
  ForgetHoverChild(row);
  if (m_pressed == row) m_pressed = nullptr;
  m_children.erase(m_children.begin() + index);
  return row;
}

CBkListRow* CBkListBody::GetRow(int row) { return dynamic_cast<CBkListRow*>(GetChildAt(row)); }

void CBkListBody::OnRowInserted(int index) {
  // With rows 2 and 4 selected, an insertion at 3 gives 2 and 5.
  for (int& i : m_selection)
    if (i >= index) ++i;
}

// ---- selection

BOOL CBkListBody::SelectRow(int row, BOOL select) {
  CBkListRow* r = GetRow(row);
  if (!r) return 0;
  // Check state, text colour and index list change together here. A newly selected row goes to the
  // end, so the front stays the anchor for Shift ranges, and selecting a row twice adds no second
  // entry.
  r->SetCheck(select);
  r->ApplyTextColor(select ? m_crTextSel : m_crTextNormal);
  auto at = std::find(m_selection.begin(), m_selection.end(), row);
  if (select && at == m_selection.end()) m_selection.push_back(row);
  if (!select && at != m_selection.end()) m_selection.erase(at);
  // The message depends on what is left, not on the direction: unselecting one of two rows still
  // sends BKN_LIST_SELTOGGLED with the row just changed.
  if (!m_selection.empty())
    Tell(BKN_LIST_SELTOGGLED, 0, 0, row);
  else
    Tell(BKN_LIST_SELEMPTY, 0, 0, 0);
  return 1;
}

void CBkListBody::Unselect(int row) {
  if (CBkListRow* r = GetRow(row)) {
    r->SetCheck(FALSE);
    r->ApplyTextColor(m_crTextNormal);
  }
}

void CBkListBody::ClearSelection() {
  std::vector<int> selected;
  // The list is emptied before the rows are unchecked, so it never names a row that is already
  // unchecked. The message goes out even when nothing was selected.
  selected.swap(m_selection);
  for (int row : selected) Unselect(row);
  Tell(BKN_LIST_SELEMPTY, 0, 0, 0);
}

void CBkListBody::SetSelection(const std::vector<int>& rows) {
  // The argument must not be the body's own selection, which is emptied here before the loop reads
  // it. The order given is kept, so the first valid row becomes the anchor.
  ClearSelection();
  for (int row : rows) SelectRow(row, TRUE);
}

// Sends no message, unlike SelectRow; the caller reports the change once for all rows.
void CBkListBody::SelectAllRows() {
  m_selection.clear();
  for (int i = 0; i < GetRowCount(); ++i) {
    CBkListRow* r = GetRow(i);
    if (!r) continue;
    r->SetCheck(TRUE);
    r->ApplyTextColor(m_crTextSel);
    m_selection.push_back(i);
  }
}

void CBkListBody::ShiftSelection(int removed) {
  // Removing row 3 from a selection of 1, 3 and 5 leaves 1 and 4.
  auto at = std::find(m_selection.begin(), m_selection.end(), removed);
  if (at != m_selection.end()) m_selection.erase(at);
  for (int& i : m_selection)
    if (i > removed) --i;
}

// ---- removal, moves, sorting

BOOL CBkListBody::DeleteRow(int row) {
  CBkListRow* r = GetRow(row);
  if (!r) return FALSE;
  const int height = Height(m_rect);
  const int last = GetRowCount() - 1;
  // While the content reaches the lower edge, the offset goes back by the height of the deleted
  // row. With content 500, view 200, offset 300 and a row of 20, the offset becomes 280 and the
  // remaining 480 still end at the edge.
  if (m_offsetY > 0 && GetRowsHeight(last + 1) - m_offsetY >= height)
    m_offsetY = std::max(m_offsetY - DeclaredHeight(r), 0);
  // The row leaves m_children before it is given back, and its pointer must not be used after
  // that.
  TakeRow(row);
  GiveBackControl(r);
  ShiftSelection(row);
  LayoutChildren();
  Redraw();
  return TRUE;
}

BOOL CBkListBody::DeleteAllRows() {
  if (m_children.empty()) return FALSE;
  std::vector<CBkWnd*> rows;
  // The rows are moved out first, so the body already counts as empty to anything that runs while
  // they are given back.
  rows.swap(m_children);
  m_hover = nullptr;
  m_pressed = nullptr;
  for (CBkWnd* row : rows) {
    if (!row) continue;
    ForgetCaptureChild(row);
    GiveBackControl(row);
  }
  m_selection.clear();
  if (m_offsetY != 0) {
    m_offsetY = 0;
    if (IsVisible()) LayoutChildren();
  }
  Redraw();
  return TRUE;
}

// Puts the row in front of the one now at the second index, or at the end when there is none.
// Moving row 1 before row 4 lands it at 3, since taking it out moves the target up; a selection of
// 1, 3, 4 becomes 3, 2, 4.
BOOL CBkListBody::MoveRow(int from, int before) {
  CBkListRow* moving = GetRow(from);
  if (!moving) return FALSE;
  if (before == from) return TRUE;
  CBkWnd* target = GetChildAt(before);
  TakeRow(from);
  int at = target ? IndexOfChild(target) : GetRowCount();
  m_children.insert(m_children.begin() + at, moving);
  // The selection follows its rows: the moved row and the ones it passed change index.
  for (int& i : m_selection) {
    if (i == from) {
      i = at;
      continue;
    }
    if (i > from) --i;
    if (i >= at) ++i;
  }
  LayoutChildren();
  Redraw();
  return TRUE;
}

// Here the second index is the place the row has afterwards, because the target is looked up once
// the row is out: moving row 0 of four to 2 puts it between the former rows 2 and 3.
BOOL CBkListBody::MoveRowAndSelect(int from, int to) {
  if (from == to) return 1;
  CBkListRow* moving = GetRow(from);
  if (!moving || to < 0 || to >= GetRowCount()) return 0;
  TakeRow(from);
  ClearSelection();
  CBkWnd* target = GetChildAt(to);
  int at = target ? IndexOfChild(target) : GetRowCount();
  m_children.insert(m_children.begin() + at, moving);
  m_selection.assign(1, at);
  moving->SetCheck(TRUE);
  LayoutChildren();
  Redraw();
  return 1;
}

void CBkListBody::SortChildren(IBkComparer* comparer) {
  // Sorting changes the indices but the check state travels with each row, so the selection is
  // rebuilt from it. It comes out in ascending order, which makes the topmost selected row the
  // anchor.
  CBkDivV::SortChildren(comparer);
  m_selection.clear();
  for (int i = 0; i < GetRowCount(); ++i)
    if (CBkWnd* r = GetChildAt(i); r && r->IsChecked()) m_selection.push_back(i);
}

// ---- geometry

int CBkListBody::GetRowsHeight(int n) {
  int count = GetRowCount();
  // A negative or too large count means all rows. Called with a row's index, the sum is the offset
  // of that row's top.
  if (n < 0 || n > count) n = count;
  int sum = 0;
  for (int i = 0; i < n; ++i)
    if (CBkWnd* r = GetChildAt(i)) sum += DeclaredHeight(r);
  return sum;
}

int CBkListBody::GetContentHeight() { return GetRowsHeight(-1); }

void CBkListBody::SetVerticalOffset(int offset) {
  // An offset echoed back by the scroll bar ends here without another layout.
  if (offset == m_offsetY) return;
  m_offsetY = offset;
  LayoutChildren();
  Redraw();
}

void CBkListBody::SetRowsHorzOffset(int offset) {
  for (CBkWnd* c : m_children) {
    auto* row = dynamic_cast<CBkListRow*>(c);
    if (!row || row->GetOffsetX() == offset) continue;
    row->SetOffsetX(offset);
    row->LayoutChildren();
  }
  Redraw();
}

void CBkListBody::SetColumnWidth(int column, int width) {
  if (column < 0) return;
  // Columns without a width of their own hold -1: setting column 2 first gives -1, -1 and the
  // width. It is recorded even when there are no rows yet.
  if (static_cast<size_t>(column) >= m_columnWidths.size())
    m_columnWidths.resize(static_cast<size_t>(column) + 1, -1);
  m_columnWidths[static_cast<size_t>(column)] = width;
  for (CBkWnd* c : m_children)
    if (auto* row = dynamic_cast<CBkListRow*>(c)) row->SetCellWidth(column, width);
}

int CBkListBody::Move(WINDOWPOS* pos) {
  CBkDivV::Move(pos);
  const int height = Height(m_rect);
  // The gap is the empty space that a taller body would show below the last row. With height 300,
  // content 500 and offset 250, the gap is 50 and the offset drops to 200.
  const int gap = height - (GetContentHeight() - m_offsetY);
  if (m_offsetY > 0 && gap > 0) m_offsetY = std::max(m_offsetY - gap, 0);
  return 1;
}

// ---- mouse

int CBkListBody::OnLButtonDown(UINT flags, int x, int y) {
  SetFocus();
  m_press = POINT{x, y};
  int row = RowAt(x, y);
  CBkListRow* r = GetRow(row);
  if (r) {
    m_state |= BKS_PRESSED;
    m_pressedRow = row;
    // A row that is already selected is only marked as pending, because the release decides
    // whether it stays. Any other row is selected at once.
    if (r->IsChecked())
      m_pending = 1;
    else
      SelectRow(row, TRUE);
    CBkWnd* button = r->GetHoverButton();
    // A press on the row's hover button goes to the button alone, without the owner hearing of a
    // row press.
    if (button && button->HitTest(x, y)) return CBkDivV::OnLButtonDown(flags, x, y);
  }
  Tell(513, x, y, row);
  return CBkDivV::OnLButtonDown(flags, x, y);
}

int CBkListBody::OnLButtonUp(UINT flags, int x, int y, int real) {
  const int row = m_pressedRow;
  m_state &= ~BKS_PRESSED;
  bool changed = false;
  if (row >= 0 && m_multSelect && (flags & (MK_CONTROL | MK_SHIFT))) {
    // Ctrl unselects only a row that was selected before the press; a row that the press itself
    // added must stay.
    if ((flags & MK_CONTROL) && m_pending) {
      SelectRow(row, FALSE);
      changed = true;
    } else if ((flags & MK_SHIFT) && !m_selection.empty()) {
      // The press put the clicked row at the end, so the front is still the anchor: with anchor 2,
      // a Shift click on 5 selects 2 to 5.
      const int a = m_selection.front();
      std::vector<int> range{a};
      if (row > a)
        for (int i = a + 1; i <= row; ++i) range.push_back(i);
      else
        for (int i = row; i <= a - 1; ++i) range.push_back(i);
      SetSelection(range);
    }
  } else if (row >= 0) {
    // A plain click leaves just the clicked row selected, and one on the sole selected row changes
    // nothing.
    if (!(m_pending && m_selection.size() == 1)) {
      ClearSelection();
      SelectRow(row, TRUE);
      changed = true;
    }
  } else if (!m_navigator && !m_editing) {
    // A click beside the rows clears the selection, except in navigator mode or when the click has
    // just closed an edit.
    ClearSelection();
    changed = true;
  }
  // The elements get the release once the selection is settled, and the owner hears last. It gets
  // either the selection change or, when no element took the click, the plain click.
  const int noChildTook = CBkDivV::OnLButtonUp(flags, x, y, real);
  if (real && m_owner) {
    if (changed) {
      Tell(BKN_LIST_SELCHANGED, x, y, GetLastSelected());
    } else if (noChildTook) {
      CBkListRow* under = GetRow(RowAt(x, y));
      CBkWnd* button = under ? under->GetHoverButton() : nullptr;
      if (!button || !button->HitTest(x, y)) Tell(514, x, y, GetLastSelected());
    }
  }
  m_pressedRow = -1;
  m_pending = 0;
  m_editing = 0;
  return noChildTook;
}

int CBkListBody::OnLButtonDblClk(UINT flags, int x, int y) {
  int result = CBkDivV::OnLButtonDblClk(flags, x, y);
  int row = RowAt(x, y);
  if (CBkListRow* r = GetRow(row)) {
    // The second press of a double click arrives here and not in OnLButtonDown, so the same state
    // is set up for the release that follows.
    m_state |= BKS_PRESSED;
    m_pressedRow = row;
    if (r->IsChecked())
      m_pending = 1;
    else
      SelectRow(row, TRUE);
  }
  return result;
}

int CBkListBody::OnRButtonDown(UINT flags, int x, int y) {
  SetFocus();
  int result = CBkDivV::OnRButtonDown(flags, x, y);
  int row = RowAt(x, y);
  CBkListRow* r = GetRow(row);
  // A right press on a selected row keeps the whole selection; on any other row it selects that
  // row alone.
  if (r && !r->IsChecked()) {
    ClearSelection();
    SelectRow(row, TRUE);
    Tell(BKN_LIST_SELCHANGED, x, y, GetLastSelected());
  }
  return result;
}

int CBkListBody::OnRButtonUp(UINT flags, int x, int y, int real) {
  int result = CBkDivV::OnRButtonUp(flags, x, y, real);
  if (real) Tell(517, x, y, GetLastSelected());
  return result;
}

int CBkListBody::OnMouseWheel(UINT, int delta, int, int) {
  const int content = GetContentHeight();
  const int height = Height(m_rect);
  if (content < height) return 0;
  const int step = height / 10;
  int offset = m_offsetY;
  // Bit 15 is the sign of the 16-bit wheel delta, and a negative one scrolls down. With height
  // 200, content 500 and offset 290, a step of 20 would pass the end, so the offset becomes 300.
  if (delta & 0x8000)
    offset = (offset + step + height < content) ? offset + step : content - height;
  else
    offset = std::max(offset - step, 0);
  SetVerticalOffset(offset);
  Tell(BKN_WHEELSCROLLED, 0, 0, offset);
  return 0;
}

int CBkListBody::OnMouseMove(UINT flags, int x, int y) {
  if (m_dragInner && m_dropTarget && HitTest(x, y)) {
    POINT start{};
    m_dropTarget->GetDragStart(&start);
    // A drag starts only if its start point lies in the body too, so one begun elsewhere and moved
    // over the rows is not taken up. The internal flag steers CBkList::DragOver and Drop.
    if (HitTest(start.x, start.y)) {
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
  return CBkDivV::OnMouseMove(flags, x, y);
}

int CBkListBody::OnMouseLeave() {
  int result = CBkDivV::OnMouseLeave();
  Tell(BKN_LIST_ITEMLEAVE, 0, 0, -1);
  return result;
}

void CBkListBody::OnChildMouseLeave(CBkWnd* child, POINT point) {
  // Going from one row to another is not reported. When the pointer is over no row, the row it
  // left goes in the high half: row 3 gives 0x3FFFF.
  if (RowAt(point.x, point.y) >= 0) return;
  Tell(BKN_LIST_ITEMLEAVE, 0, 0, (IndexOfChild(child) & 0xFFFF) << 16 | 0xFFFF);
}

// A row's record goes on with the row's index in the high 16 bits (all of them, so rows from
// 256 on keep their number) and its low fields as they were.
int CBkListBody::OnNotify(const BkNotifyRecord* record) {
  if (!record || !m_owner) return 1;
  int row = IndexOfChild(dynamic_cast<CBkWnd*>(record->sender));
  BkNotifyRecord relayed = *record;
  relayed.sender = this;
  const intptr_t data = record->data;
  // Bits 16 to 23 of the row's data move down to bits 8 to 15 to make room for the index: row 300
  // with data 0x20005 gives 0x12C0205.
  relayed.data = static_cast<intptr_t>((row & 0xFFFF) << 16 | ((data >> 16) & 0xFF) << 8 | (data & 0xFF));
  m_owner->OnNotify(&relayed);
  return 1;
}
