/*
 * Makes the tree's parts and keeps its scroll bars in step with its rows. CreateChildren loads one
 * body and adds two hidden bars; from then on offsets travel both ways through OnNotify: a bar's
 * move sets the body's offset, and a wheel step the body has already made sets the bar. Keys go to
 * the base class first, and the tree then scrolls towards the node that is selected afterwards.
 * UpdateScrollBars compares body and content sizes, gives or takes the bars' room and lays out
 * again; Move runs it after each new rectangle. The body and bar pointers may be null, so the
 * methods test them.
 */
#include <algorithm>
#include <string>

#include "bk/BkControlRef.h"
#include "bk/BkPools.h"
#include "bk/BkStyle.h"
#include "ctl/BkDivs.h"
#include "ctl/BkScroll.h"
#include "ctl/BkSkins.h"
#include "ctl/BkTree.h"
#include "glint/Xml.h"

namespace {

int Height(const RECT& r) { return r.bottom - r.top; }

// A bar's thickness: its skin's natural size, else the system's.
int Thickness(CBkScroll* bar, bool horizontal) {
  // Stays zero without a skin, which leads to the system metric. A horizontal bar is as thick as
  // its skin is high, a vertical one as its skin is wide.
  SIZE size{};
  if (CBkSkinBase* skin = bar->Skin()) skin->GetSize(&size);
  int natural = horizontal ? size.cy : size.cx;
  return natural > 0 ? natural : ::GetSystemMetrics(horizontal ? SM_CYHSCROLL : SM_CXVSCROLL);
}

int BodyHeight(CTreeBody* body) { return BkControlHeight(body); }
int BodyWidth(CTreeBody* body) {
  int w = DeclaredWidth(body);
  return w;
}

}  // namespace

CBkTree::~CBkTree() = default;

// The base class gets each name first, and only names it refuses with E_FAIL are tested here.
// Skins and time lapses are just stored; MakeBar passes them on when CreateChildren makes the
// bars.
HRESULT CBkTree::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkDiv::SetAttribute(name, value, loading);
  if (base != E_FAIL) return base;
  if (IsAttributeName(name, "VScroll")) {
    m_vscrollSkin = value ? value : "";
  } else if (IsAttributeName(name, "HScroll")) {
    m_hscrollSkin = value ? value : "";
  } else if (IsAttributeName(name, "VScrollTimeLapse")) {
    m_vTimeLapse = BkStrToInt(value);
  } else if (IsAttributeName(name, "HScrollTimeLapse")) {
    m_hTimeLapse = BkStrToInt(value);
  } else {
    return E_FAIL;
  }
  return 1;
}

// Takes the first tree_body that loads and skips other elements. The result is 1 even when no body
// or bar could be made.
int CBkTree::CreateChildren(Glint::IXmlElement* first) {
  for (Glint::IXmlElement* e = first; e; e = e->NextSiblingElement()) {
    if (!e->Name() || std::string(e->Name()) != "tree_body" || m_body) continue;
    CBkWnd* made = CBkObjectPool::Instance().CreateByTag("tree_body");
    auto* body = dynamic_cast<CTreeBody*>(made);
    if (!body) {
      if (made) GiveBack(made);
      continue;
    }
    body->SetNotify(this);
    body->SetTree(this);
    AdoptChild(body);
    if (!body->Load(e)) {
      GiveBackControl(body);
      continue;
    }
    // Joins the child list only once loaded, so a body that failed can be given back without
    // leaving a pointer here.
    m_children.push_back(body);
    m_body = body;
  }
  m_vbar = MakeBar(false);
  m_hbar = MakeBar(true);
  return 1;
}

// Returns null when the pool yields no scroll control; a control of another type goes back to the
// pool. The bar starts hidden, and UpdateScrollBars shows it.
CBkScroll* CBkTree::MakeBar(bool horizontal) {
  CBkWnd* made = CBkObjectPool::Instance().CreateByTag("scroll");
  auto* bar = dynamic_cast<CBkScroll*>(made);
  if (!bar) {
    if (made) GiveBack(made);
    return nullptr;
  }
  bar->SetNotify(this);
  bar->SetParentKey(m_key);
  bar->SetHostHwnd(m_host);
  bar->SetDropTarget(m_dropTarget);
  bar->SetLayerHwnd(m_layer);
  bar->SetVisible(FALSE, TRUE);
  if (horizontal) bar->m_orientation = 1;
  bar->SetSkin((horizontal ? m_hscrollSkin : m_vscrollSkin).c_str());
  bar->SetAttribute("scroll_time_lapse",
                    std::to_string(horizontal ? m_hTimeLapse : m_vTimeLapse).c_str(), 0);
  m_children.push_back(bar);
  return bar;
}

void CBkTree::SetBody(CTreeBody* body) {
  m_body = body;
  if (!body) return;
  body->SetTree(this);
  body->SetNotify(this);
  AppendChild(body);
}

