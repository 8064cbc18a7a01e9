/*
 * Keeps the outline's shown nodes as rows, places them, and turns presses, keys and the wheel into
 * selection, toggling and scrolling. The child list holds the rows in order, while the roots lead
 * to the whole outline, hidden nodes included. Layout moves only rows that touch the body's
 * rectangle and hides the others, whose rectangles then go stale. Content height and width are
 * computed from the roots on demand and kept until ContentChanged drops them, so code that alters
 * rows, indent or captions has to call it. The width is the costly one: captions are measured in
 * groups, and alone only where a group's result leaves doubt.
 */
#include <algorithm>
#include <unordered_map>

#include "bk/BkStyle.h"
#include "ctl/BkDivs.h"
#include "ctl/BkText.h"
#include "ctl/BkTree.h"
#include "glint/Xml.h"

namespace {

void MoveRow(CBkWnd* row, int x, int y, int availWidth, int availHeight) {
  WINDOWPOS wp{};
  wp.x = x;
  wp.y = y;
  wp.cx = availWidth;
  wp.cy = availHeight;
  row->Move(&wp);
}

// A row already in the wanted state is left alone, which spares a call for each row on each scroll
// step.
void ShowRow(CBkWnd* row, bool show) {
  if (row->IsVisibleEx(FALSE) == (show ? TRUE : FALSE)) return;
  row->SetVisible(show ? TRUE : FALSE, FALSE);
}

}  // namespace

int BkControlHeight(CBkWnd* control) { return control ? DeclaredHeight(control) : 0; }

// Also gives the top of row n, measured from the first row: with 20-pixel rows, n = 3 gives 60.
int GetChildrenHeight(CBkPanel* container, int n) {
  if (!container) return 0;
  int count = container->GetChildCount();
  if (n < 0 || n > count) n = count;
  int h = 0;
  for (int i = 0; i < n; ++i) h += BkControlHeight(container->GetChildAt(i));
  return h;
}

CTreeBody::CTreeBody() = default;
CTreeBody::~CTreeBody() = default;

// The template is a clone, so it does not depend on the loaded document staying alive. Without a
// child element it stays null.
int CTreeBody::Load(Glint::IXmlElement* element) {
  if (!element) return 0;
  m_template.reset();
  if (Glint::IXmlElement* first = element->FirstChildElement()) m_template.reset(first->Clone());
  return CBkWnd::Load(element);
}

HRESULT CTreeBody::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkDivVH::SetAttribute(name, value, loading);
  if (base != E_FAIL) return base;
  if (IsAttributeName(name, "Indent")) {
    m_indent = BkStrToInt(value);
    // Each level's indent is part of the content width.
    ContentChanged();
  } else if (IsAttributeName(name, "crtextsel")) {
    m_crTextSel = ParseHexColor(value);
  } else if (IsAttributeName(name, "crtextnormal")) {
    m_crTextNormal = ParseHexColor(value);
  } else if (IsAttributeName(name, "crtexthover")) {
    m_crTextHover = ParseHexColor(value);
  } else {
    return E_FAIL;
  }
  return 1;
}

// The casts here and in the other methods rely on the child list holding nothing but CTreeNode;
// another kind of control added to it would break them.
std::vector<CTreeNode*> CTreeBody::Rows() const {
  std::vector<CTreeNode*> rows;
  rows.reserve(m_children.size());
  for (CBkWnd* c : m_children) rows.push_back(static_cast<CTreeNode*>(c));
  return rows;
}

// Gives -1 for a node without a row, such as one below a collapsed parent.
int CTreeBody::RowIndex(CTreeNode* node) {
  auto it = std::find(m_children.begin(), m_children.end(), node);
  return it == m_children.end() ? -1 : static_cast<int>(it - m_children.begin());
}

void CTreeBody::InsertNodeAfter(CTreeBody* body, CTreeNode* after, CTreeNode* node) {
  if (node) InsertNodesAfter(body, after, std::vector<CTreeNode*>{node});
}

