/*
 * Implements the behaviour the controls share: attributes from XML, state bits, geometry, focus,
 * drag and drop, tool tips and requests to the host window. A control holds its parent as a key
 * and looks it up on each use, so a parent that has left the key table reads as null. Changes of
 * look go through Invalidate, which marks the control dirty and sends a WM_NOTIFY record to the
 * host; Paint later clears the mark. Release or Reset has to run before destruction, because the
 * destructor gives up only the tab order entry and the key.
 */
#include "bk/BkWnd.h"

#include <commctrl.h>

#include <cstring>
#include <vector>

#include "bk/BkPools.h"
#include "bk/KeyTable.h"
#include "glint/Utils.h"
#include "glint/Xml.h"

CBkWnd::CBkWnd() : m_effects(std::make_unique<CBkEffectRenderer>()) { m_key = RegisterBkWnd(this); }

// The copy is a control of its own: it registers under a new key and starts with an empty effect
// list. The rectangle, tab order, drop target and tool-tip fields are not taken from the source;
// AdoptChild hands a child the shared ones.
CBkWnd::CBkWnd(const CBkWnd& o)
    : CBkObject(o),
      IBkWnd(o),
      IBkDropContainer(o),
      m_parentKey(o.m_parentKey),
      m_host(o.m_host),
      m_layer(o.m_layer),
      m_id(o.m_id),
      m_pos(o.m_pos),
      m_style(o.m_style),
      m_state(o.m_state),
      m_owner(o.m_owner),
      m_itemData(o.m_itemData),
      m_space(o.m_space),
      m_acceptParent(o.m_acceptParent),
      m_hoverParent(o.m_hoverParent),
      m_taborder(o.m_taborder),
      m_focus(o.m_focus),
      m_accept(o.m_accept),
      m_toolTipText(o.m_toolTipText),
      m_parentShown(o.m_parentShown),
      m_skinOffsetY(o.m_skinOffsetY),
      m_skinHeight(o.m_skinHeight),
      m_effects(std::make_unique<CBkEffectRenderer>()),
      m_drag(o.m_drag),
      m_dragInner(o.m_dragInner) {
  m_key = RegisterBkWnd(this);
}

// The tool was removed by Release or Reset; the tool-tip cell may be gone by now.
CBkWnd::~CBkWnd() {
  LeaveTaborder();
  UnregisterBkWnd(m_key);
}

// Hands the child everything it shares with its parent. Null and the control itself are refused: a
// control that is its own parent would make the ancestor walks, such as the one in IsDisabled,
// endless.
void CBkWnd::AdoptChild(CBkWnd* child) {
  if (!child || child == this) return;
  child->SetParentKey(m_key);
  child->SetDropTarget(m_dropTarget);
  child->SetHostHwnd(m_host);
  child->SetLayerHwnd(m_layer);
  child->SetParentShown(IsVisible() ? 1 : 0);
  child->SetTaborderObject(m_tabOrder);
  child->SetToolTipWindow(m_toolTipWindow);
}

// The tab order may have been destroyed before this control, so the pointer is first checked by
// address in the table of live orders and only then used.
void CBkWnd::LeaveTaborder() {
  if (IsLiveTaborder(m_tabOrder)) m_tabOrder->Remove(this);
  m_tabOrder = nullptr;
}

CBkWnd* CBkWnd::GetParentWnd() const { return FindBkWndByKey(m_parentKey); }

IBkWnd* CBkWnd::GetParent() { return GetParentWnd(); }

// A size given here turns the position record into the one-value form that CalcSize reads. With
// width="full" and height="30", count is 1, item 0 has farEdge set and item 1 holds 30, so
// CalcSize keeps the width it is offered and sets the height to 30.
int CBkWnd::Load(Glint::IXmlElement* element) {
  if (!element) return 0;
  CBkObject::Load(element);
  // "width" and "height" come after every other attribute, whatever their order.
  const char* names[2] = {"width", "height"};
  for (int i = 0; i < 2; ++i) {
    const char* v = element->Attribute(names[i]);
    if (!v) continue;
    if (std::strcmp(v, "full") == 0) {
      m_pos.count = 1;
      m_pos.item[i].farEdge = 1;
    } else {
      int n = BkStrToInt(v);
      // Zero and negative numbers are ignored and leave the position record as the earlier
      // attributes made it.
      if (n > 0) {
        m_pos.count = 1;
        m_pos.item[i].value = n;
        if (i == 0)
          m_rect.right = n;
        else
          m_rect.bottom = n;
      }
    }
  }
  // Runs last, so OnCreateHook finds the attributes already applied.
  OnCreated(m_host);
  return 1;
}

