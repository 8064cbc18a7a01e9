/*
 * Lines child windows up from one edge of a bar, and adds a variant that remembers one selected
 * image button and reports to its owner. Attributes set the edge and the spacing; the layout then
 * walks the children in order and skips those in the hidden list. Hit testing and index counting
 * consult the same list, so hiding a button also renumbers the ones after it. In the pin variant a
 * button release runs through hit test, selection and then the click report.
 */
#include "ctl/BkToolBar.h"

#include <algorithm>

namespace {

// The room left in a full bar can come out negative, so width and height are raised to zero.
void MoveItem(CBkWnd* item, int x, int y, int cx, int cy) {
  WINDOWPOS wp{};
  wp.x = x;
  wp.y = y;
  wp.cx = std::max(cx, 0);
  wp.cy = std::max(cy, 0);
  item->Move(&wp);
}

bool IsImageButton(CBkWnd* c) { return c && c->IsClass("imgbtn"); }

}  // namespace

CBkToolBar::~CBkToolBar() = default;

HRESULT CBkToolBar::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT hr = CBkDiv::SetAttribute(name, value, loading);
  if (hr != E_FAIL) return hr;
  if (!value) value = "";
  if (IsAttributeName("alignment", name)) {
    static const char* const kNames[] = {"horz-left", "horz-right", "vert-top", "vert-bottom"};
    for (int i = 0; i < 4; ++i) {
      // Index plus one is stored, so the table must keep the order of the alignment constants:
      // "vert-top" at index 2 gives 3.
      if (IsAttributeName(kNames[i], value)) {
        m_alignment = i + 1;
        return 1;
      }
    }
    return E_FAIL;
  }
  if (IsAttributeName("alignment_size", name)) {
    m_spacing = BkStrToInt(value);
    return 1;
  }
  return E_FAIL;
}

void CBkToolBar::Reset() {
  CBkDiv::Reset();
  m_alignment = kHorzLeft;
  m_spacing = 0;
  m_hidden.clear();
}

// x and y mark where the next item starts. Each item is offered the remaining room and its
// resulting Rect moves the mark, so an item must be moved before the next one is placed.
void CBkToolBar::LayoutChildren() {
  const RECT r = m_rect;
  int x = (m_alignment == kHorzRight) ? r.right : r.left;
  int y = (m_alignment == kVertBottom) ? r.bottom : r.top;
  for (CBkWnd* c : m_children) {
    if (!c || IsItemHidden(c)) continue;  // keeps its place in the child order
    switch (m_alignment) {
      case kHorzRight: {
        // The left edge can't be known before the width is. From 210 with spacing 4, a 20 wide
        // item starts at 210 - 4 - 20 = 186, and the next is measured from there.
        SIZE size{x - r.left, r.bottom - r.top};
        c->CalcSize(&size);
        MoveItem(c, x - m_spacing - size.cx, r.top, x - r.left, r.bottom - r.top);
        x = c->Rect().left;
        break;
      }
      case kVertTop:
        MoveItem(c, r.left, y + m_spacing, r.right - r.left, r.bottom - y);
        y = c->Rect().bottom;
        break;
      case kVertBottom: {
        SIZE size{r.right - r.left, y - r.top};
        c->CalcSize(&size);
        MoveItem(c, r.left, y - m_spacing - size.cy, r.right - r.left, y - r.top);
        y = c->Rect().top;
        break;
      }
      default:
        MoveItem(c, x + m_spacing, r.top, r.right - x, r.bottom - r.top);
        x = c->Rect().right;
        break;
    }
  }
}

// An item enters the hidden list once, however often it is hidden. The relayout runs even for an
// unknown id; passing FALSE lets a caller change several items and lay out once.
void CBkToolBar::ShowItem(int id, BOOL show, BOOL relayout) {
  IBkWnd* item = FindChild(id);
  if (item) {
    item->SetVisible(show, TRUE);
    if (show) {
      UnhideItem(static_cast<CBkWnd*>(item));
    } else if (std::find(m_hidden.begin(), m_hidden.end(), item) == m_hidden.end()) {
      m_hidden.push_back(item);
    }
  }
  if (relayout) {
    LayoutChildren();
    Redraw();
  }
}

void CBkToolBar::EnableItem(int id, BOOL enable) {
  CBkWnd* item = FindChildById(id);
  if (IsImageButton(item)) item->SetDisable(enable ? FALSE : TRUE);
}

bool CBkToolBar::IsItemHidden(CBkWnd* item) const {
  IBkWnd* key = item;
  return std::find(m_hidden.begin(), m_hidden.end(), key) != m_hidden.end();
}

void CBkToolBar::UnhideItem(CBkWnd* item) {
  IBkWnd* key = item;
  m_hidden.erase(std::remove(m_hidden.begin(), m_hidden.end(), key), m_hidden.end());
}

bool CBkToolBar::IsItemHidden(CBkToolBar* bar, CBkWnd* item) {
  return bar && bar->IsItemHidden(item);
}

