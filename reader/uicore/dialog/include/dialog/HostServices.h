#pragma once
// What the host windows ask of the control layer and of the process: the theme folder, a new
// tab order and drop target for each window built from a layout, the modal stack, the lock
// held while a host paints, and the call that pushes a layered window's picture. The control
// layer installs its own services at start; until then the core's own serve (the layer's tab
// order and OLE drop target).
#include <ole2.h>
#include <windows.h>

#include <string>
#include <vector>

#include "bk/IBkWnd.h"
#include "bk/Services.h"
#include "winlayer/CritSec.h"

// Showing and hiding a host window (and its layered companion) without moving or activating it.
constexpr UINT kShowFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW;
constexpr UINT kHideFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW;

// The mouse messages a host window hands its tool-tip window before handling them.
inline bool IsRelayedToToolTip(UINT msg) {
  switch (msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      return true;
    default:
      return false;
  }
}

class IBkHostServices {
 public:
  virtual ~IBkHostServices() = default;
  // The theme folder layout and effect files are looked up under (the core's own services
  // answer the skins' theme folder, SetThemeDirectory).
  virtual std::wstring GetThemeDirectory() = 0;
  // A tab order for a window (current -1, the window as owner, focus colour 0xFF0000, empty
  // lists); the caller deletes it.
  virtual IBkTaborder* NewTaborder(IBkWnd* owner) = 0;
  // A drop target for the container, holding one reference for the caller. OLE takes its own
  // references once the window is registered, so it is revoked and given back with
  // ReleaseDropTarget, never deleted.
  virtual IBkDropTarget* NewDropTarget(IBkDropContainer* container) = 0;
  virtual void ReleaseDropTarget(IBkDropTarget* target) = 0;
};

// Null puts the core's stand-ins back. The services must outlive every host window.
void SetBkHostServices(IBkHostServices* services);
IBkHostServices& BkHostServices();

// The window handles of the modal dialogs that are running, innermost last (UI thread only).
std::vector<HWND>& GetModalDialogStack();

// Held by every host window while it paints its tree (dialogs and floating windows).
wl::CCritSec& GetLayeredPaintLock();

// The call that hands a layered window its picture; replaceable so that tests see the DIB.
typedef BOOL(WINAPI* BkLayeredUpdater)(HWND window, HDC screen, POINT* position, SIZE* size,
                                       HDC source, POINT* sourcePoint, COLORREF key,
                                       BLENDFUNCTION* blend, DWORD flags);
// Null puts UpdateLayeredWindow back; answers the previous updater.
BkLayeredUpdater SetLayeredUpdater(BkLayeredUpdater updater);
BkLayeredUpdater GetLayeredUpdater();

// A "tooltips_class32" popup owned by `owner` (TTS_ALWAYSTIP | TTS_NOPREFIX, no title, empty
// until a tip shows) stored in `holder`; the window held before is not destroyed here.
HWND CreateToolTipWindow(HWND* holder, HWND owner);

// Tool tips give way to menus and drop-downs: a menu or drop-down tells each showing and hiding
// of its window (and its going); while one shows, every other tool-tip window of the thread is
// hidden and kept from showing (its own tips, `ownTip`, stay), and once none shows they all
// work again. UI thread only.
void NotePopupShown(HWND popup, HWND ownTip, bool shown);
// A host window going: when it was a shown menu or drop-down, the others' tips work again.
void ForgetPopup(HWND popup);
// True while a menu or drop-down other than `host` shows: the host relays no mouse message to
// its tips then.
bool ToolTipsGiveWay(HWND host);

// SetWindowTheme(window, "", "") when the visual-styles library is already loaded.
void SwitchOffVisualStyles(HWND window);