// The base class gets the first chance at a name. An unknown name gives E_FAIL; the names handled
// here give 1, except "class", which gives 0.
HRESULT CBkWnd::SetAttribute(const char* name, const char* value, int loading) {
  if (CBkObject::SetAttribute(name, value, loading) >= 0) return 1;
  if (!value) value = "";
  if (IsAttributeName("class", name)) {
    // This replaces the whole style, so a colour, font or rounding attribute applied before
    // "class" is lost.
    m_style = BkStylePool::Instance().ForClass(value);
    return 0;
  }
  if (IsAttributeName("id", name)) {
    m_id = BkStrToInt(value);
  } else if (IsAttributeName("crbg", name)) {
    m_style.crbg = ParseHexColor(value);
  } else if (IsAttributeName("crtext", name)) {
    m_style.crtext = ParseHexColor(value);
  } else if (IsAttributeName("font", name)) {
    m_style.font = value;
  } else if (IsAttributeName("pos", name)) {
    ParsePosAttribute(value, this, loading);
  } else if (IsAttributeName("visible", name)) {
    SetVisible(BkStrToInt(value) != 0, TRUE);
  } else if (IsAttributeName("background", name)) {
    m_style.background = BkStrToInt(value);
  } else if (IsAttributeName("tooltip", name)) {
    m_toolTipText = Glint::Utf8ToWide(value ? value : "");
  } else if (IsAttributeName("round", name)) {
    m_style.round = BkStrToInt(value);
  } else if (IsAttributeName("ownDC", name)) {
    m_style.ownDC = BkStrToInt(value);
  } else {
    struct IntField {
      const char* name;
      int CBkWnd::*field;
    };
    // Attributes that only store an integer are matched through this table of member pointers; a
    // new one needs just a line here.
    static const IntField fields[] = {
        {"drag", &CBkWnd::m_drag},
        {"accept_parent", &CBkWnd::m_acceptParent},
        {"hover_parent", &CBkWnd::m_hoverParent},
        {"taborder", &CBkWnd::m_taborder},
        {"accept", &CBkWnd::m_accept},
        {"focus", &CBkWnd::m_focus},
        {"space", &CBkWnd::m_space},
        {"drag_inner", &CBkWnd::m_dragInner},
    };
    for (const IntField& f : fields) {
      if (IsAttributeName(f.name, name)) {
        this->*f.field = BkStrToInt(value);
        return 1;
      }
    }
    return E_FAIL;
  }
  return 1;
}

int CBkWnd::GetDragInner() { return m_dragInner; }

// The tool-tip window is passed as the address of a handle and read again at each update, so a
// window created or replaced later is picked up without telling every control.
void CBkWnd::AttachHost(HWND host, HWND* toolTipWindow) {
  m_host = host;
  m_toolTipWindow = toolTipWindow;
}

void CBkWnd::AddEffect(IBkEffectObject* effect) {
  if (!m_effects) m_effects = std::make_unique<CBkEffectRenderer>();
  m_effects->Add(effect);
  OnEffectChanged(TRUE);
}

void CBkWnd::RemoveEffect(IBkEffectObject* effect) {
  if (m_effects) m_effects->Remove(effect);
  OnEffectChanged(FALSE);
}

int CBkWnd::OnMouseMove(UINT, int, int) { return 0; }

// Spares the host a repaint when neither the skin nor the style looks different in another state.
void CBkWnd::InvalidateIfStateVisuals() {
  if (HasStateVisuals()) Invalidate();
}

// With hover_parent set, the control leaves its own hover bit alone, here and in OnMouseLeave.
int CBkWnd::OnMouseEnter() {
  if (m_hoverParent) return 0;
  m_state |= BKS_HOVER;
  InvalidateIfStateVisuals();
  return 0;
}