void CBkTree::SetVScroll(CBkScroll* bar) {
  m_vbar = bar;
  if (!bar) return;
  bar->SetNotify(this);
  bar->SetVisible(FALSE, FALSE);  // shown once the rows need it
  AppendChild(bar);
}

// The order matters: the rectangle first, then the children laid out in it, then the bars, which
// are judged by the body's new size.
int CBkTree::Move(WINDOWPOS* pos) {
  CBkWnd::Move(pos);
  LayoutChildren();
  UpdateScrollBars(this, TRUE);
  return 1;
}

// The three pointers refer to entries of the child list, so they are cleared before the base class
// releases it.
int CBkTree::Release() {
  m_body = nullptr;
  m_vbar = m_hbar = nullptr;
  return CBkDiv::Release();
}

// A control from the pool can be used again, so skins and time lapses go too; otherwise the next
// tree's bars would inherit them.
void CBkTree::Reset() {
  CBkDiv::Reset();
  m_body = nullptr;
  m_vbar = m_hbar = nullptr;
  m_vscrollSkin.clear();
  m_hscrollSkin.clear();
  m_vTimeLapse = m_hTimeLapse = 0;
}

// Ignores which child asked: the tree itself takes the focus and names itself to its parent, so
// keys arrive here and not at a row.
CBkWnd* CBkTree::SetFocusChild(CBkWnd*) {
  m_focused = 1;
  if (CBkWnd* parent = GetParentWnd()) parent->SetFocusChild(this);
  return this;
}

// With nothing selected the record carries 0 and a null node.
void CBkTree::NotifySelChanged() {
  if (!m_owner || !m_body) return;
  CTreeNode* node = m_body->Selected();
  BkNotifyRecord record{BKN_TREE_SELCHANGED, 0, 0, this, node ? node->GetItemData() : 0,
                        reinterpret_cast<intptr_t>(node)};
  m_owner->OnNotify(&record);
}

void CBkTree::LineUp() {
  if (m_vbar && m_vbar->IsVisibleEx(FALSE)) CBkScroll::Scroll(CBkScroll::kLineBack, m_vbar, 0);
}

void CBkTree::LineDown() {
  if (m_vbar && m_vbar->IsVisibleEx(FALSE)) CBkScroll::Scroll(CBkScroll::kLineForward, m_vbar, 0);
}

// A row that shows even partly is left where it is. Otherwise the bar goes to the summed height of
// the rows before it: row 30 of 20-pixel rows gives 600.
void CBkTree::ScrollToRow(int row) {
  if (!m_body || !m_vbar || !m_vbar->IsVisibleEx(FALSE)) return;
  if (IsNodeVisible(row, m_body, FALSE)) return;
  CBkScroll::Scroll(CBkScroll::kToValue, m_vbar, GetChildrenHeight(m_body, row));
}

int CBkTree::OnKeyDown(UINT key, UINT repeat, UINT keyFlags) {
  int result = CBkDiv::OnKeyDown(key, repeat, keyFlags);
  if (!m_body) return result;
  // Read after the base call, so that a selection changed by this very key is the one scrolled to.
  CTreeNode* node = m_body->Selected();
  int index = node ? m_body->RowIndex(node) : -1;
  if (index < 0) return result;
  const RECT n = node->Rect();
  const RECT b = m_body->Rect();
  // A hidden row is not moved by the body's layout and its rectangle may be out of date, so this
  // flag is tested beside the edges.
  bool hidden = !node->IsVisibleEx(FALSE);
  int rows = m_body->GetChildCount();
  switch (key) {
    case VK_UP:
      if (hidden || n.top < b.top) LineUp();
      break;
    case VK_DOWN:
      if (hidden || n.bottom > b.bottom) LineDown();
      break;
    case VK_HOME:
      ScrollToRow(0);
      ExpandToNode(this, static_cast<CTreeNode*>(m_body->GetChildAt(0)));
      break;
    case VK_END:
      // The selected node has a row, so there is at least one and rows - 1 is a valid index. The
      // last node is also expanded, so a second End can reach its last child.
      ScrollToRow(rows - 1);
      ExpandToNode(this, static_cast<CTreeNode*>(m_body->GetChildAt(rows - 1)));
      break;
    default:
      break;
  }
  return result;
}

int CBkTree::OnNotify(const BkNotifyRecord* record) {
  if (!record || !m_body) return 1;
  switch (record->code) {
    case BKN_WHEELSCROLLED:
      // The body has already scrolled itself; the bar only follows, held between 0 and range less
      // page. With range 2000 and page 600 the furthest position is 1400.
      if (m_vbar) {
        int top = std::max(m_vbar->m_range - m_vbar->m_page, 0);
        m_vbar->SetPos(std::max(0, std::min(static_cast<int>(record->data), top)));
      }
      break;
    case BKN_VSCROLL:
      m_body->SetVerticalOffset(static_cast<int>(record->data));
      break;
    case BKN_HSCROLL:
      m_body->SetHorzOffset(static_cast<int>(record->data));
      break;
    default:
      break;
  }
  return 1;
}

