/*
 * Runs a system combo box as a hosted control, with an edit field or as a plain list depending on
 * "editable". OnCreated makes the window and hooks the edit field inside it. Selection, typing and
 * Enter then go to the owner through Notify, while focus changes and key presses are still left to
 * the combo box's own handling.
 */
#include "ctl/BkWndCombobox.h"

#include <cwchar>

#include "bk/BkStyle.h"

CBkWndCombobox::~CBkWndCombobox() {
  if (IsWindow()) Destroy();
  // m_real holds the same handle as m_hWnd; it is cleared so that the base destructor does not try
  // to destroy the window again.
  m_real = nullptr;
}

HRESULT CBkWndCombobox::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT hr = CBkRealCtrl::SetAttribute(name, value, loading);
  if (hr != E_FAIL) return hr;
  if (IsAttributeName("editable", name)) {
    m_editable = BkStrToInt(value ? value : "");
    return 1;
  }
  return E_FAIL;
}

void CBkWndCombobox::OnCreated(HWND host) {
  if (IsWindow()) Destroy();
  m_real = nullptr;
  // A combo box is its own window: a "ctrl" class makes no second one.
  CoreCreated(host);
  // The kind of combo box is fixed at creation, so a later change of "editable" does not alter an
  // existing window.
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL |
                CBS_NOINTEGRALHEIGHT | CBS_AUTOHSCROLL |
                (m_editable ? CBS_DROPDOWN : CBS_DROPDOWNLIST);
  if (!Create(ParentFor(host), &m_rect, L"", style, 0, static_cast<UINT_PTR>(m_id))) return;
  m_real = m_hWnd;
  // Only an editable combo box has an edit field to serve; a list has none.
  if (m_editable) {
    HWND child = ::GetWindow(m_hWnd, GW_CHILD);
    wchar_t cls[16] = {};
    if (child) ::GetClassNameW(child, cls, 16);
    // The class name is checked so that only a real edit field is subclassed; Windows compares
    // class names without regard to case, and so does this.
    if (child && _wcsicmp(cls, L"Edit") == 0) m_edit.SubclassWindow(child);
  }
  ::SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont()), FALSE);
  SyncShown();
}

void CBkWndCombobox::Reset() {
  CBkRealCtrl::Reset();
  m_editable = 0;
}

LRESULT CBkWndCombobox::OnSetFocus(UINT, WPARAM, LPARAM, BOOL& handled) {
  m_focused = 1;
  SetFocusChild(this);
  handled = FALSE;
  return 0;
}

LRESULT CBkWndCombobox::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& handled) {
  KillFocus();
  m_focused = 0;
  handled = FALSE;
  return 0;
}

// The notification code is in the high word of wParam. A selection change carries the chosen
// index, which is -1 when nothing is selected; an edit change carries -1 and not the text.
LRESULT CBkWndCombobox::OnReflectedCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
  switch (HIWORD(wParam)) {
    case CBN_SELCHANGE:
      Notify(BKN_COMBO_SELCHANGED,
             static_cast<intptr_t>(::SendMessageW(m_hWnd, CB_GETCURSEL, 0, 0)));
      return 0;
    case CBN_EDITCHANGE:
      Notify(BKN_COMBO_EDITCHANGE, -1);
      return 0;
    default:
      handled = FALSE;
      return 0;
  }
}

LRESULT CBkWndCombobox::OnEditKeyDown(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
  // Enter is reported only if "want_return" is set, and the key still goes on to the edit field.
  if (wParam == VK_RETURN && m_editable && m_wantReturn) Notify(BKN_COMBO_EDITRETURN, -1);
  handled = FALSE;
  return 0;
}
