// A menu item: hover with the pointer capture, the sub-menu's open and close timers and its
// placement, the click that becomes a command, the sub-menu built from a "menu" child.
#include <windows.h>

#include <cstring>

#include "ctl/BkMenu.h"
#include "ctl/BkText.h"
#include "ctl/ControlTimers.h"
#include "glint/MonitorUtils.h"
#include "glint/Xml.h"
#include "kit/Guard.h"

namespace {

POINT SystemCursor() {
  POINT p{0, 0};
  ::GetCursorPos(&p);
  return p;
}

// Never null, as SetMenuCursorSource puts the system cursor in place of a null source;
// GetMenuCursorPos can therefore call it unchecked.
BkMenuCursorSource g_cursor = &SystemCursor;

}  // namespace

BkMenuCursorSource SetMenuCursorSource(BkMenuCursorSource source) {
  BkMenuCursorSource old = g_cursor;
  g_cursor = source ? source : &SystemCursor;
  return old;
}

POINT GetMenuCursorPos() { return g_cursor(); }

CBkMenuItem::~CBkMenuItem() {
  // The timer callbacks hold a bare pointer to this item, so they must be gone before anything of
  // it is.
  KillControlTimers(this);
  kit::GuardedRun([this] { DropSubmenu(); });
}

HRESULT CBkMenuItem::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkDiv::SetAttribute(name, value, loading);
  // A result of 0 or more means the base class took the attribute; only names it refuses are
  // looked up in the table.
  if (base >= 0) return base;
  struct IntField {
    const char* name;
    int CBkMenuItem::*field;
  };
  static const IntField fields[] = {
      {"type", &CBkMenuItem::m_type},
      {"text-margin-left", &CBkMenuItem::m_textMarginLeft},
      {"text-margin-right", &CBkMenuItem::m_textMarginRight},
      {"submenu-gap", &CBkMenuItem::m_submenuGap},
      {"submenu-gap-y", &CBkMenuItem::m_submenuGapY},
  };
  for (const IntField& f : fields) {
    if (IsAttributeName(f.name, name)) {
      this->*f.field = BkStrToInt(value ? value : "");
      return 1;
    }
  }
  return E_FAIL;
}

// Changes the state without repainting, so callers invalidate the item themselves.
void CBkMenuItem::SetStateBits(uint32_t bits, bool set) {
  m_state = set ? (m_state | bits) : (m_state & ~bits);
  for (CBkWnd* c : m_children) {
    if (!c || !c->GetAcceptParent()) continue;
    c->SetState(set ? (c->GetState() | bits) : (c->GetState() & ~bits));
  }
}

// Both timers share the 300 ms delay and differ only by offset. Each tick function kills its own
// timer first, so one start gives one run.
void CBkMenuItem::StartTimer(UINT offset, void (CBkMenuItem::*tick)()) {
  SetControlTimer(m_host, this, offset, kSubmenuDelayMs, [this, tick] { (this->*tick)(); });
}

int CBkMenuItem::OnMouseEnter() {
  // With the capture the host window still gets mouse moves when the pointer is outside it, and so
  // can tell that the item was left.
  if (m_host && ::IsWindow(m_host)) ::SetCapture(m_host);
  CBkWnd* parent = GetParentWnd();
  if (parent && parent->IsContainer()) {
    CBkPanel* body = static_cast<CBkPanel*>(parent);
    for (int i = 0; i < body->GetChildCount(); ++i) {
      CBkWnd* c = body->GetChildAt(i);
      // Runs before the separator check below, so moving onto a separator also takes the highlight
      // off the other items and starts closing an open sub-menu.
      if (c && c != this && c->IsClass("menu-item")) static_cast<CBkMenuItem*>(c)->ClearSiblingHover();
    }
  }
  if (m_type == BKMIT_SEPARATOR) return 0;
  // Back on the item: its sub-menu stays.
  KillControlTimer(this, kCloseTimer);
  SetStateBits(BKS_HOVER, true);
  CBkWnd::OnMouseEnter();
  Invalidate();
  if (m_type == BKMIT_SUBMENU && m_submenu) StartTimer(kOpenTimer, &CBkMenuItem::OpenSubmenuTimer);
  return 0;
}

