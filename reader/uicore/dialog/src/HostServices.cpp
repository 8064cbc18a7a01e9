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

namespace {

struct OpenPopup {
  HWND window;
  HWND ownTip;
};

// The menus and drop-downs seen shown and not seen hidden since (UI thread).
std::vector<OpenPopup>& OpenPopups() {
  static std::vector<OpenPopup> open;
  return open;
}

struct TipSweep {
  bool active;
  const std::vector<OpenPopup>* keep;
};

BOOL CALLBACK SweepTip(HWND window, LPARAM data) {
  const TipSweep& sweep = *reinterpret_cast<const TipSweep*>(data);
  wchar_t name[32] = {};
  if (!::GetClassNameW(window, name, 32) || _wcsicmp(name, TOOLTIPS_CLASSW) != 0) return TRUE;
  for (const OpenPopup& p : *sweep.keep)
    if (p.ownTip == window) return TRUE;
  if (!sweep.active) {
    ::SendMessageW(window, TTM_POP, 0, 0);
    // A tip asked for just before (the wait after the pointer's last move) must not come when
    // that wait ends: the pointer is told to have left every tool, and no move is relayed again
    // while the popup shows (ToolTipsGiveWay).
    MSG away{::GetWindow(window, GW_OWNER), WM_MOUSEMOVE, 0, MAKELPARAM(-30000, -30000), 0, {-30000, -30000}};
    ::SendMessageW(window, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&away));
  }
  ::SendMessageW(window, TTM_ACTIVATE, sweep.active ? TRUE : FALSE, 0);
  return TRUE;
}

// Drops what is gone or hidden (and `popup` itself), then sets the thread's other tips.
void SweepTips(HWND popup, HWND ownTip, bool shown) {
  std::vector<OpenPopup>& open = OpenPopups();
  for (size_t i = open.size(); i-- > 0;) {
    const HWND w = open[i].window;
    if (w == popup || !::IsWindow(w) || !::IsWindowVisible(w)) open.erase(open.begin() + static_cast<long>(i));
  }
  if (shown && popup && ::IsWindowVisible(popup)) open.push_back(OpenPopup{popup, ownTip});
  TipSweep sweep{open.empty(), &open};
  ::EnumThreadWindows(::GetCurrentThreadId(), &SweepTip, reinterpret_cast<LPARAM>(&sweep));
}

}  // namespace

void NotePopupShown(HWND popup, HWND ownTip, bool shown) {
  if (popup) SweepTips(popup, ownTip, shown);
}

bool ToolTipsGiveWay(HWND host) {
  for (const OpenPopup& p : OpenPopups())
    if (p.window != host && ::IsWindow(p.window) && ::IsWindowVisible(p.window)) return true;
  return false;
}

void ForgetPopup(HWND popup) {
  for (const OpenPopup& p : OpenPopups()) {
    if (p.window == popup) {
      SweepTips(popup, nullptr, false);
      return;
    }
  }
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
