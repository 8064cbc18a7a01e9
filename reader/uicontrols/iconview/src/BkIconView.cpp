/*
 * Joins an icon body and a vertical scroll bar into one control, and forwards most item and
 * selection calls to the body. m_body and m_bar point at children of the view and may be null, so
 * the methods check them before use. After items change, the body is laid out, then its content
 * height is updated, then the bar, since each step reads what the one before stored. Scrolling
 * runs both ways through OnNotify: the bar's notice moves the body and the body's wheel notice
 * moves the bar.
 */
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>

#include "bk/BkControlRef.h"
#include "bk/BkStyle.h"
#include "ctl/BkIconView.h"
#include "ctl/BkScroll.h"
#include "ctl/HolderSkins.h"
#include "glint/Xml.h"

namespace {

int Height(const RECT& r) { return r.bottom - r.top; }

// The thickness of the vertical bar: its skin's natural width, else the system's.
int BarWidth(CBkScroll* bar) {
  // Zeroed so that a bar without a skin falls through to the system width.
  SIZE size{};
  if (CBkSkinBase* skin = bar->Skin()) skin->GetSize(&size);
  return size.cx > 0 ? size.cx : ::GetSystemMetrics(SM_CXVSCROLL);
}

}  // namespace

CBkIconView::~CBkIconView() = default;

int CBkIconView::Load(Glint::IXmlElement* element) {
  // Cleared before the base load, during which OnChildCreated can set m_body. The bar comes last
  // because it needs the loaded style and time lapse.
  m_body = nullptr;
  m_bar = nullptr;
  if (!CBkDiv::Load(element)) return 0;
  CreateScrollBar();
  return 1;
}

HRESULT CBkIconView::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkDiv::SetAttribute(name, value, loading);
  if (base != E_FAIL) return base;
  if (IsAttributeName(name, "scroll-offset")) {
    m_scrollOffset = BkStrToInt(value);
  } else if (IsAttributeName(name, "VScrollTimeLapse")) {
    m_timeLapse = BkStrToInt(value);
  } else {
    return E_FAIL;
  }
  return 1;
}

void CBkIconView::OnChildCreated(Glint::IXmlElement* element, CBkWnd* control) {
  if (!element || !element->Name() || std::strcmp(element->Name(), "icon_body") != 0) return;
  // If there are several bodies, the last one is used. Making the view its notify target is what
  // brings item and wheel notices to OnNotify.
  if (auto* body = dynamic_cast<CBkIconBody*>(control)) {
    m_body = body;
    m_body->SetNotify(this);
  }
}

void CBkIconView::CreateScrollBar() {
  CBkWnd* made = CBkObjectPool::Instance().CreateByTag("scroll");
  auto* bar = dynamic_cast<CBkScroll*>(made);
  // The view works without a bar: if the pool has no scroll class, m_bar stays null.
  if (!bar) {
    if (made) GiveBack(made);
    return;
  }
  bar->SetNotify(this);
  bar->SetParentKey(m_key);
  bar->SetHostHwnd(m_host);
  bar->SetDropTarget(m_dropTarget);
  bar->SetLayerHwnd(m_layer);
  // Hidden at first; UpdateScrollBar shows it once the content is taller than the body.
  bar->SetVisible(FALSE, TRUE);
  bar->SetSkin(m_style.scrollV.c_str());
  bar->SetAttribute("scroll_time_lapse", std::to_string(m_timeLapse).c_str(), 0);
  m_children.push_back(bar);
  m_bar = bar;
}

int CBkIconView::Release() {
  // Both point into the child list, so they are dropped before the base releases it.
  m_body = nullptr;
  m_bar = nullptr;
  return CBkDiv::Release();
}

void CBkIconView::Reset() {
  CBkDiv::Reset();
  m_scrollOffset = m_timeLapse = 0;
  m_body = nullptr;
  m_bar = nullptr;
}

CBkWnd* CBkIconView::SetFocusChild(CBkWnd*) {
  m_focused = 1;
  if (CBkWnd* parent = GetParentWnd()) parent->SetFocusChild(this);
  return this;
}

