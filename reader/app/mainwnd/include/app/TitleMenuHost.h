// What the main window's title menu bar (MainTitleMenus) asks of the window it lies in: its
// handle and controls, the window's way of building a popup menu and setting its item states,
// and whether the current document reads in full screen (the titles then do nothing). The main
// window implements it; the bar never sees the window's own class.
#pragma once

#include <windows.h>

#include <memory>

class CBkMenu;
class CBkWnd;

class ITitleMenuHost {
 public:
  // The window the bar's points are relative to.
  virtual HWND TitleBarWindow() = 0;
  // A control of the window by id (the titles kTitleFile .. kTitleHelp); null when absent.
  virtual CBkWnd* Control(int id) = 0;
  // The popup rebuilt in its slot from its layout, owned and notified by the window; null when
  // it cannot be built.
  virtual CBkMenu* BuildMenu(std::unique_ptr<CBkMenu>& slot, const wchar_t* layout) = 0;
  // The item states of a freshly built menu (by its menu id).
  virtual void SetMenuStates(int menuId, CBkMenu* menu) = 0;
  // Whether the current document reads in full screen.
  virtual bool ReadsFullScreen() = 0;

 protected:
  ~ITitleMenuHost() = default;
};
