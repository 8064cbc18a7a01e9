/*
 * Builds and runs a strip of tabs, each with an optional page loaded from its own theme file. A
 * press on a tab goes through CBkTabItem::Notify to CBkTabControl::OnNotify and on to SetCurSel,
 * which reports to the owner, swaps the pressed bit and the shown page, and scrolls the tab into
 * view. RelayoutTabs places the strip from m_first and leaves m_visible for EnsureVisible and the
 * scroll buttons to read. Tabs, panels and pages are held in m_children, and the other pointers to
 * them are shortcuts that must be cleared with it. The two page buttons are not in m_children, so
 * they are released, painted and hit-tested separately.
 */
#include "ctl/BkTabControl.h"

#include <algorithm>
#include <cstdio>

#include "bk/BkControlRef.h"
#include "bk/BkPools.h"
#include "ctl/ThemeResources.h"
#include "glint/TinyXml.h"
#include "kit/Gdi.h"

namespace {

// The length -1 makes the API count the terminator too: "abc" gives n = 4, and the string is cut
// back to 3 at the end. A failed conversion (0) and an empty text (1) both give an empty string.
std::wstring FromAnsi(const char* text) {
  int n = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 1) return std::wstring();
  std::wstring out(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text, -1, &out[0], n);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

// A null element and a missing attribute both read as 0, so a caller that must tell "absent" from
// "0" has to test the attribute itself, as SetBackend does.
int IntAttribute(Glint::IXmlElement* element, const char* name) {
  const char* v = element ? element->Attribute(name) : nullptr;
  return v ? BkStrToInt(v) : 0;
}

// Negative sizes become 0, which matters when the strip is narrower than its parts; the position
// is passed on as it is.
void MoveTo(CBkWnd* control, int x, int y, int cx, int cy) {
  WINDOWPOS wp{};
  wp.x = x;
  wp.y = y;
  wp.cx = std::max(cx, 0);
  wp.cy = std::max(cy, 0);
  control->Move(&wp);
}

// Rewrites the control's position record in place and moves nothing, so callers follow it with
// MoveTo when the control has to take its new place at once. The format must take exactly two
// ints.
void SetPosText(CBkWnd* control, const char* format, int a, int b) {
  char text[64];
  std::snprintf(text, sizeof(text), format, a, b);
  ParsePosText(text, &control->PosRecord());
}

bool OwnHidden(CBkWnd* control) { return (control->GetState() & BKS_HIDDEN) != 0; }

}  // namespace

// ---- page

CBkTabItemPanel::~CBkTabItemPanel() = default;

// The back pointer is dropped before the base class releases the page, so nothing called from
// there can reach the tab control through it.
int CBkTabItemPanel::Release() {
  m_tabControl = nullptr;
  return CBkDiv::Release();
}

void CBkTabItemPanel::Reset() {
  CBkDiv::Reset();
  m_tabControl = nullptr;
}

// The tab control is told separately only when it is not the parent, otherwise it would hear of
// the same focus change twice. The answer is the parent's alone, null without a parent.
CBkWnd* CBkTabItemPanel::SetFocusChild(CBkWnd* control) {
  CBkWnd* parent = GetParentWnd();
  CBkWnd* answer = parent ? parent->SetFocusChild(control) : nullptr;
  if (m_tabControl && m_tabControl != parent) m_tabControl->SetFocusChild(control);
  return answer;
}

// ---- tab

CBkTabItem::~CBkTabItem() = default;

// The base class is asked first, and its E_FAIL means the name is unknown there; only then are the
// tab's own names tried. A null value is read as an empty text.
HRESULT CBkTabItem::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT hr = CBkDiv::SetAttribute(name, value, loading);
  if (hr != E_FAIL) return hr;
  if (!value) value = "";
  if (IsAttributeName("push_extra", name)) {
    m_pushExtra = BkStrToInt(value);
  } else if (IsAttributeName("skin", name)) {
    m_skin = FindSkin(value);
  } else {
    return E_FAIL;
  }
  return 1;
}

// The owner is the tab control, set with SetNotify in CreateChildren, and it runs its handler
// before this returns. A click has therefore already changed the selection when the mouse handler
// goes on.
void CBkTabItem::Notify(uint32_t code, int x, int y) {
  if (!m_owner) return;
  BkNotifyRecord record{code, x, y, static_cast<IBkWnd*>(this), 0, 0};
  m_owner->OnNotify(&record);
}

int CBkTabItem::OnMouseMove(UINT flags, int x, int y) {
  CBkDiv::OnMouseMove(flags, x, y);
  return 1;
}

// A selected tab without push_extra skips the CBkWnd step and goes straight to the CBkDiv one.
int CBkTabItem::OnMouseEnter() {
  if (m_pushExtra || !IsSelected()) CBkWnd::OnMouseEnter();
  return CBkDiv::OnMouseEnter();
}

