// The skinned combo box: its parts, opening the drop-down under the box, choosing an item and
// what the parts report.
#include "ctl/BkCombobox.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "bk/BkPools.h"
#include "bk/BkStyle.h"
#include "bk/KeyTable.h"
#include "ctl/BkDivs.h"
#include "ctl/BkEdit.h"
#include "ctl/BkList.h"
#include "ctl/BkText.h"
#include "glint/Xml.h"
#include "kit/Guard.h"

namespace {

BkPosItem Near(int value) { return BkPosItem{0, 0, value}; }
BkPosItem Far(int value) { return BkPosItem{0, 1, value}; }

}  // namespace

CBkCombobox::~CBkCombobox() {
  kit::GuardedRun([this] {
    // Deleted, not recycled: at shut-down the drop-down's creator may have emptied its lists.
    if (CBkComboboxDropDown* drop = GetDropDown()) {
      m_dropDownKey = 0;
      drop->Discard();
      delete drop;
    }
  });
}

HRESULT CBkCombobox::SetAttribute(const char* name, const char* value, int loading) {
  // The image button's attributes first ("type" too, for its own values).
  HRESULT hr = CBkImageBtnWnd::SetAttribute(name, value, loading);
  if (hr != E_FAIL) return hr;
  if (!value) value = "";
  if (IsAttributeName("type", name)) {
    if (IsAttributeName("dropdown", value))
      m_comboType = kDropDown;
    else if (IsAttributeName("dropdownlist", value))
      m_comboType = kDropDownList;
    else
      return E_FAIL;
  } else if (IsAttributeName("margin_x", name)) {
    m_marginX = BkStrToInt(value);
  } else if (IsAttributeName("margin_y", name)) {
    m_marginY = BkStrToInt(value);
  } else if (IsAttributeName("dropdownbtn_width", name)) {
    m_buttonWidth = BkStrToInt(value);
  } else if (IsAttributeName("dropdown_height", name)) {
    // Accepted for the layouts that carry it; the drop-down's own "max-height" limits it.
  } else if (IsAttributeName("skin_dropdownbtn", name)) {
    m_skinButton = value;
  } else if (IsAttributeName("class_edit", name)) {
    m_classEdit = value;
  } else if (IsAttributeName("class_text", name)) {
    m_classText = value;
  } else {
    return E_FAIL;
  }
  return 1;
}

CBkComboboxDropDown* CBkCombobox::GetDropDown() const {
  if (!m_dropDownKey) return nullptr;
  return dynamic_cast<CBkComboboxDropDown*>(FindBkWndByKey(m_dropDownKey));
}

CBkList* CBkCombobox::GetList() const {
  CBkComboboxDropDown* drop = GetDropDown();
  return drop ? drop->GetList() : nullptr;
}

// ---- building

void CBkCombobox::Adopt(CBkWnd* part, bool withDropTarget) {
  part->SetNotify(this);
  AdoptChild(part);
  if (!withDropTarget) part->SetDropTarget(nullptr);
}

void CBkCombobox::MakeDropDown() {
  if (GetDropDown()) return;
  m_dropDownKey = 0;
  CBkWnd* made = CBkObjectPool::Instance().CreateByTag("combobox_dropdown");
  auto* drop = dynamic_cast<CBkComboboxDropDown*>(made);
  if (!drop) {
    if (made) GiveBack(made);
    return;
  }
  // Not a child: a popup of its own, owned by the box's host window. It gets no layered
  // window of the box: its companion, if any, is its own.
  drop->SetNotify(this);
  drop->SetHostHwnd(m_host);
  drop->SetDropTarget(m_dropTarget);
  m_dropDownKey = drop->GetKey();
}

void CBkCombobox::MakeButton() {
  if (m_button) return;
  CBkWnd* made = CBkObjectPool::Instance().CreateByTag("imgbtn");
  auto* button = dynamic_cast<CBkImageBtnWnd*>(made);
  if (!button) {
    if (made) GiveBack(made);
    return;
  }
  Adopt(button, true);
  BkPosRecord pos{4, {Far(m_marginX + m_buttonWidth), Near(m_marginY), Far(m_marginX), Far(m_marginY)}};
  button->SetPos(&pos, FALSE);
  if (!m_skinButton.empty()) button->SetSkin(FindSkin(m_skinButton.c_str()));
  button->OnCreated(m_host);
  m_children.push_back(button);
  m_button = button;
}

void CBkCombobox::MakeEdit() {
  if (m_edit) return;
  CBkWnd* made = CBkObjectPool::Instance().CreateByTag("edit");
  auto* edit = dynamic_cast<CBkEdit*>(made);
  if (!edit) {
    if (made) GiveBack(made);
    return;
  }
  Adopt(edit, true);
  BkPosRecord pos{4, {Near(m_marginX), Near(m_marginY), Far(m_marginX + m_buttonWidth), Far(m_marginY)}};
  edit->SetPos(&pos, FALSE);
  edit->SetAttribute("multiline", "0", 1);
  if (!m_classEdit.empty()) edit->SetClass(m_classEdit.c_str());
  edit->OnCreated(m_host);  // the native edit window
  m_children.push_back(edit);
  m_edit = edit;
}