void CBkIconView::Tell(uint32_t code, int x, int y, intptr_t data) {
  if (!m_owner) return;
  BkNotifyRecord r{code, x, y, this, data, 0};
  m_owner->OnNotify(&r);
}

int CBkIconView::OnMouseLeave() {
  int result = CBkDiv::OnMouseLeave();
  Tell(BKN_ICON_LEAVE, 0, 0, 0);
  return result;
}

int CBkIconView::OnLButtonUp(UINT flags, int x, int y, int real) {
  CBkDiv::OnLButtonUp(flags, x, y, real);
  return 0;
}

int CBkIconView::OnMouseWheel(UINT flags, int delta, int x, int y) {
  if (m_body) m_body->OnMouseWheel(flags, delta, x, y);
  return 0;
}

int CBkIconView::Move(WINDOWPOS* pos) {
  CBkWnd::Move(pos);
  // The children are laid out first because the bar is sized from the body's new rectangle.
  LayoutChildren();
  UpdateScrollBar(FALSE);
  return 1;
}

// ---- items

int CBkIconView::AddItem(BOOL redraw, BOOL layout) {
  if (!m_body) return -1;
  CBkIconItem* item = m_body->CreateItem();
  if (!item) return -1;
  item->SetNotify(m_body);
  m_body->AppendChild(item);
  if (layout) {
    m_body->LayoutChild(item);
    m_body->UpdateContentHeight();
    UpdateScrollBar(FALSE);
  }
  if (redraw) item->Redraw();
  return m_body->GetChildCount() - 1;
}

// A missing body or template gives 0, and an item that can't be made gives -1.
int CBkIconView::AddItemFromTemplate(int templateIndex, BOOL redraw, BOOL layout) {
  if (!m_body || templateIndex < 0) return 0;
  Glint::IXmlElement* element = m_body->TemplateAt(static_cast<size_t>(templateIndex));
  if (!element) return 0;
  CBkIconItem* item = m_body->CreateItemFromElement(element);
  if (!item) return -1;
  item->SetNotify(m_body);
  m_body->AppendChild(item);
  if (layout) {
    m_body->LayoutChild(item);
    m_body->UpdateContentHeight();
  }
  if (redraw) item->Redraw();
  return m_body->GetChildCount() - 1;
}

int CBkIconView::InsertItem(int index, BOOL update) {
  if (!m_body) return -1;
  CBkIconItem* item = m_body->CreateItem();
  if (!item) return -1;
  item->SetNotify(m_body);
  int count = m_body->GetChildCount();
  // Clamped here as well as in the body, because the clamped value is what the caller gets back.
  if (index < 0) index = 0;
  if (index > count) index = count;
  m_body->InsertItemAt(index, item);
  // Items before the new one keep their places, so layout starts at it.
  m_body->LayoutFrom(item);
  m_body->UpdateContentHeight();
  m_body->Redraw();
  if (update) UpdateScrollBar(FALSE);
  return index;
}

// Needs a body, and leaves layout and selection to the caller. It runs from last to first so that
// a removal doesn't shift the indexes still to come. The body forgets the item as hover and
// capture target before it is given back, or it would be left pointing at a recycled window.
void CBkIconView::RemoveItems(int first, int last) {
  for (int i = last; i >= first; --i) {
    CBkWnd* item = m_body->GetChildAt(i);
    if (!item) continue;
    m_body->ForgetHoverChild(item);
    m_body->ForgetCaptureChild(item);
    item->SetItemData(0);
    m_body->TakeItemAt(i);
    GiveBackControl(item);
  }
}

// Keeps the scroll position in proportion to the content height. At offset 200 of 400 the ratio is
// 0.5, so if the deletion closes a row and leaves 360, the new offset is 180. The ratio is taken
// before anything changes, and the items are then laid out unscrolled. Content that fits the body
// goes to offset 0.
BOOL CBkIconView::DeleteItem(int index) {
  if (!m_body || !m_body->GetChildAt(index)) return FALSE;
  const int content = m_body->StoredContentHeight();
  const double ratio = content > 0 ? static_cast<double>(m_body->GetOffsetY()) / content : 0;
  m_body->ClearSelection();
  m_body->SetOffsetY(0);
  RemoveItems(index, index);
  m_body->LayoutChildren();
  m_body->UpdateContentHeight();
  m_body->Redraw();
  UpdateScrollBar(FALSE);
  const int newContent = m_body->StoredContentHeight();
  int offset = Height(m_body->Rect()) >= newContent ? 0 : static_cast<int>(newContent * ratio);
  m_body->SetVerticalOffset(offset);
  SetBarPosition(offset);
  return TRUE;
}

