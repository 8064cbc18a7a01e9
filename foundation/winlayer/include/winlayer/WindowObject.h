#pragma once
// A C++ object per window. The object is bound to its window before the window's first
// message (WM_GETMINMAXINFO, WM_NCCREATE arrive inside CreateWindowEx): Create leaves a
// per-thread "object being created" record that the class's start procedure takes up. No
// executable thunks: the window's procedure is one of a few fixed procedures of the layer,
// which find the object in a table keyed by window handle.
//
// Messages go to ProcessWindowMessage (map id 0); what it leaves goes to the previous window
// procedure (the original class's for a superclass, the one replaced by SubclassWindow) or to
// DefWindowProcW. Reflected messages (see MessageMap.h) that the map leaves are answered with
// DefWindowProcW of the message they reflect. An exception thrown by a handler is caught,
// logged and the message answered as if unhandled.
//
// At WM_NCDESTROY the window is unbound and m_hWnd cleared; OnFinalMessage runs once the
// outermost message of that window has returned, so an object may delete itself there even
// when DestroyWindow was called from one of its own handlers.
#include <windows.h>

#include "winlayer/MessageMap.h"
#include "winlayer/WindowClass.h"
#include "winlayer/WindowRef.h"

namespace wl {

namespace detail {
struct WindowBinding;
class BindingTable;
}  // namespace detail

class CWindowObject : public CWindowRef, public CMsgMap {
 public:
  CWindowObject() = default;
  // An object that is destroyed while its window lives is unbound from it first (the window
  // keeps running on its previous procedure).
  virtual ~CWindowObject();

  CWindowObject(const CWindowObject&) = delete;
  CWindowObject& operator=(const CWindowObject&) = delete;

  // The procedure the layer installed for this window (null while unbound).
  WNDPROC GetWindowProc() const;
  // Runs after the window's last message; the handle is already null.
  virtual void OnFinalMessage(HWND hWnd);
  // The window class of Create. The default is a class of our own with a generated name,
  // CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, the arrow cursor and the window-colour brush;
  // WL_WINDOW_CLASS / WL_SUPERCLASS in a derived class give it another.
  virtual CWindowClass& GetWindowClass();

  // Creates the window of GetWindowClass() bound to this object. parent may be HWND_MESSAGE
  // (a message-only window). A null rect is an empty rectangle at (0, 0). idOrMenu is the
  // child id for WS_CHILD windows, else a menu handle. Null when the object already has a
  // window or creation fails.
  HWND Create(HWND parent, const RECT* rect = nullptr, const wchar_t* title = nullptr,
              DWORD style = 0, DWORD exStyle = 0, UINT_PTR idOrMenu = 0,
              void* createParam = nullptr);

  // Binds an existing window of this thread to this object (map id 0); the window's current
  // procedure becomes the previous one.
  BOOL SubclassWindow(HWND hWnd);
  // Gives the window back to its previous procedure; returns the window (null when unbound).
  // When another procedure was installed over ours since, ours stays in the chain but only
  // passes messages on.
  HWND UnsubclassWindow();

  // The previous window procedure (what an unhandled message gets).
  LRESULT CallDefault(UINT uMsg, WPARAM wParam, LPARAM lParam);
  // The same for the message being handled now.
  LRESULT CallDefault();
  // The message being dispatched to this object now (null outside a dispatch).
  const MSG* GetCurrentMessage() const { return m_currentMsg; }

 private:
  friend class detail::BindingTable;
  detail::WindowBinding* m_binding = nullptr;
  const MSG* m_currentMsg = nullptr;
};

}  // namespace wl

// The window class of a derived window object: a class of our own. name may be nullptr
// (generated); background a brush or (HBRUSH)(COLOR_xxx + 1); cursor a system cursor id.
#define WL_WINDOW_CLASS(name, classStyle, background, cursor)                             \
  ::wl::CWindowClass& GetWindowClass() override {                                         \
    static ::wl::CWindowClass wlWindowClass_(name, classStyle, background, cursor);       \
    return wlWindowClass_;                                                                \
  }

// The window class of a derived window object: a superclass of an existing class.
#define WL_SUPERCLASS(name, originalClass)                                                 \
  ::wl::CWindowClass& GetWindowClass() override {                                         \
    static ::wl::CWindowClass wlWindowClass_(name,                                        \
                                             ::wl::CWindowClass::Superclass{originalClass}); \
    return wlWindowClass_;                                                                \
  }
