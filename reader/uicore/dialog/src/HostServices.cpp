#include "dialog/HostServices.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "bk/BkWnd.h"
#include "kit/Handles.h"
#include "ctl/DropTarget.h"
#include "ctl/ThemeResources.h"
#include "winlayer/ComRef.h"

namespace {

// The core's tab order: controls with a tab-order value of at least 1, sorted by it.
class CHostTaborder : public IBkTaborder {
 public:
  explicit CHostTaborder(IBkWnd* owner) : m_owner(owner) {}
  void Add(IBkWnd* control) override {
    if (!control || control == m_owner || control->GetTabOrder() < 1) return;
    if (std::find(m_controls.begin(), m_controls.end(), control) != m_controls.end()) return;
    auto at = std::upper_bound(m_controls.begin(), m_controls.end(), control,
                               [](IBkWnd* a, IBkWnd* b) { return a->GetTabOrder() < b->GetTabOrder(); });
    m_controls.insert(at, control);
    if (control->GetAccept()) m_accept.push_back(control);
  }
  void Clear() override {
    m_controls.clear();
    m_accept.clear();
    m_current = -1;
    m_default = nullptr;
  }
  void SetCurrent(IBkWnd* control, int focus) override {
    auto it = std::find(m_controls.begin(), m_controls.end(), control);
    if (it == m_controls.end()) return;
    m_current = static_cast<int>(it - m_controls.begin());
    if (focus) control->SetFocus();
  }
  void SetCurrentByOrder(int order, int focus) override {
    for (IBkWnd* c : m_controls)
      if (c->GetTabOrder() == order) {
        SetCurrent(c, focus);
        return;
      }
  }
  IBkWnd* GetCurrent() override {
    return m_current >= 0 && m_current < static_cast<int>(m_controls.size()) ? m_controls[m_current]
                                                                              : nullptr;
  }
  void Prev() override { Step(-1); }
  void Next() override { Step(1); }
  void SetFocusColor(COLORREF color) override { m_color = color; }
  COLORREF GetFocusColor() override { return m_color; }
  IBkWnd* GetDefault() override { return m_default; }
  IBkWnd* SetDefault(IBkWnd* control) override {
    if (control && control->GetAccept())
      m_default = control;
    else
      m_default = m_accept.empty() ? nullptr : m_accept.front();
    return m_default;
  }

 private:
  void Step(int direction) {
    int n = static_cast<int>(m_controls.size());
    for (int i = 1; i <= n; ++i) {
      int at = ((m_current < 0 ? (direction > 0 ? -1 : 0) : m_current) + direction * i + n * 2) % n;
      IBkWnd* c = m_controls[at];
      if (c->IsVisibleEx(TRUE) && !c->IsDisabled()) {
        m_current = at;
        c->SetFocus();
        return;
      }
    }
  }
  IBkWnd* m_owner;
  std::vector<IBkWnd*> m_controls;
  std::vector<IBkWnd*> m_accept;
  int m_current = -1;
  IBkWnd* m_default = nullptr;
  COLORREF m_color = 0xFF0000;
};

class CCoreHostServices : public IBkHostServices {
 public:
  std::wstring GetThemeDirectory() override { return ::GetThemeDirectory(); }
  IBkTaborder* NewTaborder(IBkWnd* owner) override { return new CHostTaborder(owner); }
  IBkDropTarget* NewDropTarget(IBkDropContainer* container) override {
    wl::CComRef<CIDropTarget> made;
    if (FAILED(CIDropTarget::Create(container, made))) return nullptr;
    return made.Detach();
  }
  void ReleaseDropTarget(IBkDropTarget* target) override {
    if (IDropTarget* com = dynamic_cast<IDropTarget*>(target)) com->Release();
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
  HWND tip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner,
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