// Unlike DeleteItem, this goes back to the top. The range is clamped to the existing items, and an
// empty range removes nothing but still clears the selection and scrolls up.
int CBkIconView::DeleteItems(int first, int last) {
  if (!m_body) return 0;
  last = std::min(last, m_body->GetChildCount() - 1);
  if (first < 0) first = 0;
  m_body->ClearSelection();
  if (first <= last) RemoveItems(first, last);
  m_body->SetOffsetY(0);
  m_body->LayoutChildren();
  m_body->UpdateContentHeight();
  m_body->Redraw();
  SetBarPosition(0);
  UpdateScrollBar(TRUE);
  return 0;
}

int CBkIconView::ClearItems() {
  if (m_body) DeleteItems(0, m_body->GetChildCount() - 1);
  return 0;
}

IBkWnd* CBkIconView::GetItem(int index, int id) {
  CBkWnd* item = m_body ? m_body->GetChildAt(index) : nullptr;
  // An id below 1 asks for the item itself, a larger one for a window inside it.
  if (!item || id < 1) return item;
  return item->FindChild(id);
}

// The data is kept on the item's first child, where GetItemData and FindItem look for it, so an
// item without children can't hold any. The container test must come before the cast.
BOOL CBkIconView::SetItemData(int index, int data) {
  CBkWnd* item = m_body ? m_body->GetChildAt(index) : nullptr;
  CBkWnd* first = item && item->IsContainer() ? static_cast<CBkPanel*>(item)->GetChildAt(0)
                                                : nullptr;
  if (!first) return FALSE;
  first->SetItemData(data);
  return TRUE;
}

int CBkIconView::GetItemData(int index) {
  CBkWnd* item = m_body ? m_body->GetChildAt(index) : nullptr;
  CBkWnd* first = item && item->IsContainer() ? static_cast<CBkPanel*>(item)->GetChildAt(0)
                                                : nullptr;
  return first ? first->GetItemData() : 0;
}

// A missing item gives an empty rectangle.
RECT* CBkIconView::GetItemRect(RECT* out, int index) {
  if (!out) return out;
  CBkWnd* item = m_body ? m_body->GetChildAt(index) : nullptr;
  *out = item ? item->Rect() : RECT{};
  return out;
}

int CBkIconView::GetItemCount() { return m_body ? m_body->GetChildCount() : 0; }

int CBkIconView::GetContentHeight() { return m_body ? m_body->StoredContentHeight() : 0; }

// ---- selection

int CBkIconView::GetFirstSelected() {
  // First in order of selecting, which is not necessarily the lowest index.
  return m_body && !m_body->Selection().empty() ? m_body->Selection().front() : -1;
}

BOOL CBkIconView::GetSelection(std::vector<int>& out) {
  out = m_body ? m_body->Selection() : std::vector<int>();
  // TRUE means that nothing is selected.
  return out.empty();
}

int CBkIconView::GetSelectedCount() {
  return m_body ? static_cast<int>(m_body->Selection().size()) : 0;
}

BOOL CBkIconView::IsItemSelected(int index) {
  if (!m_body) return FALSE;
  const std::vector<int>& s = m_body->Selection();
  return std::find(s.begin(), s.end(), index) != s.end();
}

BOOL CBkIconView::SelectItem(int index, BOOL select) {
  return m_body ? m_body->SelectItem(index, select) : FALSE;
}

void CBkIconView::ClearSelection() {
  if (m_body) m_body->ClearSelection();
}

