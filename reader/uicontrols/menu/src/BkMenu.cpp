// The menu: its body from the layout, its size from the items, showing at a point, hiding
// with its sub-menus, commands passed on to its owner.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "bk/BkControlRef.h"
#include "ctl/BkMenu.h"
#include "dialog/BkTransRealLayer.h"
#include "dialog/HostServices.h"
#include "glint/Xml.h"
#include "ctl/ControlTimers.h"
#include "kit/Guard.h"

CBkMenu::CBkMenu() {
  SetHideOnFocusLoss(1);
  SetOverToolTips(true);
}

CBkMenu::~CBkMenu() = default;

HRESULT CBkMenu::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkFloatingWindow::SetAttribute(name, value, loading);
  if (base >= 0) return base;
  struct IntField {
    const char* name;
    int CBkMenu::*field;
  };
  static const IntField fields[] = {
      {"margin-top", &CBkMenu::m_marginTop},     {"margin-bottom", &CBkMenu::m_marginBottom},
      {"margin-left", &CBkMenu::m_marginLeft},   {"margin-right", &CBkMenu::m_marginRight},
      {"maxwidth", &CBkMenu::m_maxWidth},
  };
  for (const IntField& f : fields) {
    if (IsAttributeName(f.name, name)) {
      this->*f.field = BkStrToInt(value ? value : "");
      return 1;
    }
  }
  return E_FAIL;
}

// Menus are made by code and never recycled: the tool-tip window goes with the native one.
void CBkMenu::Reset() { m_toolTip = nullptr; }

HWND CBkMenu::CreateFromXml(const wchar_t* file, HWND parent) {
  m_loaded = false;
  HWND window = CBkFloatingWindow::CreateFromXml(file, parent);
  if (m_loaded) return window;
  // A kept window must not outlive a layout that did not load.
  Destroy();
  m_body = nullptr;  // given back with the tree
  return nullptr;
}

void CBkMenu::OnCreated(HWND host) {
  if (m_deferWindow && !m_hWnd) {
    if (host) m_parent = host;
    return;
  }
  CBkFloatingWindow::OnCreated(host);
}

HWND CBkMenu::EnsureWindow(HWND owner) {
  if (m_hWnd || !m_loaded) return m_hWnd;
  m_deferWindow = false;
  if (!m_parent) m_parent = owner;
  kit::GuardedRun([&] {
    SIZE size{m_rect.right - m_rect.left, m_rect.bottom - m_rect.top};
    CBkFloatingWindow::OnCreated(m_parent);
    if (!m_hWnd) return;
    WINDOWPOS wp{nullptr, nullptr, 0, 0, size.cx, size.cy, 0};
    Move(&wp);
    SwitchOffVisualStyles(m_hWnd);
  });
  return m_hWnd;
}

void CBkMenu::DestroyFloating() {
  if (!m_hWnd || !::IsWindow(m_hWnd)) {
    Destroy();
    m_body = nullptr;  // given back with the tree
    return;
  }
  Hide();
  if (m_nativeCapture || ::GetCapture() == m_hWnd) ::ReleaseCapture();
  m_nativeCapture = false;
  if (m_pressed && m_pressed != this) CBkPanel::ForgetHoverChild(m_pressed);
  m_pressed = nullptr;
  if (m_capture) CBkPanel::ForgetCaptureChild(m_capture);
  m_capture = nullptr;
  m_hover = nullptr;
  // The tree first: its controls leave the tab order before it goes.
  CBkPanel::Release();
  m_body = nullptr;
  if (m_ownTaborder) {
    m_ownTaborder->Clear();
    CBkPanel::SetTaborderObject(nullptr);
    m_ownTaborder.reset();
  }
  if (m_layerWindow) {
    if (m_layerWindow->m_hWnd) ::DestroyWindow(m_layerWindow->m_hWnd);
    m_layerWindow.reset();
    CBkPanel::SetLayerHwnd(nullptr);
  }
  // The build adds the filter again.
  if (m_filterLoop) m_filterLoop->RemoveMessageFilter(this);
  m_filterLoop = nullptr;
}

void CBkMenu::SetFloatingParent(HWND parent) {
  if (m_hWnd && parent != m_parent) Destroy();
  CBkFloatingWindow::SetFloatingParent(parent);
}

int CBkMenu::CreateChildren(Glint::IXmlElement* first) {
  Release();
  m_body = nullptr;
  for (Glint::IXmlElement* e = first; e; e = e->NextSiblingElement()) {
    const char* name = e->Name();
    if (!name || std::strcmp(name, "menu-body") != 0) continue;
    CBkWnd* made = CBkObjectPool::Instance().CreateByTag("menu-body");
    if (!made) continue;
    auto* body = dynamic_cast<CBkMenuBody*>(made);
    if (!body) {
      GiveBackControl(made);
      continue;
    }
    body->SetNotify(static_cast<INotify*>(this));
    AdoptChild(body);
    if (!body->Load(e)) {
      GiveBackControl(body);
      continue;
    }
    m_children.push_back(body);
    m_body = body;
  }
  return 1;
}

