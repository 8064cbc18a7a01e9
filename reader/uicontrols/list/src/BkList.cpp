/*
 * Puts a head, a body and two scroll bars together into one list control and keeps them in step.
 * Calls about rows and selection go down to the body, a column width goes to both head and body,
 * and what the children report comes back through OnNotify, which passes a chosen set on to the
 * owner and then moves the other parts to match. The pointers to the four parts are shortcuts to
 * entries of m_children and are null until CreateChildren has run, so the methods test them first.
 * Whatever changes the size of the rows, the columns or the list has to end with UpdateScrollBars.
 */
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>

#include "bk/BkControlRef.h"
#include "bk/BkStyle.h"
#include "bk/KeyTable.h"
#include "ctl/BkList.h"
#include "ctl/BkListHead.h"
#include "ctl/BkScroll.h"
#include "ctl/HolderSkins.h"
#include "glint/Xml.h"

namespace {

int Height(const RECT& r) { return r.bottom - r.top; }
int Width(const RECT& r) { return r.right - r.left; }

// A bar's thickness across: its skin's natural size, else the system's.
int Thickness(CBkScroll* bar, bool horizontal) {
  // The size starts at zero, so a bar without a skin and a skin that reports no size both end at
  // the system metric.
  SIZE size{};
  if (CBkSkinBase* skin = bar->Skin()) skin->GetSize(&size);
  int given = horizontal ? size.cy : size.cx;
  return given > 0 ? given : ::GetSystemMetrics(horizontal ? SM_CYHSCROLL : SM_CXVSCROLL);
}

// The casts pass null along: a missing row, a column that is no panel or an absent element all end
// in null, so callers test only the result. The head can stand in for a row here, since its
// columns hold elements as cells do.
CBkWnd* ElementOf(CBkWnd* row, int column, int n) {
  auto* panel = dynamic_cast<CBkPanel*>(row);
  auto* cell = panel ? dynamic_cast<CBkPanel*>(panel->GetChildAt(column)) : nullptr;
  return cell ? cell->GetChildAt(n) : nullptr;
}

}  // namespace

CBkList::~CBkList() = default;

// E_FAIL from the base means that it does not know the name, and only then are the list's own
// names tried. Returning E_FAIL in turn lets a derived list such as CBkEditList try its own.
HRESULT CBkList::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkDiv::SetAttribute(name, value, loading);
  if (base != E_FAIL) return base;
  if (IsAttributeName(name, "VScrollTimeLapse")) {
    // MakeBar hands this value to the bar when it creates it, so it has to be set before
    // CreateChildren runs to reach the bar.
    m_vTimeLapse = BkStrToInt(value);
  } else if (IsAttributeName(name, "HScrollTimeLapse")) {
    m_hTimeLapse = BkStrToInt(value);
  } else {
    return E_FAIL;
  }
  return 1;
}

// Starts from an empty list: the old children go first, then one child is made for each head or
// body element, and elements with other tags are skipped. The bars are not read from the document;
// they are made last.
int CBkList::CreateChildren(Glint::IXmlElement* first) {
  Release();
  for (Glint::IXmlElement* e = first; e; e = e->NextSiblingElement()) {
    const char* tag = e->Name();
    if (!tag || (std::strcmp(tag, "list_head") != 0 && std::strcmp(tag, "list_body") != 0))
      continue;
    CBkWnd* made = CBkObjectPool::Instance().CreateByTag(tag);
    if (!made) continue;
    // The child gets its owner and its place under the list before it loads, so both are known
    // while its own content is created.
    made->SetNotify(this);
    AdoptChild(made);
    if (!made->Load(e)) {
      // A child that fails to load is given back before it enters m_children, so the list never
      // holds one that is half built.
      GiveBackControl(made);
      continue;
    }
    m_children.push_back(made);
    if (auto* head = dynamic_cast<CBkListHead*>(made)) m_head = head;
    if (auto* body = dynamic_cast<CBkListBody*>(made)) m_body = body;
  }
  m_vbar = MakeBar(0);
  m_hbar = MakeBar(1);
  return 1;
}