int CBkIconView::SelectAll() {
  if (!m_body) return 1;
  std::vector<int> all(static_cast<size_t>(m_body->GetChildCount()));
  // Ascending order makes item 0 the anchor.
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  m_body->SetSelection(all);
  Tell(BKN_ICON_SELCHANGED, 0, 0, GetFirstSelected());
  return 1;
}

int CBkIconView::ItemFromPoint(int x, int y) { return m_body ? m_body->ItemUnderPoint(x, y) : -1; }

// Mode 0 takes value as a pointer to a wide string and needs an exact match with the first child's
// text; mode 1 takes it as a number and compares item data. The first match wins, and any other
// mode finds nothing. Without a body the count is 0, so the loop doesn't touch the null pointer.
int CBkIconView::FindItem(int mode, intptr_t value) {
  for (int i = 0; i < GetItemCount(); ++i) {
    CBkWnd* item = m_body->GetChildAt(i);
    CBkWnd* first = item && item->IsContainer() ? static_cast<CBkPanel*>(item)->GetChildAt(0)
                                                  : nullptr;
    if (!first) continue;
    if (mode == 0) {
      const wchar_t* text = first->GetText();
      const wchar_t* wanted = reinterpret_cast<const wchar_t*>(value);
      if (text && wanted && std::wcscmp(text, wanted) == 0) return i;
    } else if (mode == 1 && first->GetItemData() == static_cast<int>(value)) {
      return i;
    }
  }
  return -1;
}

void CBkIconView::SortItems(IBkComparer* comparer) {
  if (m_body) m_body->SortChildren(comparer);
}

// ---- geometry and the bar

int CBkIconView::GetItemsPerRow() {
  int count = GetItemCount();
  if (count < 2) return 0;
  int perRow = 1;
  for (int i = 1; i < count; ++i) {
    const RECT previous = m_body->GetChildAt(i - 1)->Rect();
    const RECT current = m_body->GetChildAt(i)->Rect();
    if (current.left <= previous.left || previous.left >= m_rect.right) return perRow;
    ++perRow;
  }
  return 0;
}

BOOL CBkIconView::IsItemFullyVisible(int index) {
  CBkWnd* item = m_body ? m_body->GetChildAt(index) : nullptr;
  if (!item || !item->IsVisibleEx(TRUE)) return FALSE;
  int margin = m_body->GetScrollMarginV();
  // With a margin of 30 and a body bottom of 100, an item top at 70 passes and one at 71 does not.
  return margin < 1 || m_body->Rect().bottom >= item->Rect().top + margin;
}

void CBkIconView::EnsureVisible(int index) {
  if (!m_bar || !m_bar->IsVisibleEx(FALSE) || IsItemFullyVisible(index)) return;
  // GetItemTop measures within the content, which is the scale the bar scrolls in.
  m_bar->Scroll(CBkScroll::kToValue, m_body->GetItemTop(index));
}

void CBkIconView::SetBarPosition(int position) {
  if (!m_bar) return;
  // The outer max matters when the content is shorter than the page: range 80 and page 100 give
  // -20, which becomes 0. With range 400, a position of 350 is cut to 300.
  int limited = std::max(std::min(position, m_bar->m_range - m_bar->m_page), 0);
  m_bar->SetPos(limited);
}

// Fits the bar to the body's stored content height and shows or hides it. With relayout set, the
// children are laid out and redrawn even if the bar needs no change.
void CBkIconView::UpdateScrollBar(BOOL relayout) {
  if (!m_body || !m_bar) {
    if (relayout) {
      LayoutChildren();
      Redraw();
    }
    return;
  }
  const int height = Height(m_body->Rect());
  const int content = m_body->StoredContentHeight() + m_body->GetItemsOffsetV();
  // The thumb test also lets in a bar that was needed until now, so that its range is updated and
  // the body gets its width back.
  if (height < content || m_bar->HasThumb()) {
    m_bar->m_range = content;
    m_bar->SetPage(height);
    // Comes after the range and page, which limit the position.
    SetBarPosition(m_body->GetOffsetY());
    BkPosRecord body{};
    m_body->GetPos(&body);
    const int width = BarWidth(m_bar);
    // Copied before the body's record is narrowed, so the bar starts from the body's original
    // placement.
    BkPosRecord bar = body;
    body.item[2].value = height < content ? width : 0;
    m_body->SetPos(&body, FALSE);
    bar.count = 4;
    // The bar spans from its own width before the far edge up to that edge, in the strip the body
    // has just given up.
    bar.item[0].value = width;
    bar.item[0].farEdge = 1;
    bar.item[1].value = body.item[1].value + m_scrollOffset;
    bar.item[1].farEdge = 0;
    bar.item[2].value = 0;
    bar.item[2].farEdge = 1;
    static_cast<IBkWnd*>(m_bar)->SetPos(&bar, FALSE);
    // A bar whose content now fits has no thumb left: it goes, and the body has its width back.
    m_bar->SetVisible(height < content ? TRUE : FALSE, TRUE);
    LayoutChildren();
    Redraw();
    return;
  }
  m_bar->SetVisible(FALSE, TRUE);
  if (relayout) {
    LayoutChildren();
    Redraw();
  }
}

