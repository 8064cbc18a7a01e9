/*
 * Lays out a left pane, a movable bar and a right pane, and lets the user drag the bar or collapse
 * and restore the left pane with the bar's button. The bar's position record is the central state:
 * PlaceBar writes it, and BarLeft and BarWidth read it back to set the edges of both panes.
 * Relayout repeats this after a move, a drag, a collapse or a restore, and a remembered drag width
 * takes precedence there. A press starts either a drag or a button click, and the release tells
 * them apart by m_dragging.
 */
#include "ctl/BkSplit.h"

#include "PartSetup.h"
#include "bk/BkPools.h"
#include "glint/Xml.h"

namespace {

std::wstring FromUtf8(const char* text) {
  if (!text || !*text) return std::wstring();
  // With -1 as length the count includes the terminator, so "ab" gives 3 and is trimmed to 2 at
  // the end; 1 means empty and 0 means failure.
  int n = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (n <= 1) return std::wstring();
  std::wstring out(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text, -1, &out[0], n);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

// Four edges relative to the splitter; a "far" edge is the splitter's right or bottom.
void SetEdges(CBkWnd* part, int left, int top, int right, bool rightFar) {
  if (!part) return;
  BkPosRecord& pos = part->PosRecord();
  // Clearing the whole record first removes far-edge flags left from an earlier placement.
  pos = BkPosRecord{};
  // Four edges also mark a part as placed: Relayout, BarLeft and BarWidth test this count.
  pos.count = 4;
  pos.item[0].value = left;
  pos.item[1].value = top;
  pos.item[2].value = rightFar ? 0 : right;
  pos.item[2].farEdge = rightFar ? 1 : 0;
  pos.item[3].farEdge = 1;  // the splitter's bottom
}

// A part's width: its fixed width when it has one, else its rectangle's.
int PartWidth(CBkWnd* part) {
  const BkPosRecord& pos = part->PosRecord();
  // A part placed by SetEdges has four edges, so it falls through to its rectangle, which is only
  // as fresh as the last layout.
  if (pos.count == 1 && !pos.item[0].farEdge && pos.item[0].value > 0) return pos.item[0].value;
  return part->Rect().right - part->Rect().left;
}

}  // namespace

// ---- the bar

HRESULT CBkSplitMid::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkDiv::SetAttribute(name, value, loading);
  if (base >= 0) return base;
  // A std::string must not be assigned a null pointer.
  if (!value) value = "";
  if (IsAttributeName("skin_right", name))
    m_skinRight = value;
  else if (IsAttributeName("skin_left", name))
    m_skinLeft = value;
  else if (IsAttributeName("right_bt_tip", name))
    m_rightTip = FromUtf8(value);
  else if (IsAttributeName("left_bt_tip", name))
    m_leftTip = FromUtf8(value);
  else if (IsAttributeName("sizewe", name))
    m_sizewe = BkStrToInt(value);
  else
    return E_FAIL;
  return 1;
}

void CBkSplitMid::Reset() {
  CBkDiv::Reset();
  m_skinRight.clear();
  m_skinLeft.clear();
  m_rightTip.clear();
  m_leftTip.clear();
  m_sizewe = 0;
}

// Only the first child, the button, can be hit; everywhere else on the bar gives -1.
int CBkSplitMid::ChildIndexFromPoint(int x, int y) {
  CBkWnd* button = GetChildAt(0);
  if (!button || !button->IsVisibleEx(TRUE)) return -1;
  POINT pt{x, y};
  return ::PtInRect(&button->Rect(), pt) ? 0 : -1;
}

void CBkSplitMid::SetCollapsedLook(bool collapsed) {
  CBkWnd* button = GetChildAt(0);
  const std::string& skin = collapsed ? m_skinLeft : m_skinRight;
  // With no skin configured for the state, the button keeps both its present skin and its tip.
  if (button && button->IsClass("imgbtn") && !skin.empty()) {
    button->SetAttribute("skin", skin.c_str(), 0);
    CBkWnd::SetToolTipText(button, (collapsed ? m_leftTip : m_rightTip).c_str());
    button->Invalidate();
  }
  // Child 1 shows only while collapsed, children 2 and 3 only while expanded.
  for (int i = 1; i < 4; ++i) {
    CBkWnd* child = GetChildAt(i);
    if (child) child->SetVisible(i == 1 ? collapsed : !collapsed, TRUE);
  }
}

// ---- the splitter

CBkSplit::~CBkSplit() = default;