// A bar has no element to load from, so everything it would take from its parent or its attributes
// is set by hand here. Null comes back when the pool has no scroll class to offer, and
// UpdateScrollBars copes with that.
CBkScroll* CBkList::MakeBar(int horizontal) {
  CBkWnd* made = CBkObjectPool::Instance().CreateByTag("scroll");
  auto* bar = dynamic_cast<CBkScroll*>(made);
  if (!bar) {
    if (made) GiveBack(made);
    return nullptr;
  }
  bar->m_orientation = horizontal;
  bar->SetNotify(this);
  bar->SetParentKey(m_key);
  bar->SetHostHwnd(m_host);
  bar->SetDropTarget(m_dropTarget);
  bar->SetLayerHwnd(m_layer);
  // Hidden at first; UpdateScrollBars shows the bar once the content is larger than the view.
  bar->SetVisible(FALSE, TRUE);
  bar->SetSkin(horizontal ? m_style.scrollH.c_str() : m_style.scrollV.c_str());
  bar->SetAttribute("scroll_time_lapse",
                    std::to_string(horizontal ? m_hTimeLapse : m_vTimeLapse).c_str(), 0);
  m_children.push_back(bar);
  return bar;
}

// The shortcuts are cleared before the base releases the children they point to, so nothing that
// runs during the release can follow them.
int CBkList::Release() {
  m_head = nullptr;
  m_body = nullptr;
  m_hbar = m_vbar = nullptr;
  return CBkDiv::Release();
}

void CBkList::Reset() {
  CBkDiv::Reset();
  m_head = nullptr;
  m_body = nullptr;
  m_hbar = m_vbar = nullptr;
  m_vTimeLapse = m_hTimeLapse = 0;
  m_focusKey = 0;
}

CBkWnd* CBkList::SetFocusChild(CBkWnd* control) {
  // The focused child is remembered by key, not by pointer, because it may be destroyed while the
  // list lives on. Key 0 stands for no child.
  m_focusKey = control && control != this ? control->GetKey() : 0;
  m_focused = 1;
  if (CBkWnd* parent = GetParentWnd()) parent->SetFocusChild(this);
  return this;
}

// Looks the key up afresh each time and drops a control that is gone or now sits under another
// host. The list itself is ruled out, as OnKeyDown would otherwise call itself without end.
CBkWnd* CBkList::FocusTarget() {
  CBkWnd* target = m_focusKey ? FindBkWndByKey(m_focusKey) : nullptr;
  return target && target != this && target->GetHostHwnd() == m_host ? target : nullptr;
}

int CBkList::Move(WINDOWPOS* pos) {
  CBkWnd::Move(pos);
  // The children are placed first because UpdateScrollBars compares the content with the
  // rectangles that the head and body have just received.
  LayoutChildren();
  UpdateScrollBars();
  return 1;
}

int CBkList::OnLButtonUp(UINT flags, int x, int y, int real) {
  CBkDiv::OnLButtonUp(flags, x, y, real);
  return 0;
}

int CBkList::OnLButtonDblClk(UINT flags, int x, int y) {
  CBkDiv::OnLButtonDblClk(flags, x, y);
  // The base has already passed the double click to the body, which selects the row under the
  // pointer, so the row reported here is read after that selection.
  if (m_body && m_owner && m_body->HitTest(x, y)) {
    BkNotifyRecord r{BKN_LIST_DBLCLK, x, y, this, m_body->GetLastSelected(), 0};
    m_owner->OnNotify(&r);
  }
  return 0;
}

// The body gets the wheel wherever the pointer is in the list, over the head too.
int CBkList::OnMouseWheel(UINT flags, int delta, int x, int y) {
  if (m_body) m_body->OnMouseWheel(flags, delta, x, y);
  return 0;
}

// ---- keys

void CBkList::ScrollToRow(int row) {
  // Without a visible bar there is nothing to scroll. The body is used unchecked below, so callers
  // must have made sure that it exists.
  if (!m_vbar || !m_vbar->IsVisibleEx(FALSE) || row < 0 || IsRowFullyVisible(row)) return;
  // The height of the rows above is the offset of this row's top: with rows 20 high, row 5 asks
  // for 100.
  m_vbar->Scroll(CBkScroll::kToValue, m_body->GetRowsHeight(row));
}

void CBkList::EnsureVisible(int row) {
  if (m_body) ScrollToRow(row);
}

BOOL CBkList::IsRowFullyVisible(int row) {
  CBkWnd* r = m_body ? m_body->GetChildAt(row) : nullptr;
  if (!r || !r->IsVisibleEx(TRUE)) return FALSE;
  const RECT& body = m_body->Rect();
  return r->Rect().top >= body.top && r->Rect().bottom <= body.bottom;
}

