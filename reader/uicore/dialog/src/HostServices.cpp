#include "dialog/HostServices.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "bk/BkWnd.h"
#include "kit/Handles.h"
#include "winlayer/ComObject.h"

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

// The core's drop target: a real OLE drop target that hands the drag to its container in
// client coordinates of the registered window.
class CHostDropTarget : public wl::CComRoot, public IDropTarget, public IBkDropTarget {
 public:
  WL_BEGIN_COM_MAP(CHostDropTarget)
  WL_COM_INTERFACE(IDropTarget)
  WL_END_COM_MAP()

  explicit CHostDropTarget(IBkDropContainer* container) : m_container(container) {
    m_oleStarted = SUCCEEDED(::OleInitialize(nullptr));
  }
  ~CHostDropTarget() {
    if (m_oleStarted) ::OleUninitialize();
  }

  // IBkDropTarget
  BOOL Register(HWND window) override {
    m_window = window;
    return SUCCEEDED(::RegisterDragDrop(window, this));
  }
  void Arm(int x, int y) override {
    m_armed = true;
    m_point = POINT{x, y};
  }
  void Disarm() override { m_armed = false; }
  void GetDropPoint(POINT* out) override {
    if (out) *out = m_point;
  }
  BkDragRecord* GetDragRecord() override { return &m_record; }

  // IDropTarget: the container answers in its own terms; screen points go to it unchanged
  // (the host converts them).
  STDMETHOD(DragEnter)(IDataObject*, DWORD, POINTL pt, DWORD* effect) override {
    return DragOver(0, pt, effect);
  }
  STDMETHOD(DragOver)(DWORD, POINTL pt, DWORD* effect) override {
    Remember(pt);
    int e = 0;
    if (m_container) m_container->DragOver(pt.x, pt.y, &e);
    if (effect) *effect = e ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  STDMETHOD(DragLeave)() override {
    if (m_container) m_container->DragLeave();
    return S_OK;
  }
  STDMETHOD(Drop)(IDataObject*, DWORD keys, POINTL pt, DWORD* effect) override {
    Remember(pt);
    int e = 0;
    if (m_container) m_container->Drop(keys, pt.x, pt.y, &e);
    if (effect) *effect = e ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }

 private:
  void Remember(POINTL pt) {
    POINT p{pt.x, pt.y};
    if (m_window) ::ScreenToClient(m_window, &p);
    m_point = p;
  }
  IBkDropContainer* m_container;
  HWND m_window = nullptr;
  bool m_oleStarted = false;
  bool m_armed = false;
  POINT m_point{};
  BkDragRecord m_record{};
};

class CCoreHostServices : public IBkHostServices {
 public:
  std::wstring GetThemeDirectory() override { return m_themeDirectory; }
  IBkTaborder* NewTaborder(IBkWnd* owner) override { return new CHostTaborder(owner); }
  IBkDropTarget* NewDropTarget(IBkDropContainer* container) override {
    wl::CComInstance<CHostDropTarget>* made = nullptr;
    if (FAILED(wl::CComInstance<CHostDropTarget>::CreateInstance(&made, container))) return nullptr;
    return made;
  }
  void ReleaseDropTarget(IBkDropTarget* target) override {
    if (IDropTarget* com = dynamic_cast<IDropTarget*>(target)) com->Release();
  }
  std::wstring m_themeDirectory;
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

void SetBkThemeDirectory(const std::wstring& directory) {
  CoreServices().m_themeDirectory = directory;
}

std::wstring GetThemeDirectory() { return BkHostServices().GetThemeDirectory(); }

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