int CBkWnd::OnMouseLeave() {
  if (m_hoverParent) return 0;
  m_state &= ~BKS_HOVER;
  InvalidateIfStateVisuals();
  return 0;
}

int CBkWnd::OnLButtonDown(UINT, int, int) {
  m_state |= BKS_PRESSED;
  SetFocus();
  InvalidateIfStateVisuals();
  return 0;
}

int CBkWnd::OnLButtonUp(UINT, int, int, int) {
  m_state &= ~BKS_PRESSED;
  InvalidateIfStateVisuals();
  return 0;
}

int CBkWnd::OnLButtonDblClk(UINT, int, int) { return 0; }
int CBkWnd::OnRButtonDown(UINT, int, int) { return 0; }
int CBkWnd::OnRButtonUp(UINT, int, int, int) { return 0; }
int CBkWnd::OnReservedMouse(UINT, int, int) { return 0; }
int CBkWnd::OnMouseWheel(UINT, int, int, int) { return 0; }
int CBkWnd::OnCreateHook(int) { return 1; }

// Must run while the parent key still resolves, because the hover and capture references are
// cleared by climbing through the parents.
int CBkWnd::Release() {
  ForgetHoverChild(this);
  ForgetCaptureChild(this);
  RemoveToolTip();
  return 1;
}

int CBkWnd::OnKeyDown(UINT, UINT, UINT) {
  if (m_owner) {
    // The record lives on the stack, so the owner must not keep its address after OnNotify
    // returns.
    BkNotifyRecord r{BKN_KEYDOWN, 0, 0, this, 0, 0};
    m_owner->OnNotify(&r);
  }
  return 0;
}

int CBkWnd::OnKeyUp(UINT, UINT, UINT) {
  if (m_owner) {
    BkNotifyRecord r{BKN_KEYUP, 0, 0, this, 0, 0};
    m_owner->OnNotify(&r);
  }
  return 0;
}

// Turns one position item into a coordinate along an axis of the given length. With length 200 and
// value 10 the result is 10 from the near edge, 190 with farEdge, 110 with center and 90 with
// both.
int CBkWnd::PosCoord(const BkPosItem& item, int length) {
  // In 64 bits and clamped: a theme's values may sit at the ends of the int range.
  long long v = item.value, l = length, c;
  if (item.center)
    c = item.farEdge ? l / 2 - v : l / 2 + v;
  else
    c = item.farEdge ? l - v : v;
  // The limit on each side lets CalcSize subtract two results without overflow: the largest
  // difference is 0x7FFFFFFE.
  if (c > 0x3FFFFFFF) c = 0x3FFFFFFF;
  if (c < -0x3FFFFFFF) c = -0x3FFFFFFF;
  return static_cast<int>(c);
}

// On entry size holds the space on offer, on return the control's own size. One value means a
// fixed width and height, where an axis marked farEdge keeps the offered length. Four values are
// edges: 10,5,-10,-5 in 200 by 100 gives 190 - 10 = 180 and 95 - 5 = 90. Other counts leave the
// size unchanged.
int CBkWnd::CalcSize(SIZE* size) {
  if (!size) return 1;
  if (m_pos.count == 1) {
    if (!m_pos.item[0].farEdge) size->cx = m_pos.item[0].value;
    if (!m_pos.item[1].farEdge) size->cy = m_pos.item[1].value;
  } else if (m_pos.count == 4) {
    int w = size->cx, h = size->cy;
    size->cx = PosCoord(m_pos.item[2], w) - PosCoord(m_pos.item[0], w);
    size->cy = PosCoord(m_pos.item[3], h) - PosCoord(m_pos.item[1], h);
  }
  return 1;
}

void CBkWnd::PaintContent(HDC) {}

// Claims the message only when it concerns the host window; for other windows it returns 0 and
// leaves the cursor alone.
int CBkWnd::OnSetCursor(HWND window) {
  if (window && window == m_host) {
    ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(m_style.cursor)));
    return 1;
  }
  return 0;
}

void CBkWnd::OnShowChanged(BOOL visible) {
  if (!IsVisible()) {
    RemoveToolTip();
    // The control no longer paints: its parent repaints the area it leaves.
    CBkWnd* parent = GetParentWnd();
    // A request in this control's own name would be dropped, since CanAskHost refuses a hidden
    // control.
    if (parent) InvalidateBkWnd(parent, &m_rect);
  } else if (visible) {
    UpdateToolTip();
  }
}