void CTreeBody::InsertNodesAfter(CTreeBody* body, CTreeNode* after,
                                 const std::vector<CTreeNode*>& nodes) {
  if (!body || nodes.empty()) return;
  auto& rows = body->m_children;
  auto it = std::find(rows.begin(), rows.end(), after);
  // One insertion moves the rows behind only once, however many nodes come in. With rows A, B and
  // nodes X, Y after A the result is A, X, Y, B; a null or unknown node before them puts them at
  // the end.
  rows.insert(it == rows.end() ? it : it + 1, nodes.begin(), nodes.end());
  body->ContentChanged();
  for (CTreeNode* node : nodes) {
    node->SetParentKey(body->GetKey());
    // The indent is written into the row's first child, so a node's level must be set before it is
    // inserted: level 2 with indent 14 starts at 28.
    if (CBkWnd* first = node->GetChildAt(0))
      first->PosRecord().item[0].value = node->Level() * body->m_indent;
  }
}

// Has to run before a node is freed, since it clears the pointers the body keeps to it. It does
// not free the node itself.
void CTreeBody::ForgetRow(CTreeNode* node) {
  if (!node) return;
  if (m_hover == node) ForgetHoverChild(node);
  if (m_pressed == node) m_pressed = nullptr;
  if (m_selectedNode == node) m_selectedNode = nullptr;
  if (m_pressNode == node) m_pressNode = nullptr;
  m_children.erase(std::remove(m_children.begin(), m_children.end(), node), m_children.end());
  // A top-level node goes from the roots too: nothing may walk into it once it is freed.
  m_roots.erase(std::remove(m_roots.begin(), m_roots.end(), node), m_roots.end());
  ContentChanged();
}

CTreeNode* CTreeBody::NodeFromPoint(int x, int y) {
  POINT p{x, y};
  // The visibility test is needed because a hidden row keeps its old rectangle, which can overlap
  // a shown one.
  for (CBkWnd* c : m_children)
    if (c && c->IsVisibleEx(FALSE) && ::PtInRect(&c->Rect(), p)) return static_cast<CTreeNode*>(c);
  return nullptr;
}

// A null node clears the selection. The owner hears of the change only with notify set, and before
// the bars are updated.
void CTreeBody::SelectNode(CTreeNode* node, BOOL notify) {
  m_selectedNode = node;
  for (CBkWnd* c : m_children) {
    auto* row = static_cast<CTreeNode*>(c);
    const bool on = row == node;
    const COLORREF color = on ? m_crTextSel : m_crTextNormal;
    // Rows that already look right are left alone: a step of a long tree then redraws two.
    if (row->m_selected == on && (row->IsChecked() != 0) == on && row->HasCaptionColor(color))
      continue;
    row->m_selected = on;
    row->SetCheck(on ? TRUE : FALSE);
    row->ApplyCaptionColor(color);
  }
  if (notify && m_tree) m_tree->NotifySelChanged();
  CBkTree::UpdateScrollBars(m_tree, FALSE);
}

int CTreeBody::OnLButtonDown(UINT flags, int x, int y) {
  m_pressNode = NodeFromPoint(x, y);
  m_pressToggled = false;
  if (m_pressNode) {
    // The node does not report what the press did, so a toggle is recognised by comparing its
    // state before and after.
    bool expanded = m_pressNode->IsExpanded();
    m_pressNode->OnPress(x, y);
    m_pressToggled = expanded != m_pressNode->IsExpanded();
  }
  return CBkDivVH::OnLButtonDown(flags, x, y);
}

