#pragma once
// "hotkey": the native hot-key control (msctls_hotkey32). Its owner hears the combination when
// the field loses the focus.
#include <windows.h>

#include "ctl/BkRealCtrl.h"
#include "winlayer/MessageMap.h"
#include "winlayer/WindowObject.h"

constexpr uint32_t BKN_HOTKEY_CHANGE = 0x10000601;

class CBkHotkey : public wl::CWindowObject, public CBkRealCtrl {
 public:
  CBkHotkey() = default;
  ~CBkHotkey() override;

  wl::CWindowClass& GetWindowClass() override;

  WL_BEGIN_MSG_MAP(CBkHotkey)
  WL_MESSAGE_HANDLER(WM_KILLFOCUS, OnKillFocus)
  WL_END_MSG_MAP()

  BOOL IsClass(const char* tag) override { return IsAttributeName("hotkey", tag); }
  const char* GetClass() override { return "hotkey"; }
  void OnCreated(HWND host) override;

 private:
  LRESULT OnKillFocus(UINT, WPARAM, LPARAM, BOOL& handled);
};
