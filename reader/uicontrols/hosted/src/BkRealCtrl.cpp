/*
 * Places a native child window inside a control of the toolkit. SetAttribute collects the window
 * class and styles, OnCreated builds the window from them, and later moves, visibility, disabling
 * and effects are passed on to it. The handle in m_real is shared by these methods; it is null
 * before creation and after DestroyReal, so they test it before use. Notify carries events to the
 * owner.
 */
#include "ctl/BkRealCtrl.h"

#include <cstdio>
#include <string>

#include "bk/BkPools.h"
#include "bk/BkStyle.h"
#include "glint/Font.h"
#include "glint/Resources.h"
#include "glint/Utils.h"
#include "kit/Gdi.h"

// A key counts only if its own flag is set: Tab with wantTab 0 gives 0 even when wantReturn is 1.
UINT HostedDlgCode(UINT key, int wantTab, int wantReturn, int wantEsc) {
  if ((key == VK_TAB && wantTab) || (key == VK_RETURN && wantReturn) ||
      (key == VK_ESCAPE && wantEsc))
    return kHostedWantAllKeys;
  return 0;
}

// With WM_GETDLGCODE, lParam points to the message being asked about, or is null when the system
// is only querying; then the key is taken from wParam.
UINT DlgCodeKey(WPARAM wParam, LPARAM lParam) {
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  return msg ? static_cast<UINT>(msg->wParam) : static_cast<UINT>(wParam);
}

CBkRealCtrl::~CBkRealCtrl() { DestroyReal(); }

void CBkRealCtrl::DestroyReal() {
  HWND real = m_real;
  // Cleared before DestroyWindow, which sends messages synchronously: a handler that runs during
  // it already finds no window.
  m_real = nullptr;
  if (real && ::IsWindow(real)) ::DestroyWindow(real);
}

HRESULT CBkRealCtrl::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT hr = CBkWnd::SetAttribute(name, value, loading);
  // The base class gets each attribute first; only a name it answers with E_FAIL is tried here.
  if (hr != E_FAIL) return hr;
  if (!value) value = "";
  if (IsAttributeName("ctrl", name)) {
    m_className = Glint::Utf8ToWide(value);
  } else if (IsAttributeName("style", name)) {
    m_windowStyle = static_cast<DWORD>(HexToInt(-1, value));
  } else if (IsAttributeName("styleEx", name)) {
    m_windowExStyle = static_cast<DWORD>(HexToInt(-1, value));
  } else if (IsAttributeName("want_return", name)) {
    m_wantReturn = BkStrToInt(value);
  } else if (IsAttributeName("want_esc", name)) {
    m_wantEsc = BkStrToInt(value);
  } else if (IsAttributeName("want_tab", name)) {
    m_wantTab = BkStrToInt(value);
  } else {
    return E_FAIL;
  }
  return 1;
}

// The style's font is used only if it is a GDI font with a handle; a missing font or another kind
// falls through to the default. WM_SETFONT does not hand over ownership, so the HFONT must outlive
// its use by the window.
HFONT CBkRealCtrl::ControlFont() {
  if (!m_style.font.empty()) {
    if (auto* font = dynamic_cast<Glint::FontGdi*>(Glint::FindFont(m_style.font))) {
      if (HFONT h = font->GetHFont()) return h;
    }
  }
  return BkFontPool::Instance().GetDefaultFont();
}

void CBkRealCtrl::OnCreated(HWND host) {
  CoreCreated(host);
  if (m_className.empty()) return;
  DestroyReal();
  // WS_CHILD is added whatever the style attribute says, because only for a child window does
  // CreateWindowExW read the menu argument as the control id.
  m_windowStyle |= WS_CHILD | WS_VISIBLE;
  m_real = ::CreateWindowExW(m_windowExStyle, m_className.c_str(), L"", m_windowStyle,
                             m_rect.left, m_rect.top, m_rect.right - m_rect.left,
                             m_rect.bottom - m_rect.top, ParentFor(host),
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(m_id)),
                             ::GetModuleHandleW(nullptr), nullptr);
  if (!m_real) {
    // Read before any other call can overwrite the thread's error code.
    DWORD error = ::GetLastError();
    wchar_t* text = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                         FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring line(512, L'\0');
    int n = std::swprintf(&line[0], line.size(), L"create %ls(%d) failed with error %lu: %ls",
                          m_className.c_str(), m_id, error, text ? text : L"");
    if (text) ::LocalFree(text);
    // swprintf returns a negative number if the line does not fit in 512 characters; the text is
    // then dropped and only the line break is written.
    line.resize(n > 0 ? n : 0);
    line += L"\n";
    ::OutputDebugStringW(line.c_str());
    return;
  }
  ::SendMessageW(m_real, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont()), FALSE);
  SyncShown();
}