// n counts from zero among image buttons that are neither hidden nor disabled; null when there are
// fewer.
CBkImageBtnWnd* CBkToolBar::GetEnabledItemAt(CBkToolBar* bar, int n) {
  if (!bar || n < 0) return nullptr;
  int seen = 0;
  for (int i = 0; i < bar->GetChildCount(); ++i) {
    CBkWnd* c = bar->GetChildAt(i);
    if (!IsImageButton(c) || bar->IsItemHidden(c) || c->IsDisabled()) continue;
    if (seen++ == n) return static_cast<CBkImageBtnWnd*>(c);
  }
  return nullptr;
}

// ---- pin tool bar

CBkPinToolBar::~CBkPinToolBar() = default;

HRESULT CBkPinToolBar::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT hr = CBkToolBar::SetAttribute(name, value, loading);
  if (hr != E_FAIL) return hr;
  if (IsAttributeName("no_tab_sel", name)) {
    m_noTabSel = BkStrToInt(value ? value : "");
    return 1;
  }
  return E_FAIL;
}

void CBkPinToolBar::Reset() {
  CBkToolBar::Reset();
  m_noTabSel = 0;
  m_selected = nullptr;
}

int CBkPinToolBar::Release() {
  m_selected = nullptr;  // one of the children that go now
  return CBkToolBar::Release();
}

void CBkPinToolBar::Notify(uint32_t code, int x, int y, int index) {
  if (!m_owner) return;
  // The record lives on the stack, so an owner must copy what it wants to keep after the call.
  BkNotifyRecord record{code, x, y, static_cast<IBkWnd*>(this), index, 0};
  m_owner->OnNotify(&record);
}

int CBkPinToolBar::OnMouseLeave() {
  int answer = CBkToolBar::OnMouseLeave();
  Notify(BKN_TOOLBAR_MOUSELEAVE, 0, 0, 0);
  return answer;
}

CBkImageBtnWnd* CBkPinToolBar::HitItem(int x, int y) {
  POINT p{x, y};
  for (CBkWnd* c : m_children) {
    if (!IsImageButton(c) || IsItemHidden(c) || c->IsDisabled()) continue;
    if (::PtInRect(&c->Rect(), p)) return static_cast<CBkImageBtnWnd*>(c);
  }
  return nullptr;
}

int CBkPinToolBar::OnLButtonUp(UINT flags, int x, int y, int real) {
  CBkToolBar::OnLButtonUp(flags, x, y, real);
  CBkImageBtnWnd* button = HitItem(x, y);
  if (!button) return 1;
  // Selection comes first, so its reports reach the owner before the click report.
  int index = SelectItem(button, x, y);
  Notify(BKN_TOOLBAR_CLICK, x, y, index);
  return 1;
}

// Indexes count the image buttons that are not hidden, disabled ones included. The loop strips the
// selected look before the branches run, so a reclick leaves the button remembered but without
// that look.
int CBkPinToolBar::SelectItem(CBkImageBtnWnd* button, int x, int y) {
  if (!button) return -1;
  // Every button that shows the selected look loses it; each report carries that button's own
  // index, while the answer stays the clicked one's.
  // A button that is not among them counts as the last one seen.
  int visible = -1;
  int index = -1;
  for (CBkWnd* c : m_children) {
    if (!IsImageButton(c) || IsItemHidden(c)) continue;
    ++visible;
    if (c == button) index = visible;
    if (c->GetState() & BKS_PRESSED) {
      c->SetState(c->GetState() & ~BKS_PRESSED);
      c->Redraw();
      Notify(BKN_TOOLBAR_ITEMDESELECTED, x, y, visible);
    }
  }
  if (index < 0) index = visible;
  if (button == m_selected && !m_noTabSel && IsVisible()) {
    Notify(BKN_TOOLBAR_ITEMRECLICK, x, y, index);
  } else if (button == m_selected && m_noTabSel) {
    button->SetState(button->GetState() & ~BKS_HOVER);
    button->Redraw();
    m_selected = nullptr;
    Notify(BKN_TOOLBAR_ITEMDESELECTED, x, y, index);
  } else {
    button->SetState(button->GetState() | BKS_PRESSED);
    button->Redraw();
    m_selected = button;
    Notify(BKN_TOOLBAR_ITEMSELECTED, x, y, index);
  }
  if (!m_selected) Notify(BKN_TOOLBAR_NOSELECTION, x, y, index);
  return index;
}

void CBkPinToolBar::SelectItem(CBkPinToolBar* bar, CBkImageBtnWnd* item, int x, int y) {
  if (bar) bar->SelectItem(item, x, y);
}

// n skips disabled buttons, unlike the index in the reports, so the two can differ.
void CBkPinToolBar::SelectItemAt(int n, CBkPinToolBar* bar) {
  CBkImageBtnWnd* item = GetEnabledItemAt(bar, n);
  if (item) bar->SelectItem(item, 0, 0);
}

int CBkPinToolBar::GetSelectedIndex(CBkPinToolBar* bar) {
  if (!bar || !bar->m_selected) return -1;
  int count = 0;
  for (int i = 0; i < bar->GetChildCount(); ++i) {
    CBkWnd* c = bar->GetChildAt(i);
    if (!IsImageButton(c) || bar->IsItemHidden(c)) continue;
    ++count;
    if (c == bar->m_selected) return count - 1;
  }
  // A remembered button that is now hidden counts as the last one seen, as in SelectItem.
  return count - 1;
}
