/*
 * Opens the link's target through a replaceable process-wide function and then reports the click
 * to the owner. The target comes from the "href" attribute, is converted from UTF-8 when it is
 * set, and is cleared by Reset.
 */
#include "ctl/BkLink.h"

#include <shellapi.h>

#include "glint/Utils.h"
#include "kit/Guard.h"

namespace {

void ShellOpen(const wchar_t* href) {
  ::ShellExecuteW(nullptr, L"open", href, nullptr, nullptr, SW_SHOWNORMAL);
}

CBkLink::Opener& CurrentOpener() {
  static CBkLink::Opener opener = ShellOpen;
  return opener;
}

}  // namespace

CBkLink::Opener CBkLink::SetOpener(Opener opener) {
  Opener old = CurrentOpener();
  // Null is replaced here, so the stored pointer can be called without a test.
  CurrentOpener() = opener ? opener : ShellOpen;
  return old;
}

CBkLink::~CBkLink() = default;

HRESULT CBkLink::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkText::SetAttribute(name, value, loading);
  if (base >= 0) return base;
  if (IsAttributeName("href", name)) {
    return kit::Guarded<HRESULT>(E_OUTOFMEMORY, [&] {
      m_href = Glint::Utf8ToWide(value ? value : "");
      return 1;
    });
  }
  return E_FAIL;
}

int CBkLink::OnLButtonUp(UINT, int x, int y, int real) {
  m_state &= ~BKS_PRESSED;
  Redraw();
  // The release that follows a drop is no click: it opens nothing.
  if (!real) return 0;
  if (!m_href.empty()) CurrentOpener()(m_href.c_str());
  // Sent after the target was handed to the opener, and also when the href is empty, so a link
  // without a target still works as a plain clickable caption.
  Tell(WM_LBUTTONUP, x, y);
  return 0;
}

void CBkLink::Reset() {
  CBkText::Reset();
  m_href.clear();
}

IBkWnd* CBkLink::Clone() {
  return kit::Guarded<IBkWnd*>(nullptr, [&] { return new CBkLink(*this); });
}
