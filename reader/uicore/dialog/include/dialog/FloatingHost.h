#pragma once
// The core's part of the floating windows and menus: they are their own root container and
// share the dialog's way of being built from a layout file of the theme.
#include <windows.h>

#include "bk/BkPanel.h"
#include "winlayer/MessageLoop.h"

class CBkTransRealLayer;

// What the core needs of a floating window to build it.
class IBkFloatingHost {
 public:
  // The window's own root container.
  virtual CBkPanel* FloatingRoot() = 0;
  // Its native window (null before creation).
  virtual HWND FloatingHwnd() = 0;
  // Detaches hover and focus bookkeeping, frees the tab order, destroys the native window.
  virtual void DestroyFloating() = 0;
  // The window's tab order, made when it has none (the window owns it).
  virtual IBkTaborder* FloatingTaborder() = 0;
  virtual wl::IMsgFilter* FloatingFilter() = 0;
  virtual COLORREF FloatingFocusColor() = 0;
  // The window its native window will be owned by (its host stays unset until that exists).
  virtual void SetFloatingParent(HWND parent) = 0;
  // Called once the layout is loaded.
  virtual void OnLayoutCreated() = 0;

 protected:
  ~IBkFloatingHost() = default;
};

// Builds the floating window from "<theme directory>\<file>" with the parent as host until
// its own window exists: previous window destroyed, tab order made when there is none, layout
// loaded, focus colour, message filter, moved to the loaded size, visual styles off, the
// creation hook. Answers the window's handle (the current one, maybe null, on failure).
// No drop target.
HWND CreateFloatingFromXml(IBkFloatingHost* window, const wchar_t* file, HWND parent);

// EnableWindow on the window and, with layer-trans and a live companion, on the companion.
void EnableFloatingWindow(BOOL enable, HWND window, int layerTrans, CBkTransRealLayer* layer);
