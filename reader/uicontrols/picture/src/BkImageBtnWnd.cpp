/*
 * Turns mouse and key input into state bits, owner notifications and a skin index for painting. A
 * press sets m_pressedInside, and the matching release reports WM_LBUTTONUP only if that flag was
 * set and the point is still inside. Push and switch types change m_down and the pressed bit on
 * the press, not on the release. A normal button with short clicks also runs a timer that sends
 * the same WM_LBUTTONUP while held. That timer's callback captures this, so destruction, Release
 * and Reset all kill it.
 */
#include "ctl/BkImageBtnWnd.h"

#include "bk/BkPools.h"
#include "bk/BkStyle.h"
#include "ctl/ControlTimers.h"

namespace {

// The repeat timer's id is the control's address itself.
const UINT kRepeatTimer = 0;

}  // namespace

CBkImageBtnWnd::~CBkImageBtnWnd() { KillControlTimers(this); }

HRESULT CBkImageBtnWnd::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT hr = CBkDiv::SetAttribute(name, value, loading);
  if (hr != E_FAIL) return hr;
  if (!value) value = "";
  if (IsAttributeName("skin", name)) {
    m_skin = FindSkin(value);
  } else if (IsAttributeName("type", name)) {
    static const char* const kTypes[] = {"normal", "push", "switch"};
    // An unknown type name returns E_FAIL and leaves m_type as it was.
    int i = 0;
    while (i < 3 && !IsAttributeName(kTypes[i], value)) ++i;
    if (i == 3) return E_FAIL;
    m_type = i;
  } else if (IsAttributeName("short-clicks", name)) {
    m_shortClicks = BkStrToInt(value);
  } else {
    return E_FAIL;
  }
  return 1;
}

void CBkImageBtnWnd::Notify(uint32_t code, int x, int y, intptr_t data) {
  if (!m_owner) return;
  BkNotifyRecord record{code, x, y, static_cast<IBkWnd*>(this), data, 0};
  m_owner->OnNotify(&record);
}

POINT CBkImageBtnWnd::CursorInHost() const {
  POINT p{};
  ::GetCursorPos(&p);
  if (m_host) ::ScreenToClient(m_host, &p);
  return p;
}

void CBkImageBtnWnd::DropLookIfCursorOutside() {
  POINT p = CursorInHost();
  // Inside the rectangle nothing changes and no redraw is requested.
  if (::PtInRect(&m_rect, p)) return;
  // A switch that is on keeps its pressed look wherever the cursor is.
  uint32_t dropped = m_type == kSwitch && m_down ? BKS_HOVER : (BKS_HOVER | BKS_PRESSED);
  m_state &= ~dropped;
  Redraw();
}

int CBkImageBtnWnd::OnMouseEnter() {
  m_state |= BKS_HOVER;
  Redraw();
  Notify(BKN_IMGBTN_MOUSEENTER, 0, 0);
  return 1;
}

int CBkImageBtnWnd::OnMouseLeave() {
  // With m_hoverParent set, the hover bit is not cleared here.
  if (!m_hoverParent && (m_state & BKS_HOVER)) {
    m_state &= ~BKS_HOVER;
    Redraw();
  }
  CBkDiv::OnMouseLeave();
  Notify(BKN_IMGBTN_MOUSELEAVE, 0, 0);
  return 1;
}

int CBkImageBtnWnd::OnLButtonDown(UINT flags, int x, int y) {
  if (IsDisabled()) return 0;
  CBkWnd::OnLButtonDown(flags, x, y);
  CBkDiv::OnLButtonDown(flags, x, y);
  Notify(WM_LBUTTONDOWN, x, y);
  m_pressedInside = 1;
  switch (m_type) {
    case kNormal:
      // The tick count restarts with each press, so every hold gets its own quiet period.
      if (m_shortClicks) {
        m_repeatTicks = 0;
        SetControlTimer(m_host, this, kRepeatTimer, kRepeatPeriodMs, [this] { OnRepeatTick(); });
      }
      DropLookIfCursorOutside();
      break;
    case kPush:
      m_state |= BKS_PRESSED;
      m_down = 1;
      Redraw();
      break;
    case kSwitch:
      // A switch toggles here, on the press: the first press turns it on, the next one off.
      m_down = m_down == 0 ? 1 : 0;
      if (m_down) {
        m_state |= BKS_PRESSED;
      } else {
        m_state &= ~BKS_PRESSED;
      }
      Redraw();
      break;
  }
  return 0;
}