// ---- keys and relaying

int CBkIconView::OnKeyDown(UINT key, UINT repeat, UINT keyFlags) {
  int result = 0;
  if (m_pressed && m_pressed != this && m_pressed->GetHostHwnd() == m_host)
    result = m_pressed->OnKeyDown(key, repeat, keyFlags);
  if (!m_body) return result;
  // A copy, because the calls below rewrite the body's list.
  const std::vector<int> selection = m_body->Selection();
  switch (key) {
    case VK_RETURN:
    case VK_DELETE:
      Tell(BKN_ICON_KEYDOWN, 0, 0, key);
      break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      int target = -1;
      if (!selection.empty()) {
        const int a = selection.front();
        const int lo = *std::min_element(selection.begin(), selection.end());
        const int hi = *std::max_element(selection.begin(), selection.end());
        const int step = (key == VK_UP || key == VK_DOWN) ? GetItemsPerRow() : 1;
        // The end that moves is the one opposite the anchor a. For 1, 2 with four items a row,
        // Down goes from 2 to 6. For 2, 1, 0 the anchor is the high end, so Right moves 0 to 1 and
        // a Shift range shrinks to 2, 1.
        if (key == VK_RIGHT || key == VK_DOWN)
          target = (lo >= a ? hi : lo) + step;
        else
          target = (a >= hi ? lo : hi) - step;
        // A step past the end stops at the last item, but one before the start leaves a negative
        // target, and the selection stays as it was.
        target = std::min(target, GetItemCount() - 1);
        if (target >= 0 && ::GetKeyState(VK_SHIFT) < 0) {
          // The anchor goes in first, so the next Shift step still extends from it.
          std::vector<int> range{a};
          if (target > a)
            for (int i = a + 1; i <= target; ++i) range.push_back(i);
          else
            for (int i = target; i <= a - 1; ++i) range.push_back(i);
          m_body->SetSelection(range);
        } else if (target >= 0) {
          ClearSelection();
          SelectItem(target, TRUE);
          Tell(BKN_ICON_SELCHANGED, 0, 0, GetFirstSelected());
        }
      }
      if (target >= 0) EnsureVisible(target);
      break;
    }
    case 'A':
      // Ctrl+A; 97 is the numeric pad's 1, not a letter.
      if (::GetKeyState(VK_CONTROL) < 0) SelectAll();
      break;
    default:
      break;
  }
  return result;
}

int CBkIconView::OnNotify(const BkNotifyRecord* record) {
  if (!record || !record->sender) return 1;
  if (record->code == BKN_WHEELSCROLLED) {
    // Neither the bar's move here nor the body's below sends the same notice back from the shown
    // setters, so the two are kept in step with one call each.
    SetBarPosition(static_cast<int>(record->data));
  } else if (record->code == BKN_VSCROLL && m_body) {
    m_body->SetVerticalOffset(static_cast<int>(record->data));
  }
  if (m_owner) {
    // The record is const and belongs to the sender, so a copy is changed. The owner sees the view
    // as the sender, with the item's index still in the data.
    BkNotifyRecord passed = *record;
    passed.sender = this;
    m_owner->OnNotify(&passed);
  }
  return 1;
}