void CBkCombobox::MakeText() {
  if (m_text) return;
  CBkWnd* made = CBkObjectPool::Instance().CreateByTag("text");
  auto* text = dynamic_cast<CBkText*>(made);
  if (!text) {
    if (made) GiveBack(made);
    return;
  }
  Adopt(text, false);
  BkPosRecord pos{4, {Near(m_marginX), Near(m_marginY), Far(m_marginX + m_buttonWidth), Far(m_marginY)}};
  text->SetPos(&pos, FALSE);
  if (!m_classText.empty()) text->SetClass(m_classText.c_str());
  text->OnCreated(m_host);
  m_children.push_back(text);
  m_text = text;
}

int CBkCombobox::CreateChildren(Glint::IXmlElement* first) {
  MakeDropDown();
  MakeButton();
  MakeEdit();
  MakeText();
  CBkComboboxDropDown* drop = GetDropDown();
  bool described = false;
  for (Glint::IXmlElement* e = first; e && drop; e = e->NextSiblingElement()) {
    const char* tag = e->Name();
    if (!tag || std::strcmp(tag, "combobox_dropdown") != 0) continue;
    drop->Load(e);
    described = true;
  }
  // A box whose element does not describe its drop-down still gets one that opens.
  if (drop && !described && !drop->GetRealHwnd()) drop->BuildWithoutLayout();
  if (m_comboType == kDropDown) {
    if (m_edit) m_edit->SetVisible(TRUE, TRUE);
    if (m_text) m_text->SetVisible(FALSE, TRUE);
  } else if (m_comboType == kDropDownList) {
    if (m_edit) m_edit->SetVisible(FALSE, TRUE);
    if (m_text) m_text->SetVisible(TRUE, TRUE);
  }
  return 1;
}

void CBkCombobox::GiveBackDropDown() {
  CBkComboboxDropDown* drop = GetDropDown();
  m_dropDownKey = 0;
  if (!drop) return;
  drop->Discard();
  if (!CBkObjectPool::Instance().Recycle(drop)) delete drop;
}

int CBkCombobox::Release() {
  GiveBackDropDown();
  m_button = nullptr;
  m_edit = nullptr;
  m_text = nullptr;
  return CBkImageBtnWnd::Release();
}

void CBkCombobox::Reset() {
  // Normally released first; a box reset without that still gives its parts back once.
  GiveBackDropDown();
  if (!m_children.empty()) CBkImageBtnWnd::Release();
  CBkImageBtnWnd::Reset();
  m_button = nullptr;
  m_edit = nullptr;
  m_text = nullptr;
  m_comboType = kDropDownList;
  m_marginX = m_marginY = 0;
  m_buttonWidth = kDefaultButtonWidth;
  m_pressClosedPopup = false;
  m_skinButton.clear();
  m_classEdit.clear();
  m_classText.clear();
}

// ---- input

void CBkCombobox::OpenDropDown(bool takeFocus) {
  CBkComboboxDropDown* drop = GetDropDown();
  HWND popup = drop ? drop->GetRealHwnd() : nullptr;
  if (!popup || !::IsWindow(popup)) return;
  POINT corner{m_rect.left, m_rect.bottom};
  if (m_host && ::IsWindow(m_host)) ::ClientToScreen(m_host, &corner);
  drop->Show(true);
  CBkList* list = drop->GetList();
  int width = DeclaredWidth(drop);
  // A drop-down the layout gave no width is as wide as its box.
  if (width <= 0) width = m_rect.right - m_rect.left;
  int height = list ? list->GetTotalHeight() + 2 * list->Style().yMargin : 0;
  const RECT& own = drop->Rect();
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (drop->GetMaxHeight() >= 1)
    height = std::min(height, drop->GetMaxHeight());
  else if (own.right > own.left && own.bottom > own.top)
    flags |= SWP_NOSIZE;  // it keeps the size of its layout
  // Where the rows would leave the monitor below the box, they open above it if they fit.
  RECT placed{corner.x, corner.y, corner.x + width, corner.y + height};
  if (flags & SWP_NOSIZE) {
    placed.right = corner.x + (own.right - own.left);
    placed.bottom = corner.y + (own.bottom - own.top);
  }
  MONITORINFO monitor{sizeof(monitor)};
  if (::GetMonitorInfoW(::MonitorFromRect(&placed, MONITOR_DEFAULTTONEAREST), &monitor)) {
    const int tall = placed.bottom - placed.top;
    const int top = corner.y - (m_rect.bottom - m_rect.top) - tall;
    if (placed.bottom > monitor.rcMonitor.bottom && top >= monitor.rcMonitor.top) corner.y = top;
  }
  ::SetWindowPos(popup, nullptr, corner.x, corner.y, width, height, flags);
  // The popup takes the keyboard (its list gets the keys) so that losing it closes the popup.
  if (list) drop->SetFocusChild(list);
  if (takeFocus) ::SetFocus(popup);
}