// The hover bit is cleared here only when m_hoverParent is not set, and a redraw is spent only on
// a tab that looks different in its states.
int CBkTabItem::OnMouseLeave() {
  if (!m_hoverParent && (m_state & BKS_HOVER)) {
    m_state &= ~BKS_HOVER;
    if (HasStateVisuals()) Redraw();
  }
  return CBkDiv::OnMouseLeave();
}

// Offers the press to the children under the point, then decides between capture, dragging the
// window and reporting a click. Returns 0 only for a tab that is invisible or disabled.
int CBkTabItem::OnLButtonDown(UINT flags, int x, int y) {
  if (!IsVisible() || IsDisabled()) return 0;
  CBkWnd* capture = nullptr;
  m_pressed = nullptr;
  for (CBkWnd* c : m_children) {
    if (!c || c->IsClass("text") || !IsEligible(c, x, y)) continue;
    m_pressed = c;
    // A nonzero answer moves on to the next child, so m_pressed ends up as the last child asked.
    // An answer of 0 ends the search, and that child takes the capture unless it is a background.
    int answer = c->OnLButtonDown(flags, x, y);
    if (answer) continue;
    if (c->IsBackground() || (IsBackground() && c->IsClass("text"))) break;
    capture = c;
    break;
  }
  if (capture) SetHostCapture(this, capture);
  // Dragging needs a background tab, no child that wants the capture and a window that is not
  // maximized. This path returns before the click report, so such a press does not select the tab.
  if (!capture && IsBackground() && m_host && !::IsZoomed(m_host)) {
    // The window is dragged by its tab.
    if (m_dropTarget) m_dropTarget->Disarm();
    // The caption message carries screen coordinates while x and y are client ones. It is posted
    // rather than sent, so the system's move loop starts after this handler has returned.
    POINT screen{x, y};
    ::ClientToScreen(m_host, &screen);
    ::PostMessageW(m_host, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    return 1;
  }
  // A press that landed on a child counts as a click on the tab only if that child lets its parent
  // take part; a press on the bare tab always does.
  if (!m_pressed || m_pressed->GetAcceptParent()) Notify(BKN_TAB_CLICK, x, y);
  return 1;
}

// The release goes to the child that got the press, wherever the mouse is now, provided it still
// has the same host window. m_pressed is cleared afterwards, which ends the pairing begun in
// OnLButtonDown.
int CBkTabItem::OnLButtonUp(UINT flags, int x, int y, int real) {
  CBkWnd* pressed = m_pressed;
  if (pressed && !pressed->IsClass("text") && pressed->GetHostHwnd() == m_host)
    pressed->OnLButtonUp(flags, x, y, real);
  m_pressed = nullptr;
  return 0;
}

int CBkTabItem::OnLButtonDblClk(UINT flags, int x, int y) {
  CBkDiv::OnLButtonDblClk(flags, x, y);
  Notify(BKN_TAB_DBLCLK, x, y);
  return 1;
}

int CBkTabItem::OnRButtonUp(UINT flags, int x, int y, int real) {
  CBkDiv::OnRButtonUp(flags, x, y, real);
  if (real) Notify(BKN_TAB_RCLICK, x, y);
  return 1;
}

// The page gets the key as well as the pressed child, but its answer is dropped: the result is the
// child's, or 0 without one.
int CBkTabItem::OnKeyDown(UINT key, UINT repeat, UINT keyFlags) {
  int answer = 0;
  CBkWnd* focus = m_pressed;
  if (focus && focus != this && focus->GetHostHwnd() == m_host)
    answer = focus->OnKeyDown(key, repeat, keyFlags);
  if (m_page) m_page->OnKeyDown(key, repeat, keyFlags);
  return answer;
}

void CBkTabItem::PaintContent(HDC dc) {
  if (m_pushExtra && IsSelected() && m_skin)
    m_skin->Draw(dc, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, IsDisabled() ? 3 : 2);
}

// The page is only let go here, not released: it is held in the tab control's m_children.
void CBkTabItem::Reset() {
  CBkDiv::Reset();
  m_pushExtra = 0;
  m_skin = nullptr;
  m_page = nullptr;
}

// The page is not a child of the tab, so the base class does not reach it; this and the next two
// setters pass the value on by hand to keep tab and page in the same window.
void CBkTabItem::SetHostHwnd(HWND host) {
  CBkDiv::SetHostHwnd(host);
  if (m_page) m_page->SetHostHwnd(host);
}

void CBkTabItem::SetLayerHwnd(HWND layer) {
  CBkDiv::SetLayerHwnd(layer);
  if (m_page) m_page->SetLayerHwnd(layer);
}

void CBkTabItem::SetDropTarget(IBkDropTarget* target) {
  CBkDiv::SetDropTarget(target);
  if (m_page) m_page->SetDropTarget(target);
}

// The tab passes itself up instead of the control that took the focus, so its parent sees the tab
// as the focused child.
CBkWnd* CBkTabItem::SetFocusChild(CBkWnd* control) {
  m_focused = 1;
  CBkWnd* parent = GetParentWnd();
  return parent ? parent->SetFocusChild(this) : nullptr;
}

// The search goes on into the page even while it is hidden, so controls on unselected pages can be
// found by id.
CBkWnd* CBkTabItem::FindChildById(int id) {
  CBkWnd* found = CBkDiv::FindChildById(id);
  if (!found && m_page) found = m_page->FindChildById(id);
  return found;
}

// The tab's own children come first, then its page if that is visible. The fallback is the tab
// itself and not null, even for a point outside it, so a caller has to test the point first if
// that matters.
CBkWnd* CBkTabItem::ChildFromPoint(POINT* point, BOOL includeBackground) {
  CBkWnd* found = CBkDiv::ChildFromPoint(point, includeBackground);
  if (found && found != this) return found;
  if (point && m_page && m_page->IsVisible() && ::PtInRect(&m_page->Rect(), *point)) {
    CBkWnd* inPage = m_page->ChildFromPoint(point, includeBackground);
    if (inPage) return inPage;
  }
  return this;
}

// ---- tab control

// The page buttons stay with their creator, which deletes them at shut-down; a control being
// deleted must not call into the registry, which may be emptying itself.
CBkTabControl::~CBkTabControl() = default;

// CBkWnd::Load is used because the children are made here and not by CBkDiv. The order matters:
// the attributes supply the button skins and the starting tab, CreateChildren throws away existing
// page buttons, and SetCurSel needs the tabs. With cursel left at -1 nothing is selected.
int CBkTabControl::Load(Glint::IXmlElement* element) {
  if (!element) return 0;
  if (!CBkWnd::Load(element)) return 0;
  CreateChildren(element->FirstChildElement());
  CreatePageButtons();
  SetCurSel(m_curSelAttr);
  return 1;
}

// Returns 1 for an attribute that was taken and E_FAIL for an unknown name, or for an unknown
// value of tabalign and pagealign. Integer values are stored without a range check and take effect
// at the next layout.
HRESULT CBkTabControl::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT hr = CBkDiv::SetAttribute(name, value, loading);
  if (hr != E_FAIL) return hr;
  if (!value) value = "";
  if (IsAttributeName("tabalign", name)) {
    if (IsAttributeName("top", value)) m_tabAlign = kTop;
    else if (IsAttributeName("left", value)) m_tabAlign = kLeft;
    else return E_FAIL;
    return 1;
  }
  if (IsAttributeName("pagealign", name)) {
    // The index in this list is stored as the alignment itself, so its order must match the values
    // of kNone, kAllFront, kAllBackend and kBothSides.
    static const char* const kNames[] = {"none", "allfront", "allbackend", "bothsides"};
    for (int i = 0; i < 4; ++i) {
      if (IsAttributeName(kNames[i], value)) {
        m_pageAlign = i;
        return 1;
      }
    }
    return E_FAIL;
  }
  if (IsAttributeName("prevskin", name)) {
    m_prevSkin = value;
    return 1;
  }
  if (IsAttributeName("nextskin", name)) {
    m_nextSkin = value;
    return 1;
  }
  struct IntField {
    const char* name;
    int CBkTabControl::*field;
  };
  static const IntField kInts[] = {
      {"tabwidth", &CBkTabControl::m_tabWidth},     {"tabheight", &CBkTabControl::m_tabHeight},
      {"tabminsize", &CBkTabControl::m_tabMinSize}, {"tabmarginx", &CBkTabControl::m_tabMarginX},
      {"tabmarginy", &CBkTabControl::m_tabMarginY}, {"tabpanelgap", &CBkTabControl::m_tabPanelGap},
      {"tabstartpos", &CBkTabControl::m_tabStartPos}, {"cursel", &CBkTabControl::m_curSelAttr},
      {"pagewidth", &CBkTabControl::m_pageWidth},   {"pageheight", &CBkTabControl::m_pageHeight},
  };
  for (const IntField& f : kInts) {
    if (IsAttributeName(f.name, name)) {
      this->*f.field = BkStrToInt(value);
      return 1;
    }
  }
  return E_FAIL;
}