int CTreeBody::OnLButtonDblClk(UINT flags, int x, int y) {
  // The press of this double click already selected (and told) or toggled: each happens once.
  CTreeNode* node = NodeFromPoint(x, y);
  // Does whichever half the press left out. A press on the caption selected the node, so only the
  // toggle follows; a press on the expander toggled it, so only the selection follows. If another
  // node now lies under the pointer, both are done.
  if (node) {
    bool samePress = node == m_pressNode;
    if (!samePress || m_pressToggled) SelectNode(node, TRUE);
    if (!samePress || !m_pressToggled) {
      if (node->IsExpanded())
        node->Collapse();
      else
        node->Expand();
    }
  }
  m_pressNode = nullptr;
  m_pressToggled = false;
  return CBkDivVH::OnLButtonDblClk(flags, x, y);
}

int CTreeBody::OnMouseWheel(UINT, int delta, int, int) {
  int content = GetContentHeight();
  int height = m_rect.bottom - m_rect.top;
  if (content < height) return 1;
  int step = height / 10;
  int offset = m_vOffset;
  // Bit 15 is the sign of a 16-bit wheel delta, so a set bit means down; the amount is ignored. In
  // a 600-pixel body a step is 60. With 2000 of content, offset 1370 would pass the end (1370 + 60
  // + 600), so it becomes 1400.
  if (delta & 0x8000) {
    offset = offset + step + height < content ? offset + step : content - height;
  } else {
    offset = std::max(offset - step, 0);
  }
  SetVerticalOffset(offset);
  // The rows have moved by now; the record only lets the tree set its bar to the same offset.
  if (m_owner) {
    BkNotifyRecord record{BKN_WHEELSCROLLED, 0, 0, this, offset, 0};
    m_owner->OnNotify(&record);
  }
  CBkTree::UpdateScrollBars(m_tree, FALSE);
  return 1;
}

// The node pointers are dropped before the base class releases the rows, so none is left pointing
// at a released node.
int CTreeBody::Release() {
  m_roots.clear();
  ContentChanged();
  m_selectedNode = nullptr;
  m_pressNode = nullptr;
  return CBkDivVH::Release();
}

// Up and Down move the selection without telling the owner; Return selects the same node again
// with notification. At the first and last row the selection stays, and a selected node without a
// row is passed over.
int CTreeBody::OnKeyDown(UINT key, UINT repeat, UINT keyFlags) {
  int result = CBkDivVH::OnKeyDown(key, repeat, keyFlags);
  CTreeNode* node = m_selectedNode;
  if (!node) return result;
  switch (key) {
    case VK_RETURN:
      SelectNode(node, TRUE);
      break;
    case VK_LEFT:
      node->Collapse();
      break;
    case VK_RIGHT:
      node->Expand();
      break;
    case VK_UP:
    case VK_DOWN: {
      int index = RowIndex(node);
      if (index < 0) break;
      int next = index + (key == VK_UP ? -1 : 1);
      if (next >= 0 && next < static_cast<int>(m_children.size()))
        SelectNode(static_cast<CTreeNode*>(m_children[static_cast<size_t>(next)]), FALSE);
      break;
    }
    default:
      break;
  }
  return result;
}

int CTreeBody::Move(WINDOWPOS* pos) {
  CBkWnd::Move(pos);
  LayoutChildren();
  return 1;
}

void CTreeBody::Reset() {
  CBkDivVH::Reset();
  m_vOffset = m_hOffset = m_lastHChange = 0;
  m_tree = nullptr;
  m_template.reset();
  m_indent = 0;
  m_crTextSel = m_crTextNormal = m_crTextHover = 0;
  m_roots.clear();
  m_selectedNode = nullptr;
  m_pressNode = nullptr;
  m_pressToggled = false;
  ContentChanged();
}

// The horizontal pass uses up the pending shift of the visible rows; the vertical pass then
// decides which rows show and places those from the full offsets.
void CTreeBody::LayoutChildren() {
  PlaceHorizontally();
  PlaceVertically();
}