void CBkWnd::OnDisableChanged(BOOL) {}
void CBkWnd::OnEffectChanged(BOOL) {}

// The cx and cy passed in are the space on offer, which CalcSize may replace with the control's
// own size. The moved flag makes the next Paint prepare its cache for the new rectangle; no
// repaint is requested here.
int CBkWnd::Move(WINDOWPOS* pos) {
  if (!pos) return 0;
  SIZE size{pos->cx, pos->cy};
  CalcSize(&size);
  m_rect = RECT{pos->x, pos->y, pos->x + size.cx, pos->y + size.cy};
  if (IsVisible()) UpdateToolTip();
  m_moved = 1;
  return 1;
}

IDropTarget* CBkWnd::GetDropTarget() {
  // The cast goes sideways between interfaces, so a target that does not also implement
  // IDropTarget yields null.
  return m_dropTarget ? dynamic_cast<IDropTarget*>(m_dropTarget) : nullptr;
}

// Prepares the control for reuse. The tool and the tab order entry go first, because removing them
// needs the fields cleared below. The control's own key is kept, so it stays registered.
void CBkWnd::Reset() {
  RemoveToolTip();
  LeaveTaborder();
  m_style.ResetKeepName();
  m_pos = BkPosRecord{};
  m_rect = RECT{};
  m_parentKey = 0;
  m_host = m_layer = nullptr;
  m_id = 0;
  m_state = 0;
  m_focused = 0;
  m_owner = nullptr;
  m_itemData = 0;
  m_tabOrder = nullptr;
  m_toolTipWindow = nullptr;
  m_toolTipText.clear();
  m_moved = 0;
  m_skinOffsetY = m_skinHeight = 0;
  m_effectActive = 0;
  m_drag = 0;
  m_dropTarget = nullptr;
  m_dragInner = 0;
  m_space = 1;
  m_acceptParent = 1;
  m_hoverParent = 0;
  m_taborder = 0;
  m_focus = 1;
  m_accept = 0;
  m_parentShown = 1;
  m_dirty = 1;
  // The old effects go; a recycled control starts with an empty list of its own, as a new one.
  m_effects = std::make_unique<CBkEffectRenderer>();
}

BOOL CBkWnd::HitTest(int x, int y) {
  POINT pt{x, y};
  return ::PtInRect(&m_rect, pt);
}

// Stores the rectangle and nothing else: unlike Move, it neither sets the moved flag nor updates
// the tool tip.
void CBkWnd::SetRect(const RECT* rect) {
  if (rect) m_rect = *rect;
}

void CBkWnd::OnCreated(HWND host) {
  SetHostHwnd(host);
  SetLayerHwnd(m_layer);
  if (m_tabOrder) m_tabOrder->Add(this);
  OnCreateHook(0);
}

void CBkWnd::SetHostHwnd(HWND host) { m_host = host; }
void CBkWnd::SetLayerHwnd(HWND layer) { m_layer = layer; }
BOOL CBkWnd::IsBackground() { return m_style.background != 0; }
void CBkWnd::SetBackground(int background) { m_style.background = background; }
void CBkWnd::SetItemData(int data) { m_itemData = data; }
int CBkWnd::GetItemData() { return m_itemData; }
BOOL CBkWnd::HasFocus() { return m_focused; }

// The request climbs from parent to parent. A control without a parent answers with the control
// asked for, which SetFocus takes as consent.
CBkWnd* CBkWnd::SetFocusChild(CBkWnd* control) {
  CBkWnd* parent = GetParentWnd();
  return parent ? parent->SetFocusChild(control) : control;
}

// Posting lets the current call finish before the control is deleted. The message carries keys
// instead of pointers, because either control may be gone by the time it is handled.
void CBkWnd::DeleteLater(HWND window) {
  HWND target = window ? window : m_host;
  if (target && ::IsWindow(target))
    ::PostMessageW(target, MessageDeleteControl, static_cast<WPARAM>(m_parentKey),
                   static_cast<LPARAM>(m_key));
}