void CBkMenu::SetBody(CBkMenuBody* body) {
  if (!body) return;
  body->SetNotify(static_cast<INotify*>(this));
  AppendChild(body);
  m_body = body;
}

int CBkMenu::OnShow(bool shown) {
  if (shown) return 0;
  // An item under the pointer holds the capture: a hidden menu must neither keep it nor take
  // the next click as a command.
  CBkPanel::OnMouseLeave();
  if (m_hWnd && ::GetCapture() == m_hWnd) ::ReleaseCapture();
  HideSubmenus();
  return 0;
}

void CBkMenu::HideSubmenus() {
  if (!m_body) return;
  for (int i = 0; i < m_body->GetChildCount(); ++i) {
    CBkWnd* c = m_body->GetChildAt(i);
    if (!c || !c->IsClass("menu-item")) continue;
    auto* item = static_cast<CBkMenuItem*>(c);
    // A pending open must not bring a sub-menu back over a hidden menu.
    KillControlTimer(item, CBkMenuItem::kOpenTimer);
    KillControlTimer(item, CBkMenuItem::kCloseTimer);
    if (CBkMenu* sub = item->GetSubmenu()) sub->Hide();
  }
}

BOOL CBkMenu::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                   LRESULT& lResult, DWORD dwMsgMapID) {
  if (dwMsgMapID == 0 && uMsg == WM_LBUTTONDOWN) {
    // No capture: the items hold it while the pointer is on them.
    kit::GuardedRun([&] {
      CBkPanel::OnLButtonDown(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)),
                              static_cast<short>(HIWORD(lParam)));
    });
    lResult = 0;
    return TRUE;
  }
  if (dwMsgMapID == 0 && uMsg == WM_WINDOWPOSCHANGED) {
    const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (pos && (pos->flags & SWP_SHOWWINDOW)) kit::GuardedRun([&] { LayOutAtWindowSize(); });
    // On to the default handling: it still sends WM_SIZE and WM_MOVE.
  }
  return CBkFloatingWindow::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
}

void CBkMenu::LayOutAtWindowSize() {
  RECT client{};
  if (!m_hWnd || !::GetClientRect(m_hWnd, &client) || client.right <= 0 || client.bottom <= 0)
    return;
  PlaceRoot(client);
}

int CBkMenu::OnNotify(const BkNotifyRecord* record) {
  if (!record || record->code != BKN_MENU_COMMAND) return 0;
  BkNotifyRecord copy = *record;
  copy.sender = static_cast<IBkWnd*>(this);
  Hide();
  // The owner may rebuild or delete the menu: nothing of it is used after this.
  INotify* owner = m_owner;
  return owner ? owner->OnNotify(&copy) : 0;
}

int CBkMenu::GetMenuWidth() {
  if (!m_body) return 0;
  const BkStyle& style = m_body->Style();
  int width = m_body->GetItemsWidth() + m_marginRight + m_marginLeft + 2 * style.xMargin;
  if (m_maxWidth != 0 && m_maxWidth < width) width = m_maxWidth;
  return width;
}

void CBkMenu::GetMenuSize(int* width, int* height) {
  int w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
  if (m_body) {
    h = m_body->GetContentHeight() + m_marginTop + m_marginBottom + 2 * m_body->Style().yMargin;
    // A body shorter than its items hid the ones past its bottom: lay them all out before
    // measuring, as the window will be that tall.
    if (m_body->Rect().bottom - m_body->Rect().top < m_body->GetContentHeight()) {
      WINDOWPOS wp{nullptr, nullptr, m_rect.left, m_rect.top, m_rect.right - m_rect.left, h, 0};
      Move(&wp);
    }
    w = GetMenuWidth();
  }
  if (width) *width = w;
  if (height) *height = h;
}

void CBkMenu::GetMenuSize(CBkMenu* menu, SIZE* out) {
  if (!out) return;
  *out = SIZE{};
  if (!menu) return;
  int w = 0, h = 0;
  menu->GetMenuSize(&w, &h);
  *out = SIZE{w, h};
}

void CBkMenu::ShowAt(int x, int y, int width, int height) {
  EnsureWindow(nullptr);
  if (!m_hWnd || !::IsWindow(m_hWnd)) return;
  ::SetWindowPos(m_hWnd, nullptr, x, y, width, height,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
  Show(true);
}