// Clears what was built or computed at run time and leaves the attributes alone. The pointers
// dropped here refer to controls held in m_children, so this belongs next to every release of the
// children.
void CBkTabControl::ForgetRunState() {
  m_tabs.clear();
  m_curSel = -1;
  m_curPage = nullptr;
  m_front = m_backend = nullptr;
  m_frontExtent = m_backendExtent = 0;
  m_tabLength = 0;
  m_first = 0;
  m_visible = 0;
  m_pageButtonsShown = false;
}

int CBkTabControl::Release() {
  int answer = CBkDiv::Release();
  ForgetRunState();
  ReleasePageButtons();
  return answer;
}

void CBkTabControl::Reset() {
  CBkDiv::Reset();
  ReleasePageButtons();
  ForgetRunState();
  m_templates.clear();
  m_tabAlign = kTop;
  m_pageAlign = kNone;
  m_tabWidth = m_tabHeight = m_tabMinSize = 1;
  m_tabMarginX = m_tabMarginY = m_tabPanelGap = m_tabStartPos = 0;
  m_curSelAttr = -1;
  m_prevSkin.clear();
  m_nextSkin.clear();
  m_pageWidth = m_pageHeight = 0;
  m_backendMargin = m_backendMinSize = m_backendAutoHide = 0;
}