int CBkCombobox::OnLButtonDown(UINT flags, int x, int y) {
  // A press on the box while the popup was open took the popup's focus and closed it: that
  // click closes, it does not open the popup again.
  m_pressClosedPopup = false;
  POINT at{};
  CBkComboboxDropDown* drop = GetDropDown();
  if (drop && drop->TakePressThatClosed(&at)) {
    if (m_host) ::ScreenToClient(m_host, &at);
    m_pressClosedPopup = ::PtInRect(&m_rect, at) != FALSE;
  }
  return CBkImageBtnWnd::OnLButtonDown(flags, x, y);
}

int CBkCombobox::OnLButtonUp(UINT flags, int x, int y, int real) {
  POINT p{x, y};
  bool onButton = m_button && ::PtInRect(&m_button->Rect(), p);
  // A click on the body of a list-only box; the button opens through its own click.
  if (m_comboType == kDropDownList && real && m_pressedInside && !onButton && !IsDisabled() &&
      !m_pressClosedPopup && ::PtInRect(&m_rect, p))
    OpenDropDown();
  int result = CBkImageBtnWnd::OnLButtonUp(flags, x, y, 1);
  m_pressClosedPopup = false;
  return result;
}

int CBkCombobox::OnKeyDown(UINT key, UINT repeat, UINT keyFlags) {
  int result = CBkImageBtnWnd::OnKeyDown(key, repeat, keyFlags);
  if (key == VK_DOWN) {
    CBkComboboxDropDown* drop = GetDropDown();
    if (drop && !drop->IsOpen()) OpenDropDown();
  }
  return result;
}

void CBkCombobox::OnShowChanged(BOOL visible) {
  CBkImageBtnWnd::OnShowChanged(visible);
  CBkComboboxDropDown* drop = GetDropDown();
  if (drop && drop->IsOpen() && !IsVisibleEx(TRUE)) drop->Hide();
}

CBkWnd* CBkCombobox::SetFocusChild(CBkWnd* control) {
  // The child that gets the keys reaching the box; the box is its parent's focus child.
  if (control && control != this) m_pressed = control;
  if (CBkWnd* parent = GetParentWnd()) parent->SetFocusChild(this);
  return control ? control : this;
}

// ---- choosing and reporting

void CBkCombobox::Tell(uint32_t code, int x, int y, intptr_t data) {
  if (!m_owner) return;
  BkNotifyRecord r{code, x, y, static_cast<IBkWnd*>(this), data, 0};
  m_owner->OnNotify(&r);
}

int CBkCombobox::SetCurSel(int index) {
  CBkComboboxDropDown* drop = GetDropDown();
  if (!drop) return 0;
  CBkList* list = drop->GetList();
  const wchar_t* found = list ? list->GetItemText(index, 0, 0) : nullptr;
  // A copy: the parts' owners may change the list while they hear of the new text.
  const std::wstring text = found ? found : L"";
  if (m_comboType == kDropDown) {
    // No item: the field is emptied (never handed a missing text).
    if (m_edit) m_edit->SetText(text.c_str());
  } else if (m_comboType == kDropDownList && m_text) {
    // No item: the caption stays, its tool tip goes.
    if (found) m_text->SetText(text.c_str());
    CBkWnd::SetToolTipText(m_text, text.c_str());
  }
  int result = 0;
  if (list) {
    // The chosen row is the only selected one, whatever the list's selection mode.
    list->ClearSelection();
    result = list->SelectRow(index, TRUE);
  }
  Tell(BKN_COMBO_SELCHANGED, 0, 0, index);
  return result;
}

int CBkCombobox::OnNotify(const BkNotifyRecord* record) {
  if (!record) return 1;
  IBkWnd* sender = record->sender;
  if (m_button && sender == static_cast<IBkWnd*>(m_button)) {
    if (record->code == WM_LBUTTONUP && !m_pressClosedPopup) OpenDropDown();
    return 1;
  }
  CBkComboboxDropDown* drop = GetDropDown();
  if (drop && sender == static_cast<IBkWnd*>(drop)) {
    if (record->code == BKN_COMBO_SELCHANGED) {
      const int index = static_cast<int>(record->data);
      CBkList* list = drop->GetList();
      // Only an index that names an item is a choice.
      if (list && index >= 0 && index < list->GetRowCount()) SetCurSel(index);
    }
    return 1;
  }
  if (m_edit && sender == static_cast<IBkWnd*>(m_edit)) {
    if (m_comboType != kDropDown || !m_owner) return 1;
    uint32_t code = 0;
    if (record->code == BKN_EDIT_RETURN) code = BKN_COMBO_EDITRETURN;
    if (record->code == BKN_EDIT_CHANGE) code = BKN_COMBO_EDITCHANGE;
    if (code) {
      BkNotifyRecord passed = *record;
      passed.code = code;
      passed.sender = static_cast<IBkWnd*>(this);
      m_owner->OnNotify(&passed);
    }
  }
  return 1;
}
