#pragma once
// The layered companion of a host window ("translayer"): a per-pixel-alpha host cannot carry
// native child controls, so they live in this colour-keyed layered popup that follows it.
#include <windows.h>

#include "bk/BkWnd.h"
#include "kit/Gdi.h"
#include "winlayer/MessageLoop.h"
#include "winlayer/MessageMap.h"
#include "winlayer/WindowObject.h"

class CBkTransRealLayer : public wl::CWindowObject, public wl::IMsgFilter, public CBkWnd {
 public:
  CBkTransRealLayer(COLORREF colorKey = 0xFFFFFF, int activatable = 0);
  ~CBkTransRealLayer() override;

  WL_WINDOW_CLASS(L"BkTransRealLayer", 0, nullptr, IDC_ARROW)

  BOOL IsClass(const char* tag) override { return IsAttributeName("translayer", tag); }
  const char* GetClass() override { return "translayer"; }

  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                            DWORD dwMsgMapID = 0) override;
  // Creates the companion once, owned by `owner`; the existing window when already made.
  HWND Create(HWND owner);
  // Tab, Enter and Esc of a native child that does not want them go to the owner window.
  BOOL PreTranslateMessage(MSG* msg) override;
  HWND GetRealHwnd() override { return m_hWnd; }
  // Draws the shown child windows into `picture`, the owner's layered picture (a 32-bit DIB
  // selected into a DC, owner client coordinates), opaque: a window whose picture comes from
  // UpdateLayeredWindow shows nothing else, so the owner carries the controls' pictures.
  void PrintChildrenInto(HDC picture) const;

  HWND GetOwnerWindow() const { return m_owner; }
  COLORREF GetColorKey() const { return m_colorKey; }
  HBRUSH GetBrush() const { return m_brush.Get(); }
  int IsActivatable() const { return m_activatable; }

 private:
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

  HWND m_owner = nullptr;
  COLORREF m_colorKey;
  kit::CBrush m_brush;
  int m_activatable;
  wl::CMsgLoop* m_filterLoop = nullptr;
};

// Redirects Tab, Enter and Esc (key down) and Enter (key up) of a child window of `host` that
// answers WM_GETDLGCODE with 0 to `host`; what the dialog and companion filters share.
void RedirectDialogKeys(HWND host, HWND filterOwner, MSG* msg);