// Calls CBkWnd::Move and so bypasses CBkDiv's version; the children are placed by RelayoutTabs
// from the new rectangle.
int CBkTabControl::Move(WINDOWPOS* pos) {
  CBkWnd::Move(pos);
  RelayoutTabs();
  return 1;
}

void CBkTabControl::OnCreated(HWND host) {
  CBkDiv::OnCreated(host);
  CBkWnd* extra[] = {m_front, m_backend, m_prev, m_next};
  for (CBkWnd* c : extra) {
    if (!c) continue;
    c->OnCreated(host);
    c->SetHostHwnd(m_host);
    c->SetLayerHwnd(m_layer);
    c->SetDropTarget(m_dropTarget);
  }
}

// Starts from an empty control, so it can be called again with new elements. Elements with other
// tags are skipped, and a control that fails to load is left out without stopping the rest.
int CBkTabControl::CreateChildren(Glint::IXmlElement* first) {
  CBkDiv::Release();
  ForgetRunState();
  ReleasePageButtons();
  m_templates.clear();
  for (Glint::IXmlElement* e = first; e; e = e->NextSiblingElement()) {
    const char* tag = e->Name();
    if (!tag) continue;
    const char* make = nullptr;
    if (IsAttributeName("tabitem", tag)) make = "tabitem";
    else if (IsAttributeName("front", tag) || IsAttributeName("backend", tag)) make = "div";
    else if (IsAttributeName("template", tag)) {
      // A template makes no control; a clone is kept because the source element belongs to a
      // document that may be gone later.
      Glint::IXmlElement* copy = e->Clone();
      if (copy) m_templates.emplace_back(copy);
      continue;
    }
    if (!make) continue;
    CBkWnd* control = CBkObjectPool::Instance().CreateByTag(make);
    if (!control) continue;
    // Must come before Load and before any mouse input: this is how the tabs' click reports find
    // their way to OnNotify.
    control->SetNotify(static_cast<INotify*>(this));
    AdoptChild(control);
    if (!control->Load(e)) {
      // A half-made control is given back rather than kept.
      GiveBackControl(control);
      OnChildCreated(e, nullptr);
      continue;
    }
    // Of the two possible values of make, "tabitem" and "div", only the first begins with a t.
    if (make[0] == 't') {
      CBkTabItem* tab = static_cast<CBkTabItem*>(control);
      m_tabs.push_back(tab);
      LoadTabPage(e, tab);
    } else if (IsAttributeName("front", tag)) {
      SetFront(control, e);
    } else {
      SetBackend(control, e);
    }
    OnChildCreated(e, control);
    m_children.push_back(control);
  }
  return 1;
}

// Each early return leaves the tab without a page, which is allowed: the layout and the selection
// both test for a null page. The document lives only as long as this call, so the page has to read
// all it needs in Load.
void CBkTabControl::LoadTabPage(Glint::IXmlElement* tabElement, CBkTabItem* tab) {
  if (!tabElement || !tab) return;
  const char* file = tabElement->Attribute("file");
  if (!file || !*file) return;
  std::wstring directory = GetThemeDirectory();
  if (directory.empty()) return;
  Glint::TinyXml xml;
  if (!xml.LoadFile(directory + L"\\" + FromAnsi(file))) return;
  Glint::IXmlElement* root = xml.RootElement();
  if (!root || !root->Name()) return;
  CBkWnd* made = CBkObjectPool::Instance().CreateByTag("tabitempanel");
  if (!made) return;
  if (!made->IsClass("tabitempanel")) {
    GiveBackControl(made);
    return;
  }
  auto* page = static_cast<CBkTabItemPanel*>(made);
  AdoptChild(page);
  if (!page->Load(root)) {
    GiveBackControl(page);
    return;
  }
  // A page starts hidden, and SetCurSel shows the one that belongs to the selected tab.
  page->SetVisible(FALSE, FALSE);
  tab->SetPage(page);
  page->SetTabControl(this);
  m_children.push_back(page);
}