int CBkMenuItem::OnMouseLeave() {
  if (m_host && ::GetCapture() == m_host) ::ReleaseCapture();
  if (m_type == BKMIT_SEPARATOR) return 0;
  // An entry with a sub-menu keeps its hover look for now, as the pointer may be on its way into
  // the sub-menu. CloseSubmenuTimer decides after the delay, unless a sibling clears the look
  // earlier.
  if (m_type == BKMIT_SUBMENU && m_submenu) {
    KillControlTimer(this, kOpenTimer);
    StartTimer(kCloseTimer, &CBkMenuItem::CloseSubmenuTimer);
    return 0;
  }
  SetStateBits(BKS_HOVER | BKS_PRESSED, false);
  CBkWnd::OnMouseLeave();
  CBkPanel::OnMouseLeave();
  Invalidate();
  return 0;
}

void CBkMenuItem::ClearSiblingHover() {
  // A shown sub-menu gets the delay before it closes; for one not shown yet it is enough to cancel
  // the pending opening.
  if (m_submenu && m_submenu->m_hWnd && ::IsWindowVisible(m_submenu->m_hWnd)) {
    KillControlTimer(this, kOpenTimer);
    StartTimer(kCloseTimer, &CBkMenuItem::CloseSubmenuTimer);
  } else {
    KillControlTimer(this, kOpenTimer);
  }
  // Without a lit state there is nothing to repaint; most siblings end here at each move between
  // items.
  if (!(m_state & (BKS_HOVER | BKS_PRESSED))) return;
  SetStateBits(BKS_HOVER | BKS_PRESSED, false);
  Invalidate();
}

void CBkMenuItem::OpenSubmenuTimer() {
  KillControlTimer(this, kOpenTimer);
  if (m_type != BKMIT_SUBMENU || !m_submenu) return;
  // A menu hidden meanwhile opens nothing.
  if (!m_host || !::IsWindowVisible(m_host)) return;
  POINT p = GetMenuCursorPos();
  ::ScreenToClient(m_host, &p);
  // The item's rectangle is in the host's client coordinates, hence the conversion above. A
  // pointer that has moved off the item in the meantime opens nothing.
  if (::PtInRect(&m_rect, p)) ShowSubmenu(true);
}

void CBkMenuItem::CloseSubmenuTimer() {
  KillControlTimer(this, kCloseTimer);
  if (m_type != BKMIT_SUBMENU || !m_submenu) return;
  POINT p = GetMenuCursorPos();
  // Stays empty when the sub-menu has no window yet, and an empty rectangle contains no point.
  RECT sub{};
  if (m_submenu->m_hWnd) ::GetWindowRect(m_submenu->m_hWnd, &sub);
  // Both corners are mapped to the screen, where the cursor position is given.
  RECT item = m_rect;
  if (m_host && ::IsWindow(m_host)) ::MapWindowPoints(m_host, nullptr, reinterpret_cast<POINT*>(&item), 2);
  // The pointer went into the sub-menu, or came back to the item: it stays.
  if (::PtInRect(&sub, p) || ::PtInRect(&item, p)) return;
  m_submenu->Hide();
  SetStateBits(BKS_HOVER | BKS_PRESSED, false);
  Invalidate();
}

void CBkMenuItem::ShowSubmenu(bool open) {
  if (!m_submenu) return;
  if (!open) {
    m_submenu->Hide();
    return;
  }
  // The sub-menu's native window is made at its first showing; when that fails there is nothing to
  // place.
  if (!m_submenu->EnsureWindow(m_host)) return;
  RECT item = m_rect;
  if (m_host && ::IsWindow(m_host)) ::MapWindowPoints(m_host, nullptr, reinterpret_cast<POINT*>(&item), 2);
  int x = item.right + m_submenuGap;
  int y = item.top + m_submenuGapY;
  // A rectangle of one pixel at the wanted corner selects the monitor, and the call replaces it
  // with that monitor's bounds.
  RECT monitor{x, y, x + 1, y + 1};
  Glint::MonitorUtils().GetMonitorRect(&monitor);
  int width = 0, height = 0;
  m_submenu->GetMenuSize(&width, &height);
  // Flips to the item's left side when the right has no room. Item from 1700 to 1880, gap 2, width
  // 200, monitor edge 1920: x starts at 1882, would end at 2082, and becomes 1700 - 2 - 200 =
  // 1498.
  if (x + width >= monitor.right) x = item.left - m_submenuGap - width;
  // Vertically it is moved up instead of flipped: top 900 and height 250 on a monitor ending at
  // 1080 give y = 830 with no vertical gap.
  if (y + height >= monitor.bottom) y = monitor.bottom - m_submenuGapY - height;
  m_submenu->ShowAt(x, y, width, height);
}