HRESULT CBkSplit::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkDiv::SetAttribute(name, value, loading);
  if (base >= 0) return base;
  struct IntField {
    const char* name;
    int CBkSplit::*field;
  };
  static const IntField fields[] = {
      {"left_min", &CBkSplit::m_leftMin},        {"left_max", &CBkSplit::m_leftMax},
      {"split_width", &CBkSplit::m_splitWidth},  {"left_defaut", &CBkSplit::m_defaultWidth},
      {"expand", &CBkSplit::m_expand},
  };
  for (const IntField& f : fields) {
    if (IsAttributeName(f.name, name)) {
      this->*f.field = BkStrToInt(value ? value : "");
      return 1;
    }
  }
  return E_FAIL;
}

int CBkSplit::CreateChildren(Glint::IXmlElement* first) {
  Release();
  for (Glint::IXmlElement* e = first; e; e = e->NextSiblingElement()) {
    const char* tag = e->Name();
    if (!tag) continue;
    if (IsAttributeName("split_left", tag)) {
      CBkSplitLeft* made = new CBkSplitLeft;
      // On failure LoadPart has already given the part back, so the pointer is neither stored nor
      // deleted here.
      if (LoadPart(this, this, made, e)) m_left = made;
      continue;
    }
    if (IsAttributeName("split_mid", tag)) {
      CBkSplitMid* made = new CBkSplitMid;
      if (LoadPart(this, this, made, e)) m_mid = made;
      continue;
    }
    if (IsAttributeName("split_right", tag)) {
      CBkSplitRight* made = new CBkSplitRight;
      if (LoadPart(this, this, made, e)) m_right = made;
      continue;
    }
  }
  return 1;
}

int CBkSplit::OnNotify(const BkNotifyRecord* record) {
  return m_owner && record ? m_owner->OnNotify(record) : 0;
}

// Edges from a layout win, then a fixed width, then m_splitWidth. Edges 200 and 215 give 15.
int CBkSplit::BarWidth() const {
  if (m_mid) {
    const BkPosRecord& pos = m_mid->PosRecord();
    if (pos.count == 4 && !pos.item[0].farEdge && !pos.item[2].farEdge &&
        pos.item[2].value > pos.item[0].value)
      return pos.item[2].value - pos.item[0].value;
    // Before the first layout the bar's rectangle is whatever its record gave: only a fixed
    // width counts then.
    if (pos.count == 1 && !pos.item[0].farEdge && pos.item[0].value > 0) return pos.item[0].value;
  }
  return m_splitWidth > 0 ? m_splitWidth : 0;
}

int CBkSplit::BarLeft() const {
  if (!m_mid) return 0;
  const BkPosRecord& pos = m_mid->PosRecord();
  if (pos.count == 4) return pos.item[0].value;
  // Converts the rectangle to the coordinates of the record, which count from inside the
  // splitter's left margin.
  return m_mid->Rect().left - m_rect.left - m_style.xMargin;
}

// Largest left edge that keeps the whole bar inside: a splitter 400 wide with margins of 5 and a
// bar of 15 gives 375. One too narrow for its bar gives 0.
int CBkSplit::BarLimit() const {
  int inner = (m_rect.right - m_rect.left) - 2 * m_style.xMargin;
  int limit = inner - BarWidth();
  return limit > 0 ? limit : 0;
}

bool CBkSplit::Collapsed() const {
  if (m_left) return PartWidth(m_left) < 1;
  return BarLeft() < 1;
}

void CBkSplit::PlaceBar(int left) {
  // Must be read before SetEdges, which overwrites the record that BarWidth looks at.
  int width = BarWidth();
  // The bar stays inside the splitter, whatever the limits or the saved width say.
  if (m_rect.right > m_rect.left && left > BarLimit()) left = BarLimit();
  if (left < 0) left = 0;
  SetEdges(m_mid, left, 0, left + width, false);
}

void CBkSplit::InitialLayout() {
  int x = m_expand ? m_defaultWidth : 0;
  PlaceBar(x);
  // Read back because PlaceBar may have moved the bar from the requested place; without a bar it
  // is 0.
  x = BarLeft();
  SetEdges(m_left, 0, 0, x, false);
  SetEdges(m_right, x + BarWidth(), 0, 0, true);
  LayoutChildren();
  if (m_mid) m_mid->SetCollapsedLook(x < 1);
  Invalidate();
}

void CBkSplit::Relayout() {
  // Fewer than four edges means the bar was never placed, so the configured default applies
  // instead of a current position.
  if (m_mid && m_mid->PosRecord().count < 4) {
    InitialLayout();
    return;
  }
  if (m_mid) {
    // The dragged width is kept even while it does not fit. After a drag to 300, shrinking the
    // splitter to a limit of 185 puts the bar at 185, and widening it again brings back 300.
    PlaceBar(m_draggedWidth > 0 ? m_draggedWidth : BarLeft());
    int left = BarLeft();
    SetEdges(m_left, 0, 0, left, false);
    SetEdges(m_right, left + BarWidth(), 0, 0, true);
  }
  LayoutChildren();
  Invalidate();
}

