/*
 * Turns a released left button, or Enter on the window's accept control, into a WM_LBUTTONUP
 * notification to the owner; the key path goes through the mouse handler, so both clear the
 * pressed bit and redraw before the owner is told.
 */
#include "ctl/BkButton.h"

#include "kit/Guard.h"

CBkButton::~CBkButton() = default;

HRESULT CBkButton::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkText::SetAttribute(name, value, loading);
  if (base >= 0) return base;
  if (IsAttributeName("x-margin", name)) {
    m_style.xMargin = BkStrToInt(value ? value : "");
    return 1;
  }
  if (IsAttributeName("y-margin", name)) {
    m_style.yMargin = BkStrToInt(value ? value : "");
    return 1;
  }
  return E_FAIL;
}

int CBkButton::OnLButtonUp(UINT, int x, int y, int real) {
  m_state &= ~BKS_PRESSED;
  Redraw();
  if (real) Tell(WM_LBUTTONUP, x, y);
  return 0;
}

int CBkButton::OnKeyDown(UINT key, UINT repeat, UINT keyFlags) {
  if (key == VK_RETURN && GetAccept()) {
    OnLButtonUp(0, 0, 0, 1);
    return 1;
  }
  // The base's answer is dropped, so keys other than an accepted Enter give 0.
  CBkText::OnKeyDown(key, repeat, keyFlags);
  return 0;
}

IBkWnd* CBkButton::Clone() {
  return kit::Guarded<IBkWnd*>(nullptr, [&] { return new CBkButton(*this); });
}
