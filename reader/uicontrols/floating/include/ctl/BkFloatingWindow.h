#pragma once
// A borderless popup host window (CBkHostWindow) hosting a tree of windowless controls: the
// base of menus, drop-downs and the reader's floating windows. Its own part: the popup it makes
// (no activation, its style trimmed), showing and hiding, hiding on focus loss when asked,
// building from an element or a layout file, and the system commands it swallows.
#include <windows.h>

#include "dialog/BkHostWindow.h"
#include "dialog/FloatingHost.h"

namespace Glint {
class IXmlElement;
}

class CBkFloatingWindow : public CBkHostWindow, public IBkFloatingHost {
 public:
  CBkFloatingWindow();
  ~CBkFloatingWindow() override;

  WL_WINDOW_CLASS(L"BkFloatingWindow", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                  reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), IDC_ARROW)

  BOOL IsClass(const char* tag) override { return IsAttributeName("floating", tag); }
  const char* GetClass() override { return "floating"; }
  int Move(WINDOWPOS* pos) override;
  void OnCreated(HWND host) override;
  void OnFinalMessage(HWND hWnd) override;

  virtual int Show(bool show);
  virtual void OnLayoutCreated() override {}
  virtual void OnFloatingFinalMessage() {}
  virtual int OnShow(bool) { return 0; }

  // Builds the window from an element (sub-menus) or from a layout file of the theme; the
  // window handle, null when no native window was made.
  HWND CreateFromElement(Glint::IXmlElement* element, HWND parent);
  HWND CreateFromXml(const wchar_t* file, HWND parent);
  int Hide();
  void Close();
  // EnableWindow on the window's native window and, with "layer-trans", on its live layered
  // companion too: the native controls there must not take input while the window may not.
  static void EnableWindow(BOOL enable, CBkFloatingWindow* window);
  void Dismiss();
  void Destroy();
  void OnKillFocusMessage();

  // IBkFloatingHost.
  CBkPanel* FloatingRoot() override { return this; }
  HWND FloatingHwnd() override { return m_hWnd; }
  void DestroyFloating() override { Destroy(); }
  IBkTaborder* FloatingTaborder() override { return EnsureTaborder(); }
  wl::IMsgFilter* FloatingFilter() override { return this; }
  COLORREF FloatingFocusColor() override { return m_focusColor; }
  void SetFloatingParent(HWND parent) override { m_parent = parent; }

  void SetHideOnFocusLoss(bool hide) { m_hideOnFocusLoss = hide; }
  // A menu or drop-down: while its window shows, the tool tips of the thread's other windows
  // are hidden and do not show (NotePopupShown), whichever way it is shown or hidden.
  void SetOverToolTips(bool over) { m_overToolTips = over; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
  // What both creations do once the tree is loaded.
  HWND FinishCreation(bool loaded);

  bool m_hideOnFocusLoss = false;
  bool m_overToolTips = false;
};