int CBkMenuItem::OnLButtonUp(UINT flags, int x, int y, int real) {
  if (m_host && ::GetCapture() == m_host) ::ReleaseCapture();
  m_state &= ~BKS_PRESSED;
  CBkPanel::OnLButtonUp(flags, x, y, real);
  // Separators and sub-menu entries send no command, nor does a call with real at 0. The capture
  // and the pressed bit are dealt with above, since the item may no longer exist once the owner
  // returns.
  if (m_type == BKMIT_ITEM && m_owner && real) {
    BkNotifyRecord r{BKN_MENU_COMMAND, x, y, this, m_id, 0};
    // The owner may hide or rebuild the menu: nothing of the item is used after this.
    m_owner->OnNotify(&r);
  }
  return 0;
}

// A sub-menu's command takes the same way up as a click on this item: the body checks only the
// code and reads the id from data, so any depth of nesting works.
int CBkMenuItem::OnNotify(const BkNotifyRecord* record) {
  if (!record || !m_owner) return 0;
  BkNotifyRecord copy = *record;
  return m_owner->OnNotify(&copy);
}

void CBkMenuItem::DropSubmenu() {
  CBkControlRef<CBkMenu> old(std::move(m_submenu));
}

int CBkMenuItem::Release() {
  // Timers go first, as their ticks use the sub-menu that is dropped below.
  KillControlTimers(this);
  CBkDiv::Release();
  DropSubmenu();
  return 1;
}

// A pooled item can be used again, so these values must match the initialisers in the class; a new
// attribute needs its default here too.
void CBkMenuItem::Reset() {
  KillControlTimers(this);
  DropSubmenu();
  CBkDiv::Reset();
  m_type = BKMIT_ITEM;
  m_textMarginLeft = m_textMarginRight = 0;
  m_submenuGap = 2;
  m_submenuGapY = 0;
}

void CBkMenuItem::OnChildCreated(Glint::IXmlElement* element, CBkWnd* control) {
  // Acts only when no control was made for the element and its name is "menu". A second such child
  // replaces the first.
  if (control || !element || !element->Name() || std::strcmp(element->Name(), "menu") != 0) return;
  DropSubmenu();
  CBkControlRef<CBkMenu> submenu(new CBkMenu());
  // All of this is set before the build: OnCreated reads the defer flag during it, and would
  // otherwise make the native window at once.
  submenu->SetNotify(this);
  submenu->SetParentItem(this);
  // Most menus close without their sub-menus shown: their windows are made when shown.
  submenu->SetDeferWindow(true);
  submenu->CreateFromElement(element, m_host);
  m_submenu = std::move(submenu);
}

void CBkMenuItem::SetCheck(BOOL check) {
  SetStateBits(BKS_CHECKED, check != FALSE);
  Invalidate();
}

void CBkMenuItem::SetDisable(BOOL disable) {
  // Disabling also takes the hover look off; enabling clears just the disabled bit and leaves
  // hover as it is.
  SetStateBits(disable ? (BKS_DISABLED | BKS_HOVER) : BKS_DISABLED, false);
  if (disable) SetStateBits(BKS_DISABLED, true);
  Invalidate();
}

// Only a text as the very first child counts. Margins of 24 and 16 with a caption of 80 give 120;
// without such a text the result is the margins alone, 40.
int CBkMenuItem::GetTextWidth() {
  int width = m_textMarginLeft + m_textMarginRight;
  CBkWnd* first = GetChildAt(0);
  if (first && first->IsClass("text")) {
    if (CBkText* text = dynamic_cast<CBkText*>(first)) {
      RECT box{};
      text->MeasureText(&box);
      width += box.right - box.left;
    }
  }
  return width;
}