// The size attribute runs along the strip and the tab height or width across it: size 100 with tab
// height 30 gives "0,0,100,30".
void CBkTabControl::SetFront(CBkWnd* panel, Glint::IXmlElement* element) {
  m_front = panel;
  int size = IntAttribute(element, "size");
  if (IsTop()) SetPosText(panel, "0,0,%d,%d", size, m_tabHeight);
  else SetPosText(panel, "0,0,%d,%d", m_tabWidth, size);
}

// A missing attribute keeps the value already held instead of setting it to 0. In the position
// text "-0" stands for the far edge, so minsize 80 with tab height 30 gives "-80,0,-0,30".
void CBkTabControl::SetBackend(CBkWnd* panel, Glint::IXmlElement* element) {
  m_backend = panel;
  if (element->Attribute("margin")) m_backendMargin = IntAttribute(element, "margin");
  if (element->Attribute("minsize")) m_backendMinSize = IntAttribute(element, "minsize");
  if (element->Attribute("autohide")) m_backendAutoHide = IntAttribute(element, "autohide");
  if (IsTop()) SetPosText(panel, "-%d,0,-0,%d", m_backendMinSize, m_tabHeight);
  else SetPosText(panel, "0,-%d,%d,-0", m_backendMinSize, m_tabWidth);
}

// The members are cleared before the buttons are given back, so code called meanwhile does not
// find a button that is on its way out.
void CBkTabControl::ReleasePageButtons() {
  CBkImageBtnWnd* buttons[] = {m_prev, m_next};
  m_prev = m_next = nullptr;
  m_pageButtonsShown = false;
  for (CBkImageBtnWnd* b : buttons) GiveBackControl(b);
}

// A button that cannot be made leaves its slot null, and the layout then works without paging,
// since it needs both. They start hidden until RelayoutTabs finds the tabs too many.
void CBkTabControl::CreatePageButtons() {
  ReleasePageButtons();
  CBkImageBtnWnd** slots[] = {&m_prev, &m_next};
  const std::string* skins[] = {&m_prevSkin, &m_nextSkin};
  for (int i = 0; i < 2; ++i) {
    CBkWnd* made = CBkObjectPool::Instance().CreateByTag("imgbtn");
    if (!made) continue;
    if (!made->IsClass("imgbtn")) {
      GiveBackControl(made);
      continue;
    }
    AdoptChild(made);
    made->SetNotify(static_cast<INotify*>(this));
    made->SetAttribute("skin", skins[i]->c_str(), 1);
    made->SetVisible(FALSE, FALSE);
    *slots[i] = static_cast<CBkImageBtnWnd*>(made);
  }
}

// The length left for tabs between the panels. m_frontExtent must be up to date. An auto-hiding
// backend is not counted, because it takes room only once the tabs do not fit: width 1000, front
// 100 and minsize 80 leave 820, or 900 with autohide.
int CBkTabControl::GetStripSpace() const {
  int length = IsTop() ? m_rect.right - m_rect.left : m_rect.bottom - m_rect.top;
  int space = length;
  if (m_front && !OwnHidden(m_front)) space -= m_frontExtent;
  if (m_backend && !OwnHidden(m_backend) && !m_backendAutoHide) space -= m_backendMinSize;
  return space;
}

// Tries fewer and fewer tabs until a share reaches the minimum, and returns the share before that
// one. With 100 usable, five tabs and a minimum of 30 the shares are 20, 25 and 33, so the answer
// is 25. If no share gets there, one tab takes the whole length.
int CBkTabControl::FitTabLength(int usable) const {
  int count = GetItemCount();
  if (count <= 0) return 0;
  int q = usable / count;
  if (q >= m_tabMinSize || q <= 0) return q;
  int previous = q;
  for (int n = count - 1; n >= 1; --n) {
    q = usable / n;
    if (q >= m_tabMinSize) return previous;
    previous = q;
  }
  return usable;
}

