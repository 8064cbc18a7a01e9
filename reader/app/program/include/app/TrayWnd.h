// The reader's hidden tray window: it owns the notification-area icon and its menu, and is the
// running instance's mailbox for a second start (WM_COPYDATA, MessageShowMainWindow). Found
// by its title "FolianVespTray". UI thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "app/SingleInstance.h"
#include "bk/BkTypes.h"
#include "winlayer/MessageMap.h"
#include "winlayer/WindowObject.h"

class CBkDialog;
class CBkMenu;

class CTrayWnd : public wl::CWindowObject, public INotify {
 public:
  static constexpr int kIconId = 107;         // the program's icon group
  static constexpr int kTrayMenuId = 3600;    // the menu "menu_tray.xml" gives
  static constexpr int kShowCommand = 3601;
  static constexpr int kExitCommand = 3602;
  static constexpr UINT kMenuCommandCode = 0x10000c01;
  // A handed-over text longer than this (in characters, NUL included) is refused.
  static constexpr DWORD kMaxHandOverChars = 32768;
  static const wchar_t kTipText[];  // "福莲阅读器轻享版"

  // Where the menu reads the cursor (GetCursorPos by default; tests give their own).
  using CursorSource = POINT (*)();

  CTrayWnd();
  ~CTrayWnd() override;

  WL_WINDOW_CLASS(L"FolianVespTrayWnd", 0, nullptr, nullptr)

  // The hidden tray window: no parent, WS_POPUP only; its WM_CREATE adds the icon.
  HWND CreateTray(const wchar_t* title);

  // From this call on a second start's hand-over is accepted. `exit` runs the main window's
  // exit sequence (which itself ends the loop when it may); null main: back to no main window.
  void SetMainWindow(CBkDialog* main, std::function<void()> exit);
  CBkDialog* GetMainWindow() const { return m_main; }
  void SetCursorSource(CursorSource source) { m_cursor = source; }
  CBkMenu* GetTrayMenu() const { return m_menu.get(); }
  // Teardown: the menu and its window.
  void DeleteTrayMenu();

  void ShowMainWindow();
  void OnTrayIcon(UINT mouseMessage);
  // 1 in every case (a refused text still lets the second start ask for the window).
  LRESULT OnCopyData(const COPYDATASTRUCT* data);
  void AddTrayIcon();
  void RemoveTrayIcon();

  int OnNotify(const BkNotifyRecord* record) override;

  WL_BEGIN_MSG_MAP(CTrayWnd)
    WL_MESSAGE_HANDLER(WM_CREATE, OnCreateMessage)
    WL_MESSAGE_HANDLER(WM_DESTROY, OnDestroyMessage)
    WL_MESSAGE_HANDLER(WM_COPYDATA, OnCopyDataMessage)
    WL_MESSAGE_HANDLER(WM_COMMAND, OnCommandMessage)
    WL_MESSAGE_HANDLER(MessageShowMainWindow, OnShowMainMessage)
    WL_MESSAGE_HANDLER(MessageTrayIcon, OnTrayIconMessage)
    WL_MESSAGE_HANDLER(MessageHideMainWindow, OnHideMainMessage)
  WL_END_MSG_MAP()

 private:
  LRESULT OnCreateMessage(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnDestroyMessage(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnCopyDataMessage(UINT, WPARAM, LPARAM lParam, BOOL& handled);
  LRESULT OnCommandMessage(UINT, WPARAM wParam, LPARAM, BOOL& handled);
  LRESULT OnShowMainMessage(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnTrayIconMessage(UINT, WPARAM, LPARAM lParam, BOOL& handled);
  LRESULT OnHideMainMessage(UINT, WPARAM, LPARAM, BOOL& handled);

  HWND MainHwnd() const;

  CBkDialog* m_main = nullptr;
  std::function<void()> m_exit;
  std::unique_ptr<CBkMenu> m_menu;
  HICON m_icon = nullptr;  // a shared resource icon: the system frees it with the module
  CursorSource m_cursor = nullptr;
};
