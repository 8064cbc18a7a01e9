/*
 * Returns the notifications Windows sends to a parent window to the child control they concern,
 * and gives such returned messages a default answer. ReflectNotifications works out the child and
 * sends it the message under the number Reflected gives. On the child's side IsReflectedMessage
 * recognises that number, and DefaultReflectionHandler subtracts kReflectBase again before asking
 * the system. Both sides go by the same message list, so a message added there is both sent and
 * recognised.
 */
#include "winlayer/MessageMap.h"

namespace wl {
namespace {

bool IsReflectable(UINT message) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return true;
    default:
      return false;
  }
}

// The child window a notification comes from, or null.
HWND SourceChild(HWND parent, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_COMMAND:
      return reinterpret_cast<HWND>(lParam);  // null for menus and accelerators
    case WM_NOTIFY:
      return lParam ? reinterpret_cast<LPNMHDR>(lParam)->hwndFrom : nullptr;
    case WM_PARENTNOTIFY: {
      WORD event = LOWORD(wParam);
      if (event == WM_CREATE || event == WM_DESTROY) return reinterpret_cast<HWND>(lParam);
      // Mouse events carry the point in the parent's client coordinates.
      POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      // The call answers with the parent itself when the point hits no child, hence the comparison
      // below.
      HWND child = ::ChildWindowFromPointEx(parent, pt, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
      return child == parent ? nullptr : child;
    }
    case WM_DRAWITEM:
      // wParam is the control id and is 0 when a menu sent the message; hwndItem then holds a menu
      // handle, which must not be used as a window.
      return wParam && lParam ? reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem : nullptr;
    case WM_MEASUREITEM:
      // This structure has no window handle, so the control is looked up by its id.
      return wParam && lParam
                 ? ::GetDlgItem(parent, reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)->CtlID)
                 : nullptr;
    case WM_COMPAREITEM:
      return wParam && lParam ? reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)->hwndItem
                              : nullptr;
    case WM_DELETEITEM:
      return wParam && lParam ? reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)->hwndItem
                              : nullptr;
    default:  // WM_VKEYTOITEM, WM_CHARTOITEM, WM_HSCROLL, WM_VSCROLL, WM_CTLCOLOR*
      return reinterpret_cast<HWND>(lParam);
  }
}

}  // namespace

bool IsReflectedMessage(UINT message) {
  // The lower bound is tested first because the numbers are unsigned: a smaller message would wrap
  // around in the subtraction.
  return message >= kReflectBase && IsReflectable(message - kReflectBase);
}

LRESULT ReflectNotifications(HWND parent, UINT uMsg, WPARAM wParam, LPARAM lParam,
                             BOOL& handled) {
  HWND child = IsReflectable(uMsg) ? SourceChild(parent, uMsg, wParam, lParam) : nullptr;
  if (!child || child == parent || !::IsWindow(child)) {
    handled = FALSE;
    return 0;
  }
  // The child's answer becomes the parent's, for instance the brush for WM_CTLCOLOREDIT. On this
  // path handled keeps the value the caller gave it.
  return ::SendMessageW(child, Reflected(uMsg), wParam, lParam);
}

BOOL DefaultReflectionHandler(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                              LRESULT& lResult) {
  if (!IsReflectedMessage(uMsg)) return FALSE;
  lResult = ::DefWindowProcW(hWnd, uMsg - kReflectBase, wParam, lParam);
  return TRUE;
}

}  // namespace wl
