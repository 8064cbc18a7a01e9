#pragma once
// Internal: which window object each window of this module is bound to.
#include <windows.h>

#include "winlayer/WindowObject.h"

namespace wl {
namespace detail {

// How many layer procedures may be stacked on one window (a superclass object plus objects
// subclassing the same window); each level has its own fixed procedure.
constexpr int kBindingLevels = 8;

struct WindowBinding {
  CWindowObject* object = nullptr;  // null once the object let go of the window
  HWND hwnd = nullptr;
  WNDPROC prevProc = nullptr;
  int level = 0;
  int depth = 0;           // messages of this window being dispatched right now
  bool destroyed = false;  // WM_NCDESTROY has been dispatched
};

class BindingTable {
 public:
  static LRESULT CALLBACK StartWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT Dispatch(int level, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static WNDPROC LevelProc(int level);
  static bool IsLevelProc(WNDPROC proc);

  static HWND Create(CWindowObject* object, HWND parent, const RECT* rect, const wchar_t* title,
                     DWORD style, DWORD exStyle, UINT_PTR idOrMenu, void* createParam);
  static BOOL Subclass(CWindowObject* object, HWND hwnd);
  static HWND Release(CWindowObject* object);
};

}  // namespace detail
}  // namespace wl