void CBkWnd::SetSkinOffsetY(int offset) {
  m_skinOffsetY = offset;
  Invalidate();
}

void CBkWnd::SetSkinHeight(int height) {
  m_skinHeight = height;
  Invalidate();
}

// Builds the path from the outermost ancestor down: ids 1, 20 and 305 give "1,20,305". Each level
// clears the string, which is harmless because the parent's part is written before anything is
// appended.
void CBkWnd::GetIdPath(std::string& out) {
  out.clear();
  CBkWnd* parent = GetParentWnd();
  if (parent) {
    parent->GetIdPath(out);
    out += ",";
  }
  out += std::to_string(m_id);
}

// A plain control is a leaf, so the container queries from here on answer with FALSE, null or -1
// and the layout calls do nothing.
BOOL CBkWnd::IsContainer() { return FALSE; }
CBkWnd* CBkWnd::FindChildById(int) { return nullptr; }
CBkWnd* CBkWnd::ChildFromPoint(POINT*, BOOL) { return nullptr; }
void CBkWnd::LayoutChildren() {}
void CBkWnd::LayoutChild(CBkWnd*) {}
int CBkWnd::IndexOfChild(CBkWnd*) { return -1; }
BkChildPos CBkWnd::FindChildEntry(CBkWnd*) { return nullptr; }
BkChildPos CBkWnd::GetChildEntry(int) { return nullptr; }
void CBkWnd::SetDropTarget(IBkDropTarget* target) { m_dropTarget = target; }
void CBkWnd::SetToolTipWindow(HWND* toolTipWindow) { m_toolTipWindow = toolTipWindow; }
int CBkWnd::ShouldShowToolTip() { return 1; }
BOOL CBkWnd::HasToolTip() { return !m_toolTipText.empty(); }
int CBkWnd::ReservedHook(int) { return 1; }

// Climbs only as long as the parent is a container.
void CBkWnd::ForgetHoverChild(CBkWnd* control) {
  CBkWnd* parent = GetParentWnd();
  if (parent && parent->IsContainer()) parent->ForgetHoverChild(control);
}

void CBkWnd::ForgetCaptureChild(CBkWnd* control) {
  CBkWnd* parent = GetParentWnd();
  if (parent && parent->IsContainer()) parent->ForgetCaptureChild(control);
}

void CBkWnd::GetPos(BkPosRecord* out) {
  if (out) *out = m_pos;
}

void CBkWnd::SetPos(const BkPosRecord* record, BOOL redraw) {
  if (!record) return;
  // Requests the old rectangle before ApplyPos changes it; otherwise the place the control leaves
  // would keep its old picture. This happens even when redraw is FALSE, which skips only the
  // request for the new place.
  Invalidate();
  m_pos = *record;
  ApplyPos();
  if (redraw) Invalidate();
}

void CBkWnd::GetRect(RECT* out) {
  if (out) *out = m_rect;
}

// The dirty mark is set even if the host request is dropped because the control is hidden, so a
// cached picture is still refreshed at the next Paint.
void CBkWnd::Invalidate() {
  m_dirty = 1;
  InvalidateBkWnd(this, &m_rect);
}

void CBkWnd::Redraw() { Invalidate(); }

void CBkWnd::SetCheck(BOOL check) {
  if (check)
    m_state |= BKS_CHECKED;
  else
    m_state &= ~BKS_CHECKED;
  Invalidate();
}

// A disabled ancestor disables everything below it, although the bit is set only on the ancestor
// itself.
BOOL CBkWnd::IsDisabled() {
  for (CBkWnd* w = this; w; w = w->GetParentWnd())
    if (w->m_state & BKS_DISABLED) return TRUE;
  return FALSE;
}

// Disabling also drops the hover bit, and enabling does not bring it back.
void CBkWnd::SetDisable(BOOL disable) {
  if (disable)
    m_state = (m_state | BKS_DISABLED) & ~BKS_HOVER;
  else
    m_state &= ~BKS_DISABLED;
  Invalidate();
}

BOOL CBkWnd::IsVisibleEx(BOOL withAncestors) {
  if (m_state & BKS_HIDDEN) return FALSE;
  if (withAncestors) {
    for (CBkWnd* w = GetParentWnd(); w; w = w->GetParentWnd())
      if (w->m_state & BKS_HIDDEN) return FALSE;
  }
  return TRUE;
}