// Returns the length the buttons take from the strip, 0 when there are none. Both panel extents
// must be set first. On both sides of a top strip at 0, with front 100, usable 600 and page width
// 20, they stand at 100 and 680 and cost 40.
int CBkTabControl::PlacePageButtons(int usable) {
  if (!m_prev || !m_next || m_pageAlign == kNone) return 0;
  const RECT& r = m_rect;
  int pw = m_pageWidth, ph = m_pageHeight;
  POINT prev{}, next{};
  bool top = IsTop();
  switch (m_pageAlign) {
    case kAllFront:
      prev = top ? POINT{r.left + m_frontExtent, r.top} : POINT{r.left, r.top + m_frontExtent};
      next = top ? POINT{r.left + m_frontExtent + pw, r.top}
                 : POINT{r.left + pw, r.top + m_frontExtent};
      break;
    case kAllBackend:
      prev = top ? POINT{r.right - m_backendExtent - 2 * pw, r.top}
                 : POINT{r.left, r.bottom - m_backendExtent - ph};
      next = top ? POINT{r.right - m_backendExtent - pw, r.top}
                 : POINT{r.left + pw, r.bottom - m_backendExtent - ph};
      break;
    default:  // both sides
      prev = top ? POINT{r.left + m_frontExtent, r.top} : POINT{r.left, r.top + m_frontExtent};
      next = top ? POINT{r.left + m_frontExtent + usable - pw, r.top}
                 : POINT{r.left, r.top + m_frontExtent + usable - ph};
      break;
  }
  SetPosText(m_prev, "%d,%d", pw, ph);
  m_prev->PosRecord().count = 1;
  SetPosText(m_next, "%d,%d", pw, ph);
  m_next->PosRecord().count = 1;
  MoveTo(m_prev, prev.x, prev.y, pw, ph);
  MoveTo(m_next, next.x, next.y, pw, ph);
  return top ? 2 * pw : 2 * ph;
}

// The buttons show or hide as a pair, and m_pageButtonsShown stays false if either is missing, so
// the layout does not shift the tabs for a lone button.
void CBkTabControl::ShowPageButtons(bool show) {
  if (!m_prev || !m_next) {
    m_pageButtonsShown = false;
    return;
  }
  m_pageButtonsShown = show;
  m_prev->SetVisible(show ? TRUE : FALSE, FALSE);
  m_next->SetVisible(show ? TRUE : FALSE, FALSE);
}

// Pages not yet in this control's window are left alone.
void CBkTabControl::PlacePage(CBkTabItemPanel* page) {
  if (!page || page->GetHostHwnd() != m_host) return;
  BkPosRecord record;
  page->GetPos(&record);
  // A page without a rectangle of its own fills the control below (or right of) the strip.
  if (record.count < 4) ParsePosText("0,0,-0,-0", &record);
  // Item 1 is the top edge and item 0 the left one. It is forced to a plain distance from the near
  // side whatever the page asked for: tab height 30 and gap 4 put the page's top at 34.
  BkPosItem& edge = record.item[IsTop() ? 1 : 0];
  edge.value = (IsTop() ? m_tabHeight : m_tabWidth) + m_tabPanelGap;
  edge.farEdge = 0;
  edge.center = 0;
  page->SetPos(&record, FALSE);
}