int CBkList::OnKeyDown(UINT key, UINT repeat, UINT keyFlags) {
  // The focused child sees the key first, and its answer is ignored: the list goes on to handle
  // the same key itself.
  if (CBkWnd* target = FocusTarget()) target->OnKeyDown(key, repeat, keyFlags);
  if (!m_body) return 0;
  switch (key) {
    case VK_RETURN:
    case VK_DELETE:
    case VK_F2:
      if (m_owner) {
        BkNotifyRecord r{BKN_LIST_KEYDOWN, 0, 0, this, static_cast<intptr_t>(key), 0};
        m_owner->OnNotify(&r);
      }
      return 1;
    case VK_UP:
    case VK_DOWN: {
      const std::vector<int> s = m_body->Selection();
      if (s.empty()) return 0;
      // The first entry of the selection is the anchor that a Shift range grows from, whatever its
      // place among the others.
      const int a = s.front();
      const int lo = *std::min_element(s.begin(), s.end());
      const int hi = *std::max_element(s.begin(), s.end());
      // The edge away from the anchor is the one that moves. With anchor 5 and rows 3 to 5
      // selected, Down gives 3 + 1 = 4 and shrinks the range, while Up gives 3 - 1 = 2 and extends
      // it.
      int t = key == VK_DOWN ? (lo >= a ? hi : lo) + 1 : (a >= hi ? lo : hi) - 1;
      // Down on the last row stays there; Up on row 0 gives -1 and leaves the selection as it is.
      t = std::min(t, GetRowCount() - 1);
      if (t < 0) return 0;
      if (::GetKeyState(VK_SHIFT) < 0 && m_body->GetMultSelect()) {
        // The anchor is put in first so that it is still the front entry when the next arrow key
        // arrives.
        std::vector<int> range{a};
        if (t > a)
          for (int i = a + 1; i <= t; ++i) range.push_back(i);
        else
          for (int i = t; i <= a - 1; ++i) range.push_back(i);
        m_body->SetSelection(range);
      } else {
        m_body->ClearSelection();
        m_body->SelectRow(t, TRUE);
        if (m_owner) {
          BkNotifyRecord r{BKN_LIST_SELCHANGED, 0, 0, this, t, 0};
          m_owner->OnNotify(&r);
        }
      }
      ScrollToRow(t);
      return 0;
    }
    case 'A':
      // Ctrl+A; 97 is the numeric pad's 1, not a letter.
      if (::GetKeyState(VK_CONTROL) & 0x80) SelectAll();
      return 0;
    default:
      return 0;
  }
}

// ---- rows

int CBkList::AddRow() {
  // Returns the index of the new row, or -1 without a body or a usable row template. Only the new
  // row is laid out, since an appended row moves no other.
  if (!m_body) return -1;
  CBkListRow* row = m_body->CreateRow();
  if (!row) return -1;
  m_body->AppendRow(row);
  m_body->LayoutChild(row);
  row->Redraw();
  UpdateScrollBars();
  return m_body->GetRowCount() - 1;
}

int CBkList::InsertRow(int index) {
  if (!m_body) return -1;
  CBkListRow* row = m_body->CreateRow();
  if (!row) return -1;
  const int count = m_body->GetRowCount();
  // An index outside the rows is pulled to the nearest end: with 3 rows, -2 becomes 0 and 10
  // becomes 3.
  index = std::max(0, std::min(index, count));
  // The selected indices are shifted along with the insertion, because InsertRowAt leaves them
  // alone. The rows below move too, hence the full layout.
  m_body->OnRowInserted(index);
  m_body->InsertRowAt(index, row);
  m_body->LayoutChildren();
  m_body->Redraw();
  UpdateScrollBars();
  return index;
}

BOOL CBkList::SetItemText(int row, int column, int n, const wchar_t* text) {
  CBkWnd* element = ElementOf(GetRow(row), column, n);
  if (!element) return FALSE;
  element->SetText(text);
  return TRUE;
}

const wchar_t* CBkList::GetItemText(int row, int column, int n) {
  CBkWnd* element = ElementOf(GetRow(row), column, n);
  return element ? element->GetText() : nullptr;
}

BOOL CBkList::SetRowData(int row, int data) {
  CBkListRow* r = GetRow(row);
  if (!r) return FALSE;
  r->SetItemData(data);
  return TRUE;
}

int CBkList::GetRowData(int row) {
  CBkListRow* r = GetRow(row);
  // A missing row gives 0, which a caller cannot tell from a row whose data is 0.
  return r ? r->GetItemData() : 0;
}

void CBkList::ClearSelection() {
  if (m_body) m_body->ClearSelection();
}