void CBkSplit::Collapse() {
  if (!m_mid) return;
  // Has to be saved before PlaceBar(0) overwrites it, as Restore goes back to this width.
  m_savedWidth = BarLeft();
  // A collapse ends what a drag set, or the next relayout would open the pane again.
  m_draggedWidth = 0;
  PlaceBar(0);
  m_mid->SetCollapsedLook(true);
  Relayout();
}

void CBkSplit::Restore() {
  if (!m_mid) return;
  // With nothing saved, such as a splitter that began collapsed, the default width is used.
  PlaceBar(m_savedWidth > 0 ? m_savedWidth : m_defaultWidth);
  m_mid->SetCollapsedLook(false);
  m_savedWidth = 0;
  m_draggedWidth = 0;
  Relayout();
}

void CBkSplit::Notify(uint32_t code, int x, int y) {
  if (!m_owner) return;
  BkNotifyRecord record{code, x, y, this, 0, 0};
  m_owner->OnNotify(&record);
}

int CBkSplit::OnLButtonDown(UINT flags, int x, int y) {
  m_last = POINT{x, y};
  // A press on the button starts no drag, so that its release can count as a click.
  if (m_mid && m_mid->IsVisibleEx(TRUE) && ::PtInRect(&m_mid->Rect(), m_last) &&
      !m_mid->HitButton(x, y)) {
    m_dragging = 1;
    m_grab = x - m_mid->Rect().left;
    if (m_host && ::IsWindow(m_host)) ::SetCapture(m_host);
  }
  int result = CBkDiv::OnLButtonDown(flags, x, y);
  if (m_dragging) {
    // Moves and the release come here wherever the pointer goes.
    SetHostCapture(this, this);
    return 0;
  }
  return result;
}

int CBkSplit::OnMouseMove(UINT flags, int x, int y) {
  if (m_dragging && m_mid && m_mid->Sizable() && x != m_last.x) {
    // The bar follows the pointer where it was grabbed, so that after a limit held it back it
    // does not move again before the pointer is back at it.
    int next = x - m_grab - (m_rect.left + m_style.xMargin);
    // Later limits win over earlier ones: a minimum of 300 in a splitter that allows only 185 ends
    // at 185.
    if (next < m_leftMin) next = m_leftMin;
    // A maximum of 0 sets no limit but the splitter's width.
    if (m_leftMax > 0 && next > m_leftMax) next = m_leftMax;
    if (m_rect.right > m_rect.left && next > BarLimit()) next = BarLimit();
    if (next < 0) next = 0;
    m_draggedWidth = next;
    m_last = POINT{x, y};
    // Needed although Relayout places the bar too: a drag to 0 looks there like no drag at all,
    // and it then takes the position from the bar's record.
    PlaceBar(next);
    Relayout();
  }
  return CBkDiv::OnMouseMove(flags, x, y);
}

void CBkSplit::EndDrag() {
  if (!m_dragging) return;
  m_dragging = 0;
  // Capture that has meanwhile passed to another window is left alone.
  if (m_host && ::GetCapture() == m_host) ::ReleaseCapture();
}

int CBkSplit::OnLButtonUp(UINT flags, int x, int y, int real) {
  // A release that ends a drag is no click on the button, wherever it happens.
  if (!m_dragging && m_mid && m_mid->HitButton(x, y)) {
    if (Collapsed()) {
      // The owner hears of the change before it happens, so during the call the pane still has its
      // old state.
      Notify(BKN_SPLIT_RESTORE, x, y);
      Restore();
    } else {
      Notify(BKN_SPLIT_COLLAPSE, x, y);
      Collapse();
    }
  }
  EndDrag();
  return CBkDiv::OnLButtonUp(flags, x, y, real);
}

int CBkSplit::Move(WINDOWPOS* pos) {
  int result = CBkDiv::Move(pos);
  Relayout();
  return result;
}

int CBkSplit::Release() {
  // Ends a running drag first, so that the host does not keep the mouse capture for parts that are
  // going away.
  EndDrag();
  ClearParts();
  return CBkDiv::Release();
}

void CBkSplit::Reset() {
  EndDrag();
  CBkDiv::Reset();
  ClearParts();
  m_leftMin = m_leftMax = 0;
  m_splitWidth = 15;
  m_defaultWidth = m_expand = 0;
  m_draggedWidth = m_savedWidth = 0;
  m_last = POINT{};
  m_grab = 0;
}
