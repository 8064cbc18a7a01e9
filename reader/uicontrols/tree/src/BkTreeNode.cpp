/*
 * Gives a tree node its behavior as a row: it takes its caption and expander from the template,
 * shows or hides its descendants and sums up the space they need. m_childNodes holds the logical
 * tree, while the body's m_children holds only the rows shown, in pre-order. Expand and Collapse
 * keep the two in step, and the body is told through ContentChanged when the size it keeps may no
 * longer hold.
 */
#include <algorithm>

#include "ctl/BkImageWnd.h"
#include "ctl/BkScroll.h"
#include "ctl/BkText.h"
#include "ctl/BkTree.h"
#include "glint/Xml.h"

CTreeNode::~CTreeNode() = default;

int CTreeNode::Load(Glint::IXmlElement* element) {
  int result = CBkPanel::Load(element);
  AdoptParts();
  return result;
}

// Parts are found by position, not by name: the first child must be a container whose child 0 is
// the caption and child 1 the expander.
void CTreeNode::AdoptParts() {
  m_caption = nullptr;
  m_expander = nullptr;
  CBkWnd* first = GetChildAt(0);
  if (first && first->IsContainer()) {
    auto* box = static_cast<CBkPanel*>(first);
    // A template without a caption text or an expander leaves them null.
    m_caption = dynamic_cast<CBkText*>(box->GetChildAt(0));
    // Rows repaint at every scroll step: the caption keeps what it drew.
    if (m_caption) m_caption->SetCachedCaption(true);
    m_expander = box->GetChildAt(1);
    if (m_expander) m_expander->SetVisible(FALSE, FALSE);
  }
}

CBkWnd* CTreeNode::Expander() const { return m_expander; }

// Sets the flag only; no rows come or go. Expand and Collapse do both.
void CTreeNode::SetExpanded(bool expanded) {
  m_expanded = expanded;
  if (m_body) m_body->ContentChanged();
}

int CTreeNode::Move(WINDOWPOS* pos) {
  const int before = BkControlHeight(this);
  int result = CBkDiv::Move(pos);
  // A move that keeps the height leaves the body's content size valid, so plain shifts of a row
  // cost no new sum.
  if (m_body && BkControlHeight(this) != before) m_body->ContentChanged();
  return result;
}

void CTreeNode::SetPos(const BkPosRecord* record, BOOL redraw) {
  CBkDiv::SetPos(record, redraw);
  if (m_body) m_body->ContentChanged();
}

void CTreeNode::ApplyCaptionColor(COLORREF color) {
  if (m_caption) m_caption->SetTextColor(color);
}

bool CTreeNode::HasCaptionColor(COLORREF color) const {
  // A node without a caption counts as having every color, as there is nothing to recolor.
  return !m_caption || m_caption->Style().crtext == color;
}

int CTreeNode::OnMouseEnter() {
  if (!GetHoverParent()) {
    m_state |= BKS_HOVER;
    Redraw();
  }
  if (m_body) ApplyCaptionColor(m_selected ? m_body->m_crTextSel : m_body->m_crTextHover);
  return 1;
}

int CTreeNode::OnMouseLeave() {
  if (!GetHoverParent()) {
    m_state &= ~BKS_HOVER;
    Redraw();
  }
  CBkDiv::OnMouseLeave();
  if (m_body) ApplyCaptionColor(m_selected ? m_body->m_crTextSel : m_body->m_crTextNormal);
  return 1;
}

void CTreeNode::Reset() {
  CBkDiv::Reset();
  m_tree = nullptr;
  m_body = nullptr;
  m_inserted = m_expanded = m_selected = false;
  // Drops the pointers without releasing the child nodes.
  m_childNodes.clear();
  m_parentNode = nullptr;
  m_level = 0;
  m_object.Release();
  m_expander = nullptr;
  m_caption = nullptr;
  m_measured = m_widthExact = false;
  m_group = 0;
  m_groupSize = 0;
  m_measuredText.clear();
}

// Passes itself up instead of the child it was given, so the ancestors see the whole row as
// focused.
CBkWnd* CTreeNode::SetFocusChild(CBkWnd*) {
  m_focused = 1;
  if (CBkWnd* parent = GetParentWnd()) parent->SetFocusChild(this);
  return this;
}

// A node is not its own descendant, so Collapse leaves the selection alone when it is on the
// collapsing node itself.
bool CTreeNode::IsDescendantOf(const CTreeNode* node) const {
  for (const CTreeNode* p = m_parentNode; p; p = p->m_parentNode)
    if (p == node) return true;
  return false;
}

CTreeNode* CTreeNode::LastShownRow() {
  CTreeNode* last = this;
  while (last->m_expanded && !last->m_childNodes.empty()) last = last->m_childNodes.back();
  return last;
}