int CBkImageBtnWnd::OnLButtonUp(UINT flags, int x, int y, int real) {
  // Comes before the disabled check, so a button disabled while held still stops repeating.
  KillControlTimer(this, kRepeatTimer);
  if (IsDisabled()) {
    m_pressedInside = 0;
    return 0;
  }
  // A switch keeps its pressed look while it is on.
  if (m_type != kSwitch) CBkWnd::OnLButtonUp(flags, x, y, real);
  int routed = CBkDiv::OnLButtonUp(flags, x, y, real);
  // Read after routing, and only its class matters: a nested button or image button suppresses
  // this control's own notification.
  CBkWnd* pressedChild = m_pressed;
  if (routed == 0 && pressedChild &&
      (pressedChild->IsClass("button") || pressedChild->IsClass("imgbtn"))) {
    m_pressedInside = 0;  // the child's click is the click
    return 0;
  }
  bool wasInside = m_pressedInside == 1;
  // Cleared before the owner hears of the click: a down elsewhere must never make a click here.
  m_pressedInside = 0;
  if (real && m_owner && wasInside && ::PtInRect(&m_rect, POINT{x, y})) {
    Notify(WM_LBUTTONUP, x, y);
    // The owner may have moved things.
    DropLookIfCursorOutside();
  }
  return 0;
}

// The second press of a double click counts as a full press, so a double-clicked switch ends where
// it began.
int CBkImageBtnWnd::OnLButtonDblClk(UINT flags, int x, int y) { return OnLButtonDown(flags, x, y); }

// Ticks 1 to 3 only count; the fourth, about 400 ms into the hold, sends the first repeat. Held
// for five ticks and released inside, the owner gets two repeats plus the release click.
void CBkImageBtnWnd::OnRepeatTick() {
  if (++m_repeatTicks <= kRepeatQuietTicks) return;
  POINT p = CursorInHost();
  // Outside the rectangle a tick is skipped but the timer keeps running, so repeats resume when
  // the cursor returns.
  if (!::PtInRect(&m_rect, p)) return;
  if (IsDisabled()) {
    KillControlTimer(this, kRepeatTimer);
    return;
  }
  Notify(WM_LBUTTONUP, p.x, p.y);
}

int CBkImageBtnWnd::Release() {
  KillControlTimers(this);
  return CBkDiv::Release();
}

int CBkImageBtnWnd::OnKeyDown(UINT key, UINT repeat, UINT keyFlags) {
  // Both keys report VK_RETURN as the data, which tells the owner the click came from the
  // keyboard. The key counts as handled even when a disabled button sends nothing.
  if ((key == VK_RETURN && GetAccept()) || (key == VK_SPACE && HasFocus() && m_space)) {
    if (m_owner && !IsDisabled()) Notify(WM_LBUTTONUP, 0, 0, VK_RETURN);
    return 1;
  }
  CBkWnd* child = m_pressed;
  // Excluding itself prevents endless recursion.
  if (child && child != this && child->GetHostHwnd() == m_host)
    return child->OnKeyDown(key, repeat, keyFlags);
  return 0;
}

int CBkImageBtnWnd::CalcSize(SIZE* size) {
  int result = CBkDiv::CalcSize(size);
  if (size && m_pos.count == 2 && m_skin) {
    SIZE natural{};
    m_skin->GetSize(&natural);
    // A zero dimension from the skin keeps the size CBkDiv calculated.
    if (natural.cx) size->cx = natural.cx;
    if (natural.cy) size->cy = natural.cy;
  }
  return result;
}

uint32_t CBkImageBtnWnd::SkinIndex() {
  uint32_t index = 0;
  // An exact comparison: checked combined with any other bit falls through to the tests below,
  // where disabled beats pressed and pressed beats hover.
  if (m_state == BKS_CHECKED) {
    index = 4;
  } else if (m_state & BKS_DISABLED) {
    index = 3;
  } else if (m_state & BKS_PRESSED) {
    index = 2;
  } else if (m_state & BKS_HOVER) {
    index = 1;
  }
  // Added on top of the index, so a button with BKS_DISABLED set gives 3 + BKSKIN_DISABLED if
  // IsDisabled() also holds.
  if (IsDisabled()) index += BKSKIN_DISABLED;
  return index;
}

void CBkImageBtnWnd::PaintContent(HDC dc) {
  if (!m_skin) return;
  m_skin->Draw(dc, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, SkinIndex());
}

void CBkImageBtnWnd::Reset() {
  KillControlTimers(this);
  CBkDiv::Reset();
  m_skin = nullptr;
  m_type = kNormal;
  m_down = m_pressedInside = m_shortClicks = m_repeatTicks = 0;
}

void CBkImageBtnWnd::SetSkin(CBkSkinBase* skin) {
  m_skin = skin;
  Redraw();
}
