// What the other parts of the reading view ask of its context menus: BookViewMenus answers it.
// UI thread only.
#pragma once

class IContextMenuState {
 public:
  // One of the view's menus is up.
  virtual bool IsShowing() = 0;
  // The page's menu goes (the full-screen bar comes over it).
  virtual void CloseRightClickMenu() = 0;

 protected:
  ~IContextMenuState() = default;
};
