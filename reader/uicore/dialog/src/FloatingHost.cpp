/*
 * Builds a floating window's control tree from a theme file, then sizes and shows it, and enables
 * or disables such a window together with its layered companion.
 */
#include "dialog/FloatingHost.h"

#include <string>

#include "dialog/BkTransRealLayer.h"
#include "dialog/HostServices.h"
#include "glint/TinyXml.h"
#include "kit/Guard.h"
#include "winlayer/UiModule.h"

HWND CreateFloatingFromXml(IBkFloatingHost* window, const wchar_t* file, HWND parent) {
  if (!window) return nullptr;
  HWND result = nullptr;
  kit::GuardedRun([&] {
    // What an earlier call built goes first, so one window can be loaded repeatedly.
    window->DestroyFloating();
    CBkPanel* root = window->FloatingRoot();
    if (!root) return;
    window->SetFloatingParent(parent);
    // The window's own handle becomes the host when it exists; until then no request may
    // reach the parent.
    root->SetHostHwnd(nullptr);
    window->FloatingTaborder();
    Glint::TinyXml xml;
    std::wstring path = BkHostServices().GetThemeDirectory() + L"\\" + (file ? file : L"");
    bool loaded = file && xml.LoadFile(path) && xml.RootElement()->Name() &&
                  root->Load(xml.RootElement()) != 0;
    // Read before the check: after a failed load the caller still gets the handle as it stands,
    // null or not.
    result = window->FloatingHwnd();
    if (!loaded) return;
    if (IBkTaborder* order = root->GetTaborderObject())
      order->SetFocusColor(window->FloatingFocusColor());
    if (wl::CMsgLoop* loop = wl::UiModule().GetMessageLoop())
      if (wl::IMsgFilter* filter = window->FloatingFilter()) loop->AddMessageFilter(filter);
    RECT r{};
    root->GetRect(&r);
    // Only the size counts: a root from 10 to 410 gives a width of 400.
    WINDOWPOS wp{nullptr, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_SHOWWINDOW};
    root->Move(&wp);
    SwitchOffVisualStyles(window->FloatingHwnd());
    window->OnLayoutCreated();
    // Read again, as the steps since then may have changed the handle.
    result = window->FloatingHwnd();
  });
  return result;
}

void EnableFloatingWindow(BOOL enable, HWND window, int layerTrans, CBkTransRealLayer* layer) {
  if (!window || !::IsWindow(window)) return;
  ::EnableWindow(window, enable);
  // The companion is a window of its own, so disabling the host alone would leave its native
  // children usable.
  if (layerTrans && layer && layer->m_hWnd && ::IsWindow(layer->m_hWnd))
    ::EnableWindow(layer->m_hWnd, enable);
}
