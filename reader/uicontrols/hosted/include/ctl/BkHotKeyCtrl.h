#pragma once
// "hotkeyctrl": an edit that captures a key combination and shows it as text, refusing the
// combinations the reader keeps for itself. Focus, characters, clicks, the context menu and
// paste never reach the native edit; key downs are captured.
#include <windows.h>

#include <functional>
#include <string>

#include "ctl/BkEdit.h"

// Modifier bits of a captured combination.
constexpr WORD kHotKeyShift = 1;
constexpr WORD kHotKeyCtrl = 2;
constexpr WORD kHotKeyAlt = 4;

// Whether the reader keeps the combination for itself (the modifiers must match exactly).
bool IsReservedHotKey(WORD key, WORD modifiers);

// The name of a key: (virtual key, extended) -> text.
typedef std::function<std::wstring(UINT vk, bool extended)> KeyNameFunc;
// The keyboard layout's name of a key (GetKeyNameTextW, 18 characters at most).
std::wstring LayoutKeyName(UINT vk, bool extended);
// "Ctrl + Shift + K": the held modifiers' names (Ctrl, Shift, Alt), each followed by " + ",
// then the key ("+" and "-" for the plus and minus keys); empty when nothing is held.
std::wstring FormatHotKeyText(WORD key, WORD modifiers, const KeyNameFunc& name);

class CBkHotKeyCtrl : public CBkEdit {
 public:
  CBkHotKeyCtrl();
  ~CBkHotKeyCtrl() override;

  WL_BEGIN_MSG_MAP(CBkHotKeyCtrl)
  WL_MESSAGE_HANDLER(WM_SETFOCUS, OnSwallow)
  WL_MESSAGE_HANDLER(WM_CHAR, OnSwallow)
  WL_MESSAGE_HANDLER(WM_SYSCHAR, OnSwallow)
  WL_MESSAGE_RANGE_HANDLER(WM_MOUSEMOVE, WM_MBUTTONDBLCLK, OnSwallow)
  WL_MESSAGE_HANDLER(WM_CONTEXTMENU, OnSwallow)
  WL_MESSAGE_HANDLER(WM_PASTE, OnSwallow)
  WL_MESSAGE_HANDLER(WM_CUT, OnSwallow)
  WL_MESSAGE_HANDLER(WM_CLEAR, OnSwallow)
  WL_MESSAGE_HANDLER(WM_UNDO, OnSwallow)
  WL_MESSAGE_HANDLER(WM_GETDLGCODE, OnCaptureDlgCode)
  WL_MESSAGE_HANDLER(WM_KEYDOWN, OnCaptureKey)
  WL_MESSAGE_HANDLER(WM_SYSKEYDOWN, OnCaptureKey)
  WL_CHAIN_MSG_MAP(CBkEdit)
  WL_END_MSG_MAP()

  BOOL IsClass(const char* tag) override { return IsAttributeName("hotkeyctrl", tag); }
  const char* GetClass() override { return "hotkeyctrl"; }
  void Reset() override;
  void OnCreated(HWND host) override;

  // The combination shown now (see FormatHotKeyText).
  std::wstring GetHotKeyText();
  // Sets a combination (virtual key, modifier bits) and shows its text, as the settings
  // dialog does with the stored hot keys.
  void SetHotKey(WORD key, WORD modifiers);
  // A key down with the modifiers held at that moment; systemKey for WM_SYSKEYDOWN.
  void CaptureKey(UINT vk, WORD heldModifiers, bool systemKey);
  WORD GetHotKey() const { return m_key; }
  WORD GetModifiers() const { return m_modifiers; }
  // The key names used for the text (the layout's by default).
  void SetKeyNameFunc(KeyNameFunc name) { m_keyName = name ? std::move(name) : LayoutKeyName; }

 private:
  void ShowCombination();
  LRESULT OnSwallow(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
  LRESULT OnCaptureDlgCode(UINT, WPARAM, LPARAM, BOOL&) {
    return DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
  }
  LRESULT OnCaptureKey(UINT, WPARAM wParam, LPARAM, BOOL&);

  WORD m_key = 0;
  WORD m_modifiers = 0;
  KeyNameFunc m_keyName = LayoutKeyName;
};