void CTreeBody::PlaceHorizontally() {
  // The offset is added so that a row shifted left still reaches the body's right edge: 300 wide
  // with offset 40, it starts 40 to the left and is 340 wide.
  const int width = m_rect.right - m_rect.left + m_hOffset;
  for (CBkWnd* c : m_children) {
    if (!c || !c->IsVisibleEx(FALSE)) continue;
    const RECT r = c->Rect();
    MoveRow(c, r.left - m_lastHChange, r.top, width, r.bottom - r.top);
  }
  // The shift is a difference, not a position, so it must be applied once; left standing, it would
  // move the rows again at the next layout.
  m_lastHChange = 0;
}

void CTreeBody::PlaceVertically() {
  const RECT r = m_rect;
  const int height = r.bottom - r.top;
  const int width = r.right - r.left + m_hOffset;
  // Counted from the body's top. With offset 50, 20-pixel rows and height 600, rows 0 and 1 end
  // above the top and are hidden, row 2 starts at -10 and shows in part, and row 32 at 590 is the
  // last one shown.
  int y = -m_vOffset;
  for (size_t i = 0; i < m_children.size(); ++i) {
    CBkWnd* c = m_children[i];
    if (!c) continue;
    // Rows below the bottom edge need no height, as nothing after them can show either.
    if (y >= height) {
      ShowRow(c, false);
      continue;
    }
    int h = BkControlHeight(c);
    if (y + h > 0) {
      ShowRow(c, true);
      MoveRow(c, r.left - m_hOffset, r.top + y, width, height - y);
    } else {
      ShowRow(c, false);
    }
    y += h;
  }
}

// Takes the offset as given, so callers keep it in range. While the body is invisible it is only
// stored, and the next layout applies it.
void CTreeBody::SetVerticalOffset(int offset) {
  if (offset == m_vOffset) return;
  m_vOffset = offset;
  if (IsVisible()) {
    PlaceVertically();
    Redraw();
  }
}

void CTreeBody::SetHorzOffset(int offset) {
  if (offset == m_hOffset) return;
  // PlaceHorizontally moves rows from where they stand, so it needs the change and not the new
  // offset.
  m_lastHChange = offset - m_hOffset;
  m_hOffset = offset;
  if (IsVisible()) {
    PlaceHorizontally();
    Redraw();
  }
}

int CTreeBody::GetContentHeight() {
  // An empty tree gives 0, which is kept like any other height; only -1 asks for a new sum.
  if (m_contentHeight >= 0) return m_contentHeight;
  int h = 0;
  for (CTreeNode* n : m_roots) h += n->GetSubtreeHeight();
  m_contentHeight = h;
  return h;
}

namespace {

// How far a shown node reaches: its level's indent, its caption's start, the caption's width
// (as far as it is known) and 10 more.
struct Reach {
  CTreeNode* node;
  int left;  // indent and caption start
};

}  // namespace

