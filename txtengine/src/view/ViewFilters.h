// The reading view's filters on the page view's windows: the document window's input filter
// (no erasing, no cursor changes, the mouse captured while the text-select tool drags) and
// the background filter of its two parents (they never erase). Each window is subclassed at
// most once, however often the view's document completes.
#pragma once

#include <windows.h>

#include <functional>

#include "winlayer/WindowObject.h"

class CViewInputFilter : public wl::CWindowObject {
 public:
  // selectMode answers whether the text-select tool is on.
  explicit CViewInputFilter(std::function<bool()> selectMode) : m_selectMode(std::move(selectMode)) {}
  ~CViewInputFilter() override;
  // Subclasses window unless it is the one already filtered.
  void Attach(HWND window);

  WL_BEGIN_MSG_MAP(CViewInputFilter)
    WL_MESSAGE_HANDLER(WM_ERASEBKGND, OnSwallow)
    WL_MESSAGE_HANDLER(WM_SETCURSOR, OnSwallow)
    WL_MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
    WL_MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
  WL_END_MSG_MAP()

 private:
  LRESULT OnSwallow(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
  LRESULT OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& handled);

  std::function<bool()> m_selectMode;
};

class CViewBackgroundFilter : public wl::CWindowObject {
 public:
  ~CViewBackgroundFilter() override;
  void Attach(HWND window);

  WL_BEGIN_MSG_MAP(CViewBackgroundFilter)
    WL_MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
  WL_END_MSG_MAP()

 private:
  LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
};