// An index outside the rows counts as not visible. Unless fully is set, a row cut by the body's
// edge counts as visible.
BOOL CBkTree::IsNodeVisible(int row, CTreeBody* body, BOOL fully) {
  if (!body || row < 0 || row >= body->GetChildCount()) return FALSE;
  CBkWnd* node = body->GetChildAt(row);
  if (!node || !node->IsVisibleEx(FALSE)) return FALSE;
  if (!fully) return TRUE;
  const RECT n = node->Rect();
  const RECT b = body->Rect();
  return n.top >= b.top && n.bottom <= b.bottom;
}

void CBkTree::UpdateScrollBars(CBkTree* tree, BOOL relayout) {
  if (!tree || !tree->m_body) return;
  CTreeBody* body = tree->m_body;
  CBkScroll* v = tree->m_vbar;
  CBkScroll* h = tree->m_hbar;
  const int H = BodyHeight(body);
  const int W = BodyWidth(body);
  const int CH = body->GetContentHeight();
  const int CW = body->GetContentWidth();
  // Asked before the new range and page are set, because the comparison needs the bars' former
  // state; later HasThumb calls see the new one.
  const bool vShown = v && v->HasThumb();
  const bool hShown = h && h->HasThumb();
  const bool changed = (v && vShown != (H < CH)) || (h && hShown != (W < CW));
  BkPosRecord pos{};
  body->GetPos(&pos);
  const bool ruled = pos.count == 4;  // a body placed by its edges makes room for the bars
  if (v) {
    v->m_range = CH;
    v->SetPage(H);
    if (changed && ruled) {
      BkPosRecord barPos = pos;
      const int width = Thickness(v, false);
      pos.item[2].farEdge = 1;
      // The right edge moves in by the bar's width, or back to the left margin's value once the
      // rows fit. A body at 0,0,-0,-0 with a 17-pixel bar ends 17 before the tree's edge, and
      // later at 0 again.
      pos.item[2].value = H < CH ? width : pos.item[0].value;
      barPos.item[0] = BkPosItem{0, 1, width};
      barPos.item[2] = BkPosItem{0, 1, 0};
      if (h && (W < CW || hShown)) barPos.item[3] = BkPosItem{0, 1, Thickness(h, true)};
      body->SetPos(&pos, FALSE);
      static_cast<IBkWnd*>(v)->SetPos(&barPos, FALSE);
    }
    if (changed)
      v->SetVisible(TRUE, TRUE);
    else
      v->Redraw();
    // Without this, rows scrolled up before a collapse would stay above the body's top with no
    // thumb to bring them back.
    if (H >= CH) {
      body->SetVerticalOffset(0);
      v->SetPos(0);
    }
  }
  // Entered also when the bar was shown but is no longer needed, so that the body gets its bottom
  // edge back.
  if (h && (W < CW || hShown)) {
    h->m_range = CW;
    h->SetPage(v && v->HasThumb() ? W - Thickness(v, false) : W);
    if (changed) {
      if (ruled) {
        BkPosRecord barPos = pos;
        const int height = Thickness(h, true);
        // This position still holds the right edge set for the vertical bar, so the body makes
        // room for both.
        pos.item[3].farEdge = 1;
        pos.item[3].value = W < CW ? height : 0;
        barPos.item[1] = BkPosItem{0, 1, height};
        barPos.item[3] = BkPosItem{0, 1, 0};
        if (v && v->HasThumb()) barPos.item[2] = BkPosItem{0, 1, Thickness(v, false)};
        body->SetPos(&pos, FALSE);
        static_cast<IBkWnd*>(h)->SetPos(&barPos, FALSE);
      }
      h->SetVisible(TRUE, TRUE);
      // The body's bottom edge has just moved, so the vertical page is taken from its height
      // again.
      if (v) v->SetPage(BodyHeight(body));
    } else {
      h->Redraw();
    }
  }
  // Callers passing FALSE, such as a selection or a wheel step, cost no layout while the bars'
  // state stands. The children are laid out directly, since Move would call back into this
  // function.
  if (changed || relayout) {
    tree->LayoutChildren();
    tree->Redraw();
  }
}

// Ancestors open first, so that the node has a row when it is selected. The owner is not told of
// this selection.
void CBkTree::ExpandToNode(CBkTree* tree, CTreeNode* node) {
  if (!tree || !node) return;
  node->ExpandAncestors();
  node->Expand();
  if (tree->m_body) tree->m_body->SelectNode(node, FALSE);
}