// Finds the furthest reach among the shown nodes in three stages: collect where each caption
// starts, measure new or changed captions in groups, then settle the groups that no longer show in
// full.
int CTreeBody::GetContentWidth() {
  if (m_contentWidth >= 0) return m_contentWidth;
  std::vector<Reach> reaches;
  int w = 0;
  // A stack in place of recursion; pushing in reverse makes nodes come off in pre-order. Children
  // of collapsed nodes are never pushed.
  std::vector<CTreeNode*> pending(m_roots.rbegin(), m_roots.rend());
  while (!pending.empty()) {
    CTreeNode* node = pending.back();
    pending.pop_back();
    int left = m_indent * node->Level();
    if (CBkText* caption = node->Caption()) {
      left += caption->PosRecord().item[0].value;
      reaches.push_back(Reach{node, left});
    }
    // Counts a node even before its caption is measured, or when it has none. Level 1 with indent
    // 14 and a caption starting at 18 gives 42.
    w = std::max(w, left + 10);
    if (node->IsExpanded())
      pending.insert(pending.end(), node->ChildNodes().rbegin(), node->ChildNodes().rend());
  }
  CCaptionMeasure measure;
  auto textOf = [](CTreeNode* node) {
    const wchar_t* text = node->m_caption->GetText();
    return std::wstring(text ? text : L"");
  };
  // Captions not measured for their text go eight at a time, by where they start: each of a
  // group is at most as wide as the group's widest (exact for a group of one).
  {
    std::vector<std::pair<int, std::vector<CTreeNode*>>> groups;
    auto flush = [&](std::vector<CTreeNode*>& nodes) {
      std::vector<CBkText*> captions;
      for (CTreeNode* n : nodes) captions.push_back(n->m_caption);
      const int widest = CBkText::MeasureWidest(captions, measure);
      // A new number for each measurement: a node whose text changed leaves its old group, which
      // then has fewer members than its recorded size and counts as broken.
      const unsigned group = ++m_lastGroup;
      for (CTreeNode* n : nodes) {
        n->m_measured = true;
        n->m_widthExact = nodes.size() == 1;
        n->m_measuredText = textOf(n);
        n->m_measuredWidth = widest;
        n->m_group = group;
        n->m_groupSize = nodes.size();
      }
      nodes.clear();
    };
    for (const Reach& r : reaches) {
      CTreeNode* n = r.node;
      // An unchanged text keeps its earlier result, so after an expansion only the new captions
      // are measured.
      if (n->m_measured && n->m_measuredText == textOf(n)) continue;
      auto it = std::find_if(groups.begin(), groups.end(),
                             [&](const std::pair<int, std::vector<CTreeNode*>>& g) {
                               // Only captions with the same start may share a group, since only
                               // then does the widest text also reach furthest.
                               return g.first == r.left;
                             });
      if (it == groups.end()) {
        groups.emplace_back(r.left, std::vector<CTreeNode*>());
        it = groups.end() - 1;
      }
      it->second.push_back(n);
      // Flushing empties the list, and the entry then collects the next eight. Fifty new captions
      // at one start make six groups of eight and, after the loop, one of two.
      if (it->second.size() == 8) flush(it->second);
    }
    for (auto& g : groups)
      if (!g.second.empty()) flush(g.second);
  }
  // A group whose nodes all still show has one as wide as the group's width: its reach is
  // reached. Once no reach known only as a bound of a broken group passes the widest reached
  // one, that is the content width; the nodes of the furthest such bound are measured alone
  // until none does.
  std::unordered_map<unsigned, size_t> shown;
  // Counts how many members of each group still show. If five of eight do, the widest may be among
  // the three missing, so the group's width is only an upper limit for the five.
  for (const Reach& r : reaches)
    if (!r.node->m_widthExact) ++shown[r.node->m_group];
  // Say 150 is reached for certain while limits stand at 180 and 165. The nodes at 180 are
  // measured alone; if they prove shorter than 150, those at 165 follow, and then 150 is the
  // answer. Each round makes at least one node exact, so the loop ends.
  for (;;) {
    int exact = w, bound = -1;
    for (const Reach& r : reaches) {
      const int reach = r.left + r.node->m_measuredWidth + 10;
      if (r.node->m_widthExact || shown[r.node->m_group] == r.node->m_groupSize)
        exact = std::max(exact, reach);
      else
        bound = std::max(bound, reach);
    }
    if (bound <= exact) {
      w = exact;
      break;
    }
    for (const Reach& r : reaches) {
      CTreeNode* n = r.node;
      if (n->m_widthExact || shown[n->m_group] == n->m_groupSize ||
          r.left + n->m_measuredWidth + 10 != bound)
        continue;
      RECT box{};
      n->m_caption->MeasureText(&box, measure);
      n->m_measuredWidth = box.right - box.left;
      // Holds until the caption's text changes, so later calls need not measure this node again.
      n->m_widthExact = true;
    }
  }
  m_contentWidth = w;
  return w;
}
