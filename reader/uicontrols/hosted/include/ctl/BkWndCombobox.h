/*
 * Places a native COMBOBOX over the control's rectangle and serves two windows from one message
 * map. The combo's own messages and its reflected commands use the main section; those of its edit
 * field arrive through m_edit in section 1. Focus changes and dialog-code questions of both
 * windows end in the same handlers, while key downs are handled for the edit field alone.
 */
#pragma once
// "combobox": a superclassed native COMBOBOX, a drop-down list or an editable drop-down whose
// edit field is served under message map 1.
#include <windows.h>

#include "ctl/BkRealCtrl.h"
#include "winlayer/MessageMap.h"
#include "winlayer/SubclassedWindow.h"
#include "winlayer/WindowObject.h"

constexpr uint32_t BKN_COMBO_SELCHANGED = 0x10000701;
constexpr uint32_t BKN_COMBO_EDITCHANGE = 0x10000702;
constexpr uint32_t BKN_COMBO_EDITRETURN = 0x10000703;

class CBkWndCombobox : public wl::CWindowObject, public CBkRealCtrl {
 public:
  CBkWndCombobox() = default;
  ~CBkWndCombobox() override;

  WL_SUPERCLASS(nullptr, L"COMBOBOX")

  WL_BEGIN_MSG_MAP(CBkWndCombobox)
  WL_MESSAGE_HANDLER(WM_SETFOCUS, OnSetFocus)
  WL_MESSAGE_HANDLER(WM_KILLFOCUS, OnKillFocus)
  WL_MESSAGE_HANDLER(WM_GETDLGCODE, OnGetDlgCode)
  WL_MESSAGE_HANDLER(wl::Reflected(WM_COMMAND), OnReflectedCommand)
  WL_ALT_MSG_MAP(1)
  WL_MESSAGE_HANDLER(WM_KEYDOWN, OnEditKeyDown)
  WL_MESSAGE_HANDLER(WM_SETFOCUS, OnSetFocus)
  WL_MESSAGE_HANDLER(WM_KILLFOCUS, OnKillFocus)
  WL_MESSAGE_HANDLER(WM_GETDLGCODE, OnGetDlgCode)
  WL_DEFAULT_REFLECTION_HANDLER()
  WL_END_MSG_MAP()

  BOOL IsClass(const char* tag) override { return IsAttributeName("combobox", tag); }
  const char* GetClass() override { return "combobox"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void OnCreated(HWND host) override;
  void Reset() override;

  // The combo box's edit field (null for a drop-down list).
  HWND GetEditWindow() const { return m_edit.GetHwnd(); }
  int IsEditable() const { return m_editable; }

 private:
  LRESULT OnSetFocus(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnKillFocus(UINT, WPARAM, LPARAM, BOOL& handled);
  // The answer comes from the control's own wishes for Tab, Enter and Esc and replaces the native
  // one, for the combo and for its edit field.
  LRESULT OnGetDlgCode(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
    return DlgCode(wParam, lParam);
  }
  LRESULT OnReflectedCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled);
  LRESULT OnEditKeyDown(UINT, WPARAM wParam, LPARAM, BOOL& handled);

  int m_editable = 0;
  // The 1 has to match WL_ALT_MSG_MAP(1) above, or the edit field's messages would not reach their
  // handlers.
  wl::CSubclassedWindow m_edit{this, 1};
};