void CTreeNode::InsertChildRows() {
  if (!m_body) return;
  // The shown subtree goes in as one block after the node: one search and one move of the
  // rows below, not one of each per child (a part of a long book has many chapters).
  std::vector<CTreeNode*> block;
  CollectShownRows(&block);
  // A node without children shows nothing more (the catalog expands every node it selects).
  if (block.empty()) return;
  CTreeBody::InsertNodesAfter(m_body, this, block);
  for (CTreeNode* node : block) node->m_inserted = true;
  m_body->LayoutChildren();
  m_body->Redraw();
}

// Does not look at this node's own m_expanded, which Expand sets only afterwards. With 1 (11
// (111), 12) and 11 still open, expanding 1 collects 11, 111, 12.
void CTreeNode::CollectShownRows(std::vector<CTreeNode*>* out) {
  for (CTreeNode* child : m_childNodes) {
    out->push_back(child);
    if (child->m_expanded && !child->m_childNodes.empty()) child->CollectShownRows(out);
  }
}

void CTreeNode::RemoveChildRows() {
  if (!m_body) return;
  auto& rows = m_body->m_children;
  for (CTreeNode* child : m_childNodes) {
    // Deeper rows go first, and the search comes after, since erasing in the recursion would
    // invalidate an iterator found earlier. The child keeps m_expanded, so expanding again brings
    // its rows back.
    if (child->m_expanded && !child->m_childNodes.empty()) child->RemoveChildRows();
    auto it = std::find(rows.begin(), rows.end(), child);
    if (it == rows.end()) continue;  // not a row: skipped
    m_body->ForgetHoverChild(child);
    if (m_body->m_pressed == child) m_body->m_pressed = nullptr;
    rows.erase(it);
    child->m_inserted = false;
    child->SetVisible(FALSE, FALSE);
  }
  m_body->ContentChanged();
  m_body->LayoutChildren();
  m_body->Invalidate();
}

void CTreeNode::Expand() {
  if (m_expanded) return;
  if (auto* image = dynamic_cast<IBkImage*>(m_expander)) image->SetSub(0);
  InsertChildRows();
  m_expanded = true;
  // The layout in InsertChildRows ran with m_expanded still false; a size figured then would lack
  // the children.
  if (m_body && !m_childNodes.empty()) m_body->ContentChanged();
  CBkTree::UpdateScrollBars(m_tree, FALSE);
}

void CTreeNode::Collapse() {
  if (!m_expanded) return;
  // Runs while the rows still exist, so the selection never stays on a removed row; FALSE keeps
  // the owner from being told.
  if (m_body && m_body->m_selectedNode && m_body->m_selectedNode->IsDescendantOf(this))
    m_body->SelectNode(this, FALSE);
  if (auto* image = dynamic_cast<IBkImage*>(m_expander)) image->SetSub(1);
  RemoveChildRows();
  m_expanded = false;
  if (m_body) m_body->ContentChanged();
  CBkTree::UpdateScrollBars(m_tree, TRUE);
}

void CTreeNode::ExpandAncestors() {
  std::vector<CTreeNode*> chain;
  for (CTreeNode* p = m_parentNode; p; p = p->m_parentNode) chain.push_back(p);
  // Outermost first, so a node is a row before its children are inserted after it.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Expand();
}

void CTreeNode::OnPress(int x, int y) {
  // The expander's area toggles whether it is shown or not (a childless node too).
  if (m_expander && ::PtInRect(&m_expander->Rect(), POINT{x, y})) {
    if (m_expanded)
      Collapse();
    else
      Expand();
    return;
  }
  if (m_body) m_body->SelectNode(this, TRUE);
}

int CTreeNode::GetSubtreeHeight() {
  int h = BkControlHeight(this);
  if (m_expanded)
    for (CTreeNode* c : m_childNodes) h += c->GetSubtreeHeight();
  return h;
}

// Widest extent of the shown subtree. At level 2 with indent 10 and a caption starting at 16, a
// row needs 20 + 16 + text width + 10.
int CTreeNode::GetSubtreeWidth(CCaptionMeasure* measure) {
  int w = 0;
  if (m_body) w = m_body->m_indent * m_level;
  if (m_caption) {
    // Measured once a text: the content width is asked at every scroll step.
    const wchar_t* text = m_caption->GetText();
    if (!m_measured || !m_widthExact || m_measuredText != (text ? text : L"")) {
      RECT box{};
      if (measure)
        m_caption->MeasureText(&box, *measure);
      else
        m_caption->MeasureText(&box);
      m_measuredText = text ? text : L"";
      m_measuredWidth = box.right - box.left;
      m_measured = m_widthExact = true;
    }
    w += m_caption->PosRecord().item[0].value + m_measuredWidth;
  }
  w += 10;
  if (m_expanded)
    for (CTreeNode* c : m_childNodes) w = std::max(w, c->GetSubtreeWidth(measure));
  return w;
}
