#pragma once
// Controls that place a native child window over their rectangle and keep the two in step
// (position, visibility, enabling, focus, font) while the control still lays out, takes part
// in the tab order and notifies its owner like any windowless control.
#include <windows.h>

#include <string>

#include "bk/BkWnd.h"

// The WM_GETDLGCODE answer of hosted edits and combo boxes: all keys for Tab, Enter or Esc
// when the control asks for that key, else 0 (the host's filter then takes the key).
constexpr UINT kHostedWantAllKeys = DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_HASSETSEL |
                                    DLGC_WANTCHARS;
UINT HostedDlgCode(UINT key, int wantTab, int wantReturn, int wantEsc);
// The key a WM_GETDLGCODE is asked about: the message it carries, else its wParam.
UINT DlgCodeKey(WPARAM wParam, LPARAM lParam);

// "realctrl": a child window of any registered class, with styles from the layout.
class CBkRealCtrl : public CBkWnd {
 public:
  CBkRealCtrl() = default;
  ~CBkRealCtrl() override;

  BOOL IsClass(const char* tag) override { return IsAttributeName("realctrl", tag); }
  const char* GetClass() override { return "realctrl"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void AttachHost(HWND host, HWND* toolTipWindow) override;
  int Release() override;
  void PaintContent(HDC dc) override;
  void OnShowChanged(BOOL visible) override;
  void OnDisableChanged(BOOL disabled) override;
  void OnEffectChanged(BOOL active) override;
  int Move(WINDOWPOS* pos) override;
  void Reset() override;
  void OnCreated(HWND host) override;
  void DrawDisabledOverlay(HDC* dc) override;
  BOOL HasFocus() override;

  void SetDisable(BOOL disable) override;
  HWND GetRealHwnd() override { return m_real; }

  int WantReturn() const { return m_wantReturn; }
  int WantEsc() const { return m_wantEsc; }
  int WantTab() const { return m_wantTab; }

 protected:
  // The core's creation steps only (host and layer passed on, tab order, created hook).
  void CoreCreated(HWND host) { CBkWnd::OnCreated(host); }
  // The window a hosted window is created under: the layered companion when there is one.
  HWND ParentFor(HWND given) const { return m_layer ? m_layer : given; }
  // Tells the owner, when there is one.
  void Notify(uint32_t code, intptr_t data = 0);
  // The window's font: the style's font, else the toolkit's default.
  HFONT ControlFont();
  UINT DlgCode(WPARAM wParam, LPARAM lParam) const {
    return HostedDlgCode(DlgCodeKey(wParam, lParam), m_wantTab, m_wantReturn, m_wantEsc);
  }
  // Shows or hides the window after the control's visibility and its effects.
  void SyncShown();
  void DestroyReal();

  std::wstring m_className;
  DWORD m_windowStyle = 0;
  DWORD m_windowExStyle = 0;
  HWND m_real = nullptr;
  int m_wantReturn = 0;
  int m_wantEsc = 0;
  int m_wantTab = 0;
};