// Measures the front panel, sizes the tabs, places the backend and then the tabs from m_first on.
// L and M are a tab's length and margin along the strip. It depends on m_curSel and may change
// m_first to keep the selection in range.
void CBkTabControl::RelayoutTabs() {
  const bool top = IsTop();
  const RECT r = m_rect;
  const int length = top ? r.right - r.left : r.bottom - r.top;
  const int L = top ? m_tabWidth : m_tabHeight;
  const int M = top ? m_tabMarginX : m_tabMarginY;
  const int count = GetItemCount();

  m_frontExtent = m_backendExtent = 0;
  if (m_front) {
    MoveTo(m_front, r.left, r.top, r.right - r.left, r.bottom - r.top);
    // The extent is read back after the move, when the rectangle is current. The panel is also
    // shown before GetStripSpace runs, which does not count a hidden one.
    m_frontExtent = top ? m_front->Rect().right - m_front->Rect().left
                        : m_front->Rect().bottom - m_front->Rect().top;
    m_front->SetVisible(TRUE, FALSE);
  }
  int usable = GetStripSpace() - m_tabStartPos;
  // Whole tabs are counted: 600 usable at 100 + 2 each holds 5, so five tabs fit and six do not. A
  // step of 0 or less counts as fitting, which also avoids the division.
  bool allFit = (L + M) <= 0 || usable / (L + M) >= count;
  bool needButtons = false;
  int room;  // the length the tabs may take
  if (allFit) {
    m_tabLength = L;
    int used = (L + M) * count;
    // When all tabs fit, the backend panel takes everything they leave over.
    m_backendExtent = length - m_tabStartPos - m_frontExtent - used;
    room = used;
  } else {
    m_backendExtent = m_backendMinSize;
    if (m_backendAutoHide) usable -= m_backendMinSize;
    // Tabs shrink evenly before paging is considered: 600 usable, ten tabs and margin 2 give (600
    // - 20) / 10 = 58. Only a result below the minimum brings in the buttons.
    m_tabLength = count ? (usable - M * count) / count : m_tabMinSize;
    if (m_tabLength < m_tabMinSize) {
      needButtons = m_prev && m_next && m_pageAlign != kNone;
      usable -= PlacePageButtons(usable);
      m_tabLength = FitTabLength(usable) - M;
    }
    room = usable;
  }
  ShowPageButtons(needButtons);

  if (m_backend) {
    int ext = std::max(m_backendExtent, 0);
    if (top) {
      SetPosText(m_backend, "-%d,0,-0,%d", ext, m_tabHeight);
      MoveTo(m_backend, r.right - m_backendMargin - ext, r.top, r.right - r.left, r.bottom - r.top);
    } else {
      SetPosText(m_backend, "0,-%d,%d,-0", ext, m_tabWidth);
      MoveTo(m_backend, r.left, r.bottom - m_backendMargin - ext, r.right - r.left,
             r.bottom - r.top);
    }
    // An auto-hiding backend appears only when the tabs do not all fit, the same case in which its
    // minimum size was taken from the usable length above.
    m_backend->SetVisible((m_backendAutoHide && allFit) ? FALSE : TRUE, FALSE);
  }

  // The page buttons before the tabs move them; the room the buttons took is already out of
  // `room`, so the tabs are measured from their own start.
  int start = m_tabStartPos;
  if (m_pageButtonsShown) start += (m_pageAlign == kAllFront ? 2 : m_pageAlign == kBothSides ? 1 : 0) * m_pageWidth;
  const int step = m_tabLength + M;
  int capacity = step > 0 ? static_cast<int>(static_cast<double>(room) / step + 0.5) : count;

  // A selection at or after the end of the visible range becomes its last tab.
  if (m_curSel >= 0 && m_curSel >= m_first + capacity) m_first = std::max(m_curSel - capacity + 1, 0);
  // Keeps the end of the strip filled: if fewer tabs remain after m_first than fit, the range
  // moves back. The next line catches more capacity than tabs.
  if (count - m_first < capacity) m_first = count - capacity;
  if (m_first < 0) m_first = 0;

  int offset = start;
  m_visible = 0;
  for (int i = 0; i < count; ++i) {
    CBkTabItem* tab = m_tabs[i];
    if (!tab) continue;
    // Counted from start, so the tab is hidden as soon as its margin and length would pass the
    // room. m_visible therefore holds what is really shown, not the estimated capacity.
    if (i < m_first || offset - start + M + m_tabLength > room) {
      tab->SetVisible(FALSE, FALSE);
      continue;
    }
    tab->SetVisible(TRUE, FALSE);
    ++m_visible;
    int len = std::max(m_tabLength, 0);
    if (top) {
      char text[64];
      std::snprintf(text, sizeof(text), "%d,%d,%d,%d", 0, 0, len, m_tabHeight - m_tabMarginY);
      ParsePosText(text, &tab->PosRecord());
      MoveTo(tab, r.left + m_frontExtent + m_tabMarginX + offset, r.top + m_tabMarginY,
             r.right - r.left, r.bottom - r.top);
    } else {
      char text[64];
      std::snprintf(text, sizeof(text), "%d,%d,%d,%d", 0, 0, m_tabWidth - m_tabMarginX, len);
      ParsePosText(text, &tab->PosRecord());
      MoveTo(tab, r.left + m_tabMarginX, r.top + m_frontExtent + m_tabMarginY + offset,
             r.right - r.left, r.bottom - r.top);
    }
    PlacePage(tab->GetPage());
    offset += M + m_tabLength;
  }
}

CBkTabItem* CBkTabControl::GetItem(int n) const {
  return (n >= 0 && n < GetItemCount()) ? m_tabs[static_cast<size_t>(n)] : nullptr;
}

int CBkTabControl::IndexOfTab(CBkWnd* tab) const {
  for (size_t i = 0; i < m_tabs.size(); ++i)
    if (m_tabs[i] == tab) return static_cast<int>(i);
  return -1;
}

void CBkTabControl::Notify(uint32_t code, intptr_t data) {
  if (!m_owner) return;
  BkNotifyRecord record{code, 0, 0, static_cast<IBkWnd*>(this), data, 0};
  m_owner->OnNotify(&record);
}

// Takes the pressed bit off each tab, not just the selected one, and hides the pages still
// showing, so SetCurSel starts from a state with nothing selected.
void CBkTabControl::DeselectAll() {
  for (CBkTabItem* tab : m_tabs) {
    if (!tab) continue;
    tab->SetState(tab->GetState() & ~BKS_PRESSED);
    CBkTabItemPanel* page = tab->GetPage();
    if (page && !OwnHidden(page)) page->SetVisible(FALSE, FALSE);
  }
  m_curSel = -1;
  m_curPage = nullptr;
}