BOOL CBkList::SelectRow(int row, BOOL select) { return m_body ? m_body->SelectRow(row, select) : 0; }

BOOL CBkList::IsRowSelected(int row) {
  if (!m_body) return FALSE;
  const std::vector<int>& s = m_body->Selection();
  return std::find(s.begin(), s.end(), row) != s.end();
}

int CBkList::GetLastSelected() { return m_body ? m_body->GetLastSelected() : -1; }

// The result tells whether the given set was empty, not whether the selection was applied;
// GetSelection answers in the same way.
BOOL CBkList::SetSelection(const std::vector<int>& rows) {
  if (m_body) m_body->SetSelection(rows);
  return rows.empty();
}

BOOL CBkList::GetSelection(std::vector<int>& out) {
  out = m_body ? m_body->Selection() : std::vector<int>();
  return out.empty();
}

void CBkList::SelectAll() {
  if (!m_body || !m_body->GetMultSelect()) return;
  // The body selects all rows without a message, so the owner is told once here, with the last row
  // as data.
  m_body->SelectAllRows();
  if (m_owner) {
    BkNotifyRecord r{BKN_LIST_SELCHANGED, 0, 0, this, GetRowCount() - 1, 0};
    m_owner->OnNotify(&r);
  }
}

BOOL CBkList::DeleteRow(int row) {
  if (!m_body || !m_body->DeleteRow(row)) return FALSE;
  UpdateScrollBars();
  return TRUE;
}

BOOL CBkList::DeleteAllRows() {
  if (!m_body || !m_body->DeleteAllRows()) return FALSE;
  // The body has gone back to offset 0 with its rows, and the bar has to follow.
  if (m_vbar) m_vbar->SetPos(0);
  UpdateScrollBars();
  return TRUE;
}

int CBkList::GetRowCount() { return m_body ? m_body->GetRowCount() : 0; }

int CBkList::GetSelectedCount() {
  return m_body ? static_cast<int>(m_body->Selection().size()) : 0;
}

IBkWnd* CBkList::GetItem(int row, int column, int n) { return ElementOf(GetRow(row), column, n); }

BOOL CBkList::MoveRow(int from, int before) { return m_body ? m_body->MoveRow(from, before) : FALSE; }

int CBkList::GetTotalHeight() {
  int head = m_head ? Height(m_head->Rect()) : 0;
  return head + (m_body ? m_body->GetContentHeight() : 0);
}

int CBkList::GetColumnCount() { return m_head ? m_head->GetChildCount() : 0; }

IBkWnd* CBkList::GetHeadItem(int column, int n) { return m_head ? ElementOf(m_head, column, n) : nullptr; }

BOOL CBkList::SetRowTextOption(int row, int value) {
  CBkListRow* r = GetRow(row);
  if (!r) return FALSE;
  r->ApplyTextOption(value);
  return TRUE;
}

void CBkList::SetColumnWidth(int column, int width) {
  // Head and body must get the same width or the cells no longer stand under their columns. The
  // bars come last because the new total width may need a horizontal bar or make it superfluous.
  if (m_head) m_head->SetColumnWidth(column, width);
  if (m_body) m_body->SetColumnWidth(column, width);
  LayoutChildren();
  Redraw();
  UpdateScrollBars();
}

void CBkList::SortRows(IBkComparer* comparer) {
  if (m_body) m_body->SortChildren(comparer);
}

BOOL CBkList::MoveRowAndSelect(int from, int to) {
  return m_body ? m_body->MoveRowAndSelect(from, to) : FALSE;
}

RECT* CBkList::GetRowRect(RECT* out, int row) {
  // A missing row yields an empty rectangle, which CBkEditList::BeginEdit tests for.
  if (!out) return out;
  CBkListRow* r = GetRow(row);
  *out = r ? r->Rect() : RECT{};
  return out;
}

int CBkList::RowFromPoint(int x, int y) { return m_body ? m_body->RowAt(x, y) : -1; }

// Mode 0 takes the value as a pointer to text and compares it exactly with the first element of
// each cell; mode 1 compares it with the row's item data. The first match wins, and another mode
// or a null text gives -1.
int CBkList::FindRow(int mode, intptr_t value) {
  for (int i = 0; i < GetRowCount(); ++i) {
    CBkListRow* r = GetRow(i);
    if (!r) continue;
    if (mode == 1 && r->GetItemData() == static_cast<int>(value)) return i;
    if (mode != 0) continue;
    const wchar_t* wanted = reinterpret_cast<const wchar_t*>(value);
    for (int c = 0; wanted && c < r->GetChildCount(); ++c) {
      CBkWnd* element = ElementOf(r, c, 0);
      const wchar_t* text = element ? element->GetText() : nullptr;
      if (text && std::wcscmp(text, wanted) == 0) return i;
    }
  }
  return -1;
}