// OnShowChanged runs even if the hidden bit did not change. On hiding, it is the one that gets the
// vacated area repainted, whatever redraw says, since the Invalidate below then has no effect at
// the host.
void CBkWnd::SetVisible(BOOL show, BOOL redraw) {
  if (show)
    m_state &= ~BKS_HIDDEN;
  else
    m_state |= BKS_HIDDEN;
  OnShowChanged(IsVisible());
  if (redraw) Invalidate();
}

// Replaces the whole style, including values set by single attributes. A control with a real
// window also has that window redrawn directly.
int CBkWnd::SetClass(const char* name) {
  m_style = BkStylePool::Instance().ForClass(name ? name : "");
  Invalidate();
  HWND real = GetRealHwnd();
  if (real && ::IsWindow(real)) {
    RECT client;
    ::GetClientRect(real, &client);
    ::RedrawWindow(real, &client, nullptr, 0x587);
  }
  return 1;
}

// Moves keyboard focus, the tab order's default and the checked mark that goes with it, then asks
// the ancestors for consent.
void CBkWnd::SetFocus() {
  // Set before ::SetFocus, which sends its focus messages before it returns, so their handlers
  // already see the flag.
  m_focused = 1;
  HWND real = GetRealHwnd();
  HWND target = real ? real : m_host;
  // A press on a windowless control of a window that takes no activation (a floating arrow,
  // a tip) leaves the keyboard where it is: focusing its host would activate it.
  if (!real && target && ::IsWindow(target) && ::GetActiveWindow() != target &&
      (::GetWindowLongW(target, GWL_EXSTYLE) & WS_EX_NOACTIVATE))
    target = nullptr;
  if (target && ::IsWindow(target)) ::SetFocus(target);
  if (m_tabOrder) {
    // The old default has to be read before SetDefault replaces it. Only controls with accept set
    // show the default through the checked bit, so the bit is taken from the old one and given to
    // the new one.
    if (CBkWnd* old = static_cast<CBkWnd*>(m_tabOrder->GetDefault())) {
      if (old->m_accept) {
        old->m_state &= ~BKS_CHECKED;
        old->Invalidate();
      }
    }
    if (CBkWnd* now = static_cast<CBkWnd*>(m_tabOrder->SetDefault(this))) {
      if (now->m_accept) {
        now->m_state |= BKS_CHECKED;
        now->Invalidate();
      }
    }
  }
  // If an ancestor answers with a different control, this one was not granted the focus and takes
  // its flag back.
  if (SetFocusChild(this) != this) m_focused = 0;
  Invalidate();
}

void CBkWnd::KillFocus() {
  if (!m_focused) return;
  m_focused = 0;
  Invalidate();
}

void CBkWnd::SetEffectActive(int active) {
  m_effectActive = active;
  OnEffectChanged(active != 0);
}

// Tells whether a child can receive the mouse at a point. Hiding counts through all ancestors,
// while for disabling only the child's own bit is read.
bool CBkWnd::IsEligible(CBkWnd* child, int x, int y) {
  return child && child->IsVisibleEx(TRUE) && !(child->m_state & BKS_DISABLED) &&
         child->HitTest(x, y);
}

// Adds the disabled bit when an ancestor is disabled, so the skin draws the child as disabled
// while its own state stays as it was.
uint32_t CBkWnd::SkinState() {
  uint32_t state = m_state;
  for (CBkWnd* w = GetParentWnd(); w; w = w->GetParentWnd())
    if (w->m_state & BKS_DISABLED) return state | BKS_DISABLED;
  return state;
}

// Returns 0 when the point is accepted and 1 when it is not; in the second case the caller's value
// is left untouched.
HRESULT CBkWnd::QueryAccept(int x, int y, int* accept) {
  if (!accept) return E_INVALIDARG;
  if (!m_drag || !HitTest(x, y)) return 1;
  *accept = 1;
  return 0;
}