int CBkRealCtrl::Move(WINDOWPOS* pos) {
  int result = CBkWnd::Move(pos);
  if (!m_real || !::IsWindow(m_real)) return result;
  ::MoveWindow(m_real, m_rect.left, m_rect.top, m_rect.right - m_rect.left,
               m_rect.bottom - m_rect.top, TRUE);
  // A native window that keeps a size of its own (a combo box's height) wins.
  RECT r;
  ::GetWindowRect(m_real, &r);
  // GetWindowRect gives screen coordinates, while m_rect is relative to the parent. If top 10 and
  // bottom 210 were asked for and the window stays 24 high, m_rect.bottom becomes 34.
  HWND parent = ::GetParent(m_real);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  m_rect = r;
  return result;
}

void CBkRealCtrl::SyncShown() {
  if (!m_real || !::IsWindow(m_real)) return;
  // The window is created with WS_VISIBLE, so OnCreated calls this to hide it again if the control
  // is hidden or an effect is running.
  bool show = IsVisible() && !m_effectActive;
  ::ShowWindow(m_real, show ? SW_SHOW : SW_HIDE);
}

void CBkRealCtrl::OnShowChanged(BOOL visible) {
  CBkWnd::OnShowChanged(visible);
  if (!m_real || !::IsWindow(m_real)) return;
  ::ShowWindow(m_real, visible && IsVisibleEx(FALSE) && !m_effectActive ? SW_SHOW : SW_HIDE);
}

void CBkRealCtrl::OnDisableChanged(BOOL disabled) {
  if (!m_real || !::IsWindow(m_real)) return;
  ::EnableWindow(m_real, !disabled);
  ::RedrawWindow(m_real, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CBkRealCtrl::OnEffectChanged(BOOL active) {
  // A native window cannot be painted by an effect: it hides while one runs.
  if (m_effects) m_effects->SetPaintStateAll(0);
  if (!m_real || !::IsWindow(m_real)) return;
  ::ShowWindow(m_real, !active && IsVisible() ? SW_SHOW : SW_HIDE);
}

void CBkRealCtrl::AttachHost(HWND host, HWND* toolTipWindow) {
  CBkWnd::AttachHost(host, toolTipWindow);
  // With m_layer set the window keeps its present parent.
  if (m_real && host && ::IsWindow(m_real) && !m_layer) ::SetParent(m_real, host);
}

int CBkRealCtrl::Release() {
  int result = CBkWnd::Release();
  DestroyReal();
  ApplyPos();
  return result;
}

void CBkRealCtrl::PaintContent(HDC) {}

void CBkRealCtrl::Reset() {
  // The window goes first, then the settings it was built from. With m_className empty, OnCreated
  // makes no window until "ctrl" is set again.
  DestroyReal();
  CBkWnd::Reset();
  m_className.clear();
  m_windowStyle = m_windowExStyle = 0;
  m_wantReturn = m_wantEsc = m_wantTab = 0;
}

// Copies the native window's present pixels into the given DC at the control's position. Only the
// width and height of r are used, so its screen coordinates need no mapping.
void CBkRealCtrl::DrawDisabledOverlay(HDC* dc) {
  if (!dc || !*dc || !m_real || !::IsWindow(m_real)) return;
  RECT r;
  ::GetWindowRect(m_real, &r);
  kit::CWindowDC from(m_real);
  ::BitBlt(*dc, m_rect.left, m_rect.top, r.right - r.left, r.bottom - r.top, from.Get(), 0, 0,
           SRCCOPY);
}

// Only the native window itself counts; focus on a child window inside it gives FALSE.
BOOL CBkRealCtrl::HasFocus() { return m_real && ::GetFocus() == m_real; }

void CBkRealCtrl::SetDisable(BOOL disable) {
  CBkWnd::SetDisable(disable);
  if (m_real && ::IsWindow(m_real)) ::EnableWindow(m_real, !disable);
}

void CBkRealCtrl::Notify(uint32_t code, intptr_t data) {
  if (!m_owner) return;
  // The record lives on the stack, so the owner must copy what it needs before OnNotify returns.
  BkNotifyRecord r{code, 0, 0, static_cast<IBkWnd*>(this), data, 0};
  m_owner->OnNotify(&r);
}