CBkListRow* CBkList::GetRow(int row) { return m_body ? m_body->GetRow(row) : nullptr; }

// ---- scroll bars

void CBkList::SetVBarPosition(int position) {
  if (!m_vbar) return;
  // The upper limit is applied first and the 0 last, so content shorter than the page still gives
  // 0. With range 500 and page 200, position 400 becomes 300.
  m_vbar->SetPos(std::max(std::min(position, m_vbar->m_range - m_vbar->m_page), 0));
}

void CBkList::UpdateScrollBars() {
  if (!m_body || !m_vbar) return;
  const int h = Height(m_body->Rect());
  const int content = m_body->GetContentHeight();
  const int w = m_head ? Width(m_head->Rect()) : 0;
  const int cw = m_head ? m_head->GetContentWidth() : 0;
  const bool vShown = m_vbar->HasThumb() && m_vbar->IsVisibleEx(FALSE);
  const bool hShown = m_hbar && m_hbar->HasThumb() && m_hbar->IsVisibleEx(FALSE);
  // One flag covers both bars, because a bar that comes or goes also changes where the other one
  // has to end.
  const bool changed = vShown != (h < content) || (m_hbar && hShown != (w < cw));
  const int vWidth = Thickness(m_vbar, false);
  const int hHeight = m_hbar ? Thickness(m_hbar, true) : 0;
  // A bar that is shown but no longer needed enters as well, so that it can be taken away.
  if (h < content || vShown) {
    m_vbar->m_range = content;
    m_vbar->SetPage(h);
    if (changed) {
      BkPosRecord body{};
      m_body->GetPos(&body);
      // Item 2 is the right edge. With a bar 17 wide the body ends 17 short of the side; without
      // one the right margin becomes equal to the left margin.
      body.item[2].value = h < content ? vWidth : body.item[0].value;
      // The bar starts from the body's record and so shares its top and bottom. Only its left and
      // right edges are replaced, and its bottom too when a horizontal bar needs the corner.
      BkPosRecord bar = body;
      bar.count = 4;
      bar.item[0] = BkPosItem{0, 1, vWidth};
      bar.item[2] = BkPosItem{0, 1, 0};
      if (hShown || w < cw) bar.item[3] = BkPosItem{0, 1, hHeight};
      m_body->SetPos(&body, FALSE);
      // The cast picks the SetPos that takes a placement record; the bar's own SetPos takes a
      // scroll position.
      static_cast<IBkWnd*>(m_vbar)->SetPos(&bar, FALSE);
      // Content that fits again takes the bar away and the body gets its margin back.
      m_vbar->SetVisible(h < content ? TRUE : FALSE, TRUE);
    } else {
      m_vbar->Redraw();
    }
  }
  if (m_hbar && (w < cw || hShown)) {
    m_hbar->m_range = cw;
    m_hbar->SetPage(w);
    if (changed) {
      BkPosRecord body{};
      // The record is read again here, so the right margin set for the vertical bar above is kept.
      m_body->GetPos(&body);
      body.item[3].value = w < cw ? hHeight : 0;
      BkPosRecord bar = body;
      bar.count = 4;
      bar.item[1] = BkPosItem{0, 1, hHeight};
      bar.item[3] = BkPosItem{0, 1, 0};
      if (h < content) bar.item[2] = BkPosItem{0, 1, vWidth};
      m_body->SetPos(&body, FALSE);
      static_cast<IBkWnd*>(m_hbar)->SetPos(&bar, FALSE);
      m_hbar->SetVisible(w < cw ? TRUE : FALSE, TRUE);
    } else {
      m_hbar->Redraw();
    }
  }
  if (changed) {
    LayoutChildren();
    Redraw();
  }
}

// ---- relaying