HRESULT CBkWnd::DragOver(int x, int y, int* effect) {
  if (!effect || !m_drag || !HitTest(x, y)) return E_INVALIDARG;
  *effect = 1;
  if (!m_owner || !m_dropTarget) return 0;
  BkDragRecord* record = m_dropTarget->GetDragRecord();
  if (!record) return 0;
  // This is the default answer. The owner may change it through the record during OnNotify, and
  // whatever stands there afterwards is returned.
  record->effect = 1;
  BkNotifyRecord r{record->internalDrag ? BKN_DRAGOVER_INTERNAL : BKN_DRAGOVER,
                   x,
                   y,
                   this,
                   reinterpret_cast<intptr_t>(record),
                   0};
  m_owner->OnNotify(&r);
  *effect = record->effect;
  return 0;
}

HRESULT CBkWnd::Drop(DWORD, int x, int y, int* effect) {
  if (!effect) return E_INVALIDARG;
  if (!m_drag || !HitTest(x, y)) return 1;
  if (!m_owner || !m_dropTarget) return 0;
  BkDragRecord* record = m_dropTarget->GetDragRecord();
  if (!record) return 0;
  BkNotifyRecord r{record->internalDrag ? BKN_DROP_INTERNAL : BKN_DROP,
                   x,
                   y,
                   this,
                   reinterpret_cast<intptr_t>(record),
                   0};
  m_owner->OnNotify(&r);
  return 0;
}

// A container parent works out the rectangle from the record. Without one there is no length to
// measure from, so the four values are taken directly as left, top, right and bottom.
void CBkWnd::ApplyPos() {
  CBkWnd* parent = GetParentWnd();
  if (parent && parent->IsContainer()) {
    parent->LayoutChild(this);
  } else {
    m_rect =
        RECT{m_pos.item[0].value, m_pos.item[1].value, m_pos.item[2].value, m_pos.item[3].value};
  }
}

// Reads up to four comma-separated values; '|' measures from the centre and a following '-' from
// the far edge. For "|-50,0,|50,-0" in 300 by 100, PosCoord gives left 100, top 0, right 200 and
// bottom 100. The minus is kept as a flag because an integer could not tell -0 from 0. Empty text
// leaves the record unchanged.
void ParsePosText(const char* value, BkPosRecord* record) {
  if (!value || !*value || !record) return;
  std::string text;
  for (const char* p = value; *p; ++p)
    if (*p != ' ' && *p != '\t') text += *p;
  *record = BkPosRecord{};
  const char* p = text.c_str();
  for (int i = 0; i < 4; ++i) {
    BkPosItem& item = record->item[i];
    if (*p == '|') {
      item.center = 1;
      ++p;
    }
    if (*p == '-') {
      item.farEdge = 1;
      ++p;
    }
    item.value = BkStrToInt(p);
    record->count = i + 1;
    const char* comma = std::strchr(p, ',');
    if (!comma) break;
    p = comma + 1;
  }
}

void ParsePosAttribute(const char* value, CBkWnd* control, int loading) {
  if (!control || !value || !*value) return;
  ParsePosText(value, &control->PosRecord());
  // During loading the rectangle is not worked out yet; a later change applies at once.
  if (!loading) control->ApplyPos();
}

// Tool tips: a control's tool is (host window, address of the control).
namespace {

TOOLINFOW MakeToolInfo(CBkWnd* control, HWND host, const RECT& rect, const wchar_t* text) {
  TOOLINFOW info{};
  info.cbSize = 48;
  info.uFlags = 0;
  info.hwnd = host;
  info.uId = reinterpret_cast<UINT_PTR>(control);
  info.rect = rect;
  info.hinst = ::GetModuleHandleW(nullptr);
  // The text is only borrowed, so it must stay valid until the SendMessage call that uses this
  // record returns.
  info.lpszText = const_cast<wchar_t*>(text);
  return info;
}

}  // namespace

static_assert(sizeof(TOOLINFOW) >= 48, "the tool record has 48 bytes");