// Returns the previous index, or -1 both for an index out of range and when nothing was selected
// before. Choosing the current tab again repeats the whole sequence except the final SELCHANGED
// report.
int CBkTabControl::SetCurSel(int n) {
  if (n < 0 || n >= GetItemCount()) return -1;
  const int old = m_curSel;
  // New index in the high part, old one in the low 16 bits: going from no selection (-1) to tab 2
  // gives 0x2FFFF, so a low half of 0xFFFF means there was none.
  const intptr_t data = (static_cast<intptr_t>(n) << 16) | (old & 0xFFFF);
  Notify(BKN_TAB_SELCHANGING, data);
  DeselectAll();
  m_curSel = n;
  CBkTabItem* tab = m_tabs[static_cast<size_t>(n)];
  if (tab) {
    tab->SetState(tab->GetState() | BKS_PRESSED);
    m_curPage = tab->GetPage();
    if (m_curPage) m_curPage->SetVisible(TRUE, FALSE);
  }
  OnSelChanged(n);
  EnsureVisible(n);
  if (n != old) Notify(BKN_TAB_SELCHANGED, data);
  Redraw();
  return old;
}

// Scrolls by the least amount: with m_first 2 and four tabs visible, tab 7 gives 7 - 4 + 1 = 4,
// while a tab before the range becomes its first. A tab already in range costs no layout.
void CBkTabControl::EnsureVisible(int n) {
  if (n < 0 || n >= GetItemCount()) return;
  if (n >= m_first + m_visible) {
    m_first = std::max(n - m_visible + 1, 0);
  } else if (n < m_first) {
    m_first = n;
  } else {
    return;
  }
  RelayoutTabs();
  Redraw();
}

int CBkTabControl::OnNotify(const BkNotifyRecord* record) {
  if (!record) return 0;
  CBkWnd* sender = dynamic_cast<CBkWnd*>(record->sender);
  // The page buttons scroll the strip by one tab.
  if (record->code == WM_LBUTTONUP && sender && (sender == m_prev || sender == m_next)) {
    int first = m_first + (sender == m_next ? 1 : -1);
    // Stops at both ends: with eight tabs and five visible, m_first can go up to 3, as 4 + 5 would
    // pass 8.
    if (first >= 0 && first + m_visible <= GetItemCount() && first != m_first) {
      int saved = m_curSel;
      // Without this RelayoutTabs would pull the range back to the selected tab and undo the
      // scroll. The value must be restored right after, since the selection itself has not
      // changed.
      m_curSel = -1;  // the selection may scroll out of the strip
      m_first = first;
      RelayoutTabs();
      m_curSel = saved;
      Redraw();
    }
    return 1;
  }
  int index = IndexOfTab(sender);
  if (index < 0) return 0;
  switch (record->code) {
    case BKN_TAB_CLICK:
      SetCurSel(index);
      return 1;
    case BKN_TAB_DBLCLK:
    case BKN_TAB_RCLICK: {
      if (!m_owner) return 0;
      // Passed on with this control as the sender and the tab's index as data; the mouse position
      // is not forwarded. The owner's answer is reduced to 1 or 0.
      BkNotifyRecord out{record->code, 0, 0, static_cast<IBkWnd*>(this), index, 0};
      return m_owner->OnNotify(&out) ? 1 : 0;
    }
    default:
      return 0;
  }
}

int CBkTabControl::Paint(HDC* dc) {
  int answer = CBkDiv::Paint(dc);
  if (!dc || !*dc || !IsVisible()) return answer;
  // The base class does not paint these, as they are not in m_children.
  CBkImageBtnWnd* buttons[] = {m_prev, m_next};
  for (CBkImageBtnWnd* b : buttons)
    if (b && b->IsVisible()) b->Paint(dc);
  CBkTabItem* selected = GetItem(m_curSel);
  if (selected && selected->IsVisible()) {
    // Once more on top, so that it overlaps its neighbours.
    kit::CSavedDC saved(*dc);
    selected->Paint(dc);
  }
  return answer;
}

CBkWnd* CBkTabControl::FindChildById(int id) {
  CBkWnd* found = CBkDiv::FindChildById(id);
  if (!found && m_front) found = m_front->FindChildById(id);
  if (!found && m_backend) found = m_backend->FindChildById(id);
  return found;
}

// An answer of this control itself counts as no hit, so the panels, the current page and the page
// buttons still get their turn. A page button is returned as a whole, without a search inside it.
CBkWnd* CBkTabControl::ChildFromPoint(POINT* point, BOOL includeBackground) {
  CBkWnd* found = CBkDiv::ChildFromPoint(point, includeBackground);
  if (found && found != this) return found;
  if (!point) return found;
  CBkWnd* panels[] = {m_front, m_backend, m_curPage};
  for (CBkWnd* p : panels) {
    if (p && p->IsVisible() && ::PtInRect(&p->Rect(), *point)) {
      CBkWnd* inner = p->ChildFromPoint(point, includeBackground);
      if (inner) return inner;
    }
  }
  CBkWnd* buttons[] = {m_prev, m_next};
  for (CBkWnd* b : buttons)
    if (b && b->IsVisible() && ::PtInRect(&b->Rect(), *point)) return b;
  return found;
}