int CBkList::OnNotify(const BkNotifyRecord* record) {
  // The first switch passes messages on to the owner and the second lets the list react, so the
  // owner hears of a wheel scroll before the bar has moved.
  if (!record) return 1;
  switch (record->code) {
    case 513: case 514: case 517: case BKN_LIST_HEADCLICK: case BKN_LIST_SELCHANGED:
    case BKN_WHEELSCROLLED: case BKN_LIST_KEYDOWN: case BKN_LIST_ITEMHOVER:
    case BKN_LIST_ITEMLEAVE: case BKN_LIST_SELTOGGLED: case BKN_LIST_SELEMPTY:
      if (m_owner) {
        // The owner knows only the list, so a copy goes out with the list as sender.
        BkNotifyRecord passed = *record;
        passed.sender = this;
        m_owner->OnNotify(&passed);
      }
      break;
    default:
      break;
  }
  switch (record->code) {
    case BKN_WHEELSCROLLED:
      // The body has already moved itself on the wheel, so only the bar has to catch up. In
      // BKN_VSCROLL it is the other way round.
      SetVBarPosition(static_cast<int>(record->data));
      if (m_vbar) m_vbar->RecalcLayout();
      break;
    case BKN_VSCROLL:
      if (m_body) m_body->SetVerticalOffset(static_cast<int>(record->data));
      break;
    case BKN_HSCROLL:
      if (m_head) {
        // Head and rows take the same offset, which keeps the columns above their cells.
        m_head->SetOffsetX(static_cast<int>(record->data));
        m_head->LayoutChildren();
        m_head->Redraw();
      }
      if (m_body) m_body->SetRowsHorzOffset(static_cast<int>(record->data));
      break;
    case BKN_LIST_COLRESIZE:
      // The column is in the low 16 bits and the width above it: 7864322 is 120 << 16 | 2, so
      // column 2 becomes 120 wide.
      SetColumnWidth(static_cast<int>(record->data & 0xFFFF),
                     static_cast<int>((record->data >> 16) & 0xFFFF));
      break;
    default:
      break;
  }
  return 1;
}

// ---- drag and drop

HRESULT CBkList::QueryAccept(int x, int y, int* accept) {
  if (!accept) return E_INVALIDARG;
  // The answer is only ever raised to 1; otherwise the caller's value stays.
  if (m_drag && m_body && m_body->HitTest(x, y)) *accept = 1;
  return 0;
}

HRESULT CBkList::DragOver(int x, int y, int* effect) {
  if (!effect) return E_INVALIDARG;
  if (!m_drag || !m_body || !m_body->HitTest(x, y)) return 1;
  *effect = 1;
  if (!m_owner || !m_dropTarget) return 0;
  BkDragRecord* record = m_dropTarget->GetDragRecord();
  if (!record) return 0;
  record->targetItem = RowFromPoint(x, y);
  // The record starts with effect 1, so an owner that leaves it alone accepts the drop and one
  // that changes it decides the result.
  record->effect = 1;
  BkNotifyRecord r{record->internalDrag ? BKN_DRAGOVER_INTERNAL : BKN_DRAGOVER, x, y, this,
                   reinterpret_cast<intptr_t>(record), 0};
  m_owner->OnNotify(&r);
  *effect = record->effect;
  return 0;
}

HRESULT CBkList::Drop(DWORD, int x, int y, int* effect) {
  if (!effect) return E_INVALIDARG;
  if (!HitTest(x, y)) return 1;
  if (!m_owner || !m_dropTarget || !m_body) return 0;
  BkDragRecord* record = m_dropTarget->GetDragRecord();
  if (!record) return 0;
  // Read before the owner is told, because its handler may rearrange the rows. If that row index
  // is no longer selected afterwards, it is selected again on its own.
  const int before = GetLastSelected();
  const int target = RowFromPoint(x, y);
  if (record->internalDrag) {
    record->targetItem = target;
    BkNotifyRecord r{BKN_DROP_INTERNAL, x, y, this, reinterpret_cast<intptr_t>(record), 0};
    m_owner->OnNotify(&r);
    m_body->OnMouseLeave();
    if (before >= 0 && !IsRowSelected(before)) {
      m_body->ClearSelection();
      m_body->SelectRow(before, TRUE);
    }
  } else {
    // A right press is played to the body so that the row under the drop is selected before the
    // owner hears of it. The release goes to the base class directly, which keeps the body from
    // reporting a right click.
    m_body->OnRButtonDown(0, x, y);
    m_body->CBkDivV::OnRButtonUp(0, x, y, 1);
    BkNotifyRecord r{BKN_DROP, x, y, this, reinterpret_cast<intptr_t>(record), 0};
    m_owner->OnNotify(&r);
  }
  return 0;
}

HRESULT CBkList::DragLeave() {
  if (m_body) m_body->OnMouseLeave();
  return 0;
}