// Brings the tool in line with the control's present text, visibility, window and rectangle. It is
// called after each Move, so an unchanged rectangle sends no message.
void CBkWnd::UpdateToolTip() {
  if (!m_toolTipWindow || !*m_toolTipWindow || !::IsWindow(*m_toolTipWindow)) return;
  HWND tip = *m_toolTipWindow;
  if (m_toolIn && !HasToolIn(tip)) RemoveToolTip();  // another window or host since
  // A control that does not show (itself or an ancestor hidden) has no tool: a row scrolled
  // out of view would otherwise answer for the row now shown in its place.
  if (m_toolTipText.empty() || !IsVisible()) {
    RemoveToolTip();
    return;
  }
  TOOLINFOW info = MakeToolInfo(this, m_host, m_rect, m_toolTipText.c_str());
  if (HasToolIn(tip)) {
    if (::EqualRect(&m_toolRect, &m_rect)) return;
    ::SendMessageW(tip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
    m_toolRect = m_rect;
  } else if (ShouldShowToolTip()) {
    ::SendMessageW(tip, WM_SETFONT,
                   reinterpret_cast<WPARAM>(BkFontPool::Instance().GetDefaultFont()), 0);
    if (!::SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info))) return;
    // Recorded only after the window accepted the tool, so RemoveToolTip does not try to delete
    // one that was never added.
    m_toolIn = tip;
    m_toolHost = m_host;
    m_toolOwner = this;
    m_toolRect = m_rect;
  }
}

void CBkWnd::RemoveToolTip() {
  // Only a tool this control added is deleted: no search of the window for the others.
  if (!m_toolIn) return;
  // The tool's id is the address of the control that added it, so no other control may delete it.
  // If the window is already destroyed, only the fields are cleared.
  if (m_toolOwner == this && ::IsWindow(m_toolIn)) {
    // Uses the host stored when the tool was added, since m_host may have changed and the pair of
    // host and id must match.
    TOOLINFOW info = MakeToolInfo(this, m_toolHost, m_rect, nullptr);
    ::SendMessageW(m_toolIn, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  }
  m_toolIn = m_toolHost = nullptr;
  m_toolOwner = nullptr;
  m_toolRect = RECT{};
}

// SetToolTipText lives with the caption controls, whose tool-tip rules it follows.

// Host requests.
namespace {

bool CanAskHost(CBkWnd* control) {
  return control && control->IsVisibleEx(TRUE) && control->GetHostHwnd() &&
         ::IsWindow(control->GetHostHwnd());
}

}  // namespace

// Asks the host to repaint an area in the control's name. The message is sent, not posted, so the
// record can live on the stack.
void InvalidateBkWnd(CBkWnd* control, const RECT* rect) {
  if (!CanAskHost(control) || !rect) return;
  BkNmInvalidate n{};
  n.hdr.hwndFrom = nullptr;
  n.hdr.idFrom = static_cast<UINT_PTR>(control->GetID());
  n.hdr.code = BKNM_INVALIDATE;
  n.key = control->GetKey();
  n.rect = *rect;
  ::SendMessageW(control->GetHostHwnd(), WM_NOTIFY, static_cast<WPARAM>(control->GetID()),
                 reinterpret_cast<LPARAM>(&n));
}

namespace {

BkNmCapture CaptureRecord(CBkWnd* control, int set, CBkWnd* capture) {
  BkNmCapture n{};
  n.hdr.idFrom = static_cast<UINT_PTR>(control->GetID());
  n.hdr.code = BKNM_CAPTURE;
  n.key = control->GetKey();
  n.set = set;
  n.control = capture;
  return n;
}

}  // namespace

// The host answers by writing the control into the record while the message is being sent; if it
// writes nothing, the result is null. Visibility is not checked, so a hidden control can still ask
// about the capture or change it.
CBkWnd* GetHostCapture(CBkWnd* control) {
  if (!control || !control->GetHostHwnd() || !::IsWindow(control->GetHostHwnd())) return nullptr;
  BkNmCapture n = CaptureRecord(control, 0, nullptr);
  ::SendMessageW(control->GetHostHwnd(), WM_NOTIFY, static_cast<WPARAM>(control->GetID()),
                 reinterpret_cast<LPARAM>(&n));
  return n.control;
}

void SetHostCapture(CBkWnd* control, CBkWnd* capture) {
  if (!control || !control->GetHostHwnd() || !::IsWindow(control->GetHostHwnd())) return;
  BkNmCapture n = CaptureRecord(control, 1, capture);
  ::SendMessageW(control->GetHostHwnd(), WM_NOTIFY, static_cast<WPARAM>(control->GetID()),
                 reinterpret_cast<LPARAM>(&n));
}
