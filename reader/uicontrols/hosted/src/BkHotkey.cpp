/*
 * Wraps the system's hot key control. GetWindowClass builds on the common control class, OnCreated
 * makes the window and keeps its handle in m_real, and OnKillFocus reports the combination through
 * Notify.
 */
#include "ctl/BkHotkey.h"

#include <commctrl.h>

#include "bk/BkPools.h"

CBkHotkey::~CBkHotkey() {
  if (IsWindow()) Destroy();
  m_real = nullptr;
}

wl::CWindowClass& CBkHotkey::GetWindowClass() {
  // The common controls register the class on request.
  static bool ready = [] {
    // This has to run before a window is created, since the superclass needs HOTKEY_CLASSW
    // registered.
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_HOTKEY_CLASS};
    return ::InitCommonControlsEx(&init) != FALSE;
  }();
  (void)ready;
  static wl::CWindowClass cls(nullptr, wl::CWindowClass::Superclass{HOTKEY_CLASSW});
  return cls;
}

void CBkHotkey::OnCreated(HWND host) {
  if (IsWindow()) Destroy();
  m_real = nullptr;
  // Fixed styles under the given window; no tab-order entry of its own.
  SetHostHwnd(host);
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | ES_AUTOHSCROLL;
  if (!Create(host, &m_rect, L"", style, 0, static_cast<UINT_PTR>(m_id))) return;
  m_real = m_hWnd;
  ::SendMessageW(m_hWnd, WM_SETFONT,
                 reinterpret_cast<WPARAM>(BkFontPool::Instance().GetDefaultFont()), FALSE);
  SyncShown();
}

LRESULT CBkHotkey::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& handled) {
  // The low byte is the virtual key and the next byte the modifier flags: Ctrl+K gives 0x024B. It
  // is sent at each focus loss, changed or not.
  Notify(BKN_HOTKEY_CHANGE, static_cast<intptr_t>(::SendMessageW(m_hWnd, HKM_GETHOTKEY, 0, 0)));
  handled = FALSE;
  return 0;
}
