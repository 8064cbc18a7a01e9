#include "dialog/HostServices.h"

#include <windows.h>
#include <commctrl.h>

#include "bk/BkWnd.h"
#include "kit/Handles.h"
#include "ctl/BkTaborder.h"
#include "ctl/DropTarget.h"
#include "ctl/ThemeResources.h"
#include "winlayer/ComRef.h"

namespace {

class CCoreHostServices : public IBkHostServices {
 public:
  std::wstring GetThemeDirectory() override { return ::GetThemeDirectory(); }
  IBkTaborder* NewTaborder(IBkWnd*) override { return new CBkTaborder(); }
  IBkDropTarget* NewDropTarget(IBkDropContainer* container) override {
    wl::CComRef<CIDropTarget> made;
    if (FAILED(CIDropTarget::Create(container, made))) return nullptr;
    return made.Detach();
  }
  void ReleaseDropTarget(IBkDropTarget* target) override {
    // The reference NewDropTarget handed out goes with the holder.
    wl::CComRef<IDropTarget> made;
    made.Attach(dynamic_cast<IDropTarget*>(target));
  }
};

CCoreHostServices& CoreServices() {
  static CCoreHostServices services;
  return services;
}

IBkHostServices* g_services = nullptr;
BkLayeredUpdater g_updater = nullptr;

}  // namespace

void SetBkHostServices(IBkHostServices* services) { g_services = services; }

IBkHostServices& BkHostServices() { return g_services ? *g_services : CoreServices(); }

std::vector<HWND>& GetModalDialogStack() {
  static std::vector<HWND> stack;
  return stack;
}

wl::CCritSec& GetLayeredPaintLock() {
  static wl::CCritSec lock;
  return lock;
}

BkLayeredUpdater SetLayeredUpdater(BkLayeredUpdater updater) {
  BkLayeredUpdater old = g_updater;
  g_updater = updater;
  return old;
}

BkLayeredUpdater GetLayeredUpdater() {
  return g_updater ? g_updater : reinterpret_cast<BkLayeredUpdater>(&::UpdateLayeredWindow);
}

HWND CreateToolTipWindow(HWND* holder, HWND owner) {
  // Made a popup from the start: a window made without WS_POPUP is an overlapped one with a
  // caption until the tip control changes its style, and Wine's X11 driver leaves a captioned
  // window, and every window owning it, to a window manager, so that each hide of the owner
  // waits 2 s where there is none. The tip places and sizes itself at each show.
  HWND tip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0, owner,
                               nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (holder) *holder = tip;
  return tip;
}

void SwitchOffVisualStyles(HWND window) {
  // Only when the visual-styles library is already there: loading it for this would change
  // how every other window of the process looks.
  HMODULE themes = ::GetModuleHandleW(L"uxtheme.dll");
  if (!themes || !window) return;
  typedef HRESULT(WINAPI * SetThemeFn)(HWND, LPCWSTR, LPCWSTR);
  SetThemeFn set = reinterpret_cast<SetThemeFn>(
      reinterpret_cast<void*>(::GetProcAddress(themes, "SetWindowTheme")));
  if (set) set(window, L"", L"");
}
