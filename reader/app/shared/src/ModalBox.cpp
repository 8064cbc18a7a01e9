/*
 * Finds the box that keeps a disabled window waiting and brings it forward. ModalBoxOf tries the
 * owner's last active popup first and then searches the windows of the owner's thread;
 * BringModalBoxForward raises what it finds.
 */
#include "app/ModalBox.h"

namespace {

bool IsShownBox(HWND window, HWND owner) {
  return window && window != owner && ::IsWindowVisible(window) && ::IsWindowEnabled(window) &&
         ::GetWindow(window, GW_OWNER) == owner;
}

struct BoxSearch {
  HWND owner;
  HWND found;
};

// Only dialogs count: the reader's tips, arrows and menus are owned windows too.
BOOL CALLBACK FindBox(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<BoxSearch*>(data);
  if (!IsShownBox(window, search->owner)) return TRUE;
  wchar_t name[32] = {};
  ::GetClassNameW(window, name, 32);
  // "#32770" is the system's own dialog class, used by message boxes; TRUE goes on to the next
  // window.
  if (wcscmp(name, L"BkDialog") != 0 && wcscmp(name, L"#32770") != 0) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

HWND ModalBoxOf(HWND owner) {
  if (!owner || !::IsWindow(owner) || ::IsWindowEnabled(owner)) return nullptr;
  // With no popup this answers the owner itself, which IsShownBox rejects.
  HWND last = ::GetLastActivePopup(owner);
  if (IsShownBox(last, owner)) return last;
  // The thread's windows come top first.
  BoxSearch search{owner, nullptr};
  ::EnumThreadWindows(::GetWindowThreadProcessId(owner, nullptr), &FindBox,
                      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool BringModalBoxForward(HWND owner) {
  HWND box = ModalBoxOf(owner);
  if (!box) return false;
  ::BringWindowToTop(box);
  // Windows may refuse the foreground change; going topmost and back still lifts the box above
  // ordinary windows without leaving it topmost.
  if (!::SetForegroundWindow(box)) {
    ::SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetWindowPos(box, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  ::SetActiveWindow(box);
  return true;
}
