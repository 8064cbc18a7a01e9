#include "effects/ToolkitHelpers.h"

#include <algorithm>

#include "effects/PopupPlacement.h"

// ---- menus

CBkMenu::~CBkMenu() = default;

void CBkMenu::SetBody(CBkMenuBody* body) {
  m_body = body;
  if (body) AppendChild(body);
}

void CBkMenu::GetMenuSize(CBkMenu* menu, SIZE* out) {
  if (out) *out = menu ? menu->m_size : SIZE{};
}

CBkMenuItem* CBkMenu::FindMenuItem(CBkMenu* menu, int idOrPosition, UINT flags) {
  CBkMenuBody* body = menu ? menu->m_body : nullptr;
  if (!body) return nullptr;
  CBkWnd* c = (flags & BKMF_BYPOSITION) ? body->GetChildAt(idOrPosition)
                                        : body->FindChildById(idOrPosition);
  return c && c->IsClass("menuitem") ? static_cast<CBkMenuItem*>(c) : nullptr;
}

int CBkMenu::EnableMenuItem(CBkMenu* menu, int idOrPosition, UINT flags) {
  CBkMenuItem* item = FindMenuItem(menu, idOrPosition, flags);
  if (!item) return -1;
  int before = item->IsDisabled() ? 2 : 0;
  item->SetDisable((flags & BKMF_DISABLED) ? TRUE : FALSE);
  return before;
}

IBkWnd* CBkMenu::GetItemChildAt(CBkMenu* menu, int position, int index) {
  CBkMenuItem* item = FindMenuItem(menu, position, BKMF_BYPOSITION);
  return item ? item->GetChildAt(index) : nullptr;
}

IBkWnd* CBkMenu::GetItemFirstChild(CBkMenu* menu, int id) {
  CBkMenuItem* item = FindMenuItem(menu, id, 0);
  return item ? item->GetChildAt(0) : nullptr;
}

int CBkMenu::DeleteMenuItem(CBkMenu* menu, int id) {
  if (!menu || !menu->m_body) return -1;
  return CBkMenuBody::RemoveItem(id, menu->m_body);
}

int CBkMenuBody::RemoveItem(int id, CBkMenuBody* body) {
  if (!body) return 0;
  auto& children = body->m_children;
  auto it = std::find_if(children.begin(), children.end(), [id](CBkWnd* c) {
    return c && c->IsClass("menuitem") && c->GetID() == id;
  });
  if (it == children.end()) return 0;
  CBkWnd* item = *it;
  children.erase(it);
  if (body->m_hover == item) body->m_hover = nullptr;
  if (body->m_pressed == item) body->m_pressed = nullptr;
  item->Release();
  GiveBack(item);
  return 1;
}

void PlacePopupOnMonitor(POINT point, CBkMenu* popup, int alignment) {
  if (!popup || !popup->GetWindow()) return;
  SIZE size{};
  CBkMenu::GetMenuSize(popup, &size);
  PlacePopupOnMonitor(point, popup->GetWindow(), size, alignment);
}

// ---- trees

namespace {
int g_releasedData = 0;
}

void ReleaseTreeNodeData(int) { ++g_releasedData; }
int ReleasedTreeNodeDataCount() { return g_releasedData; }

CTreeNode* CTreeBody::CreateNode(CTreeBody* body) {
  if (!body) return nullptr;
  auto* node = new CTreeNode();
  if (body->m_tree) node->SetNotify(body->m_tree->GetOwner());
  node->SetParentKey(body->GetKey());
  node->SetHostHwnd(body->GetHostHwnd());
  node->m_body = body;
  node->m_tree = body->m_tree;
  // The caption first (a container holding the text), then the expander.
  auto* caption = new CBkPanel();
  caption->AppendChild(new CTreeCaptionText());
  node->AppendChild(caption);
  node->m_expander = new CBkImageBtnWnd();
  node->m_expander->SetVisible(FALSE, FALSE);
  node->AppendChild(node->m_expander);
  return node;
}

CTreeNode* CTreeBody::AddRootNode(CTreeBody* body) {
  CTreeNode* node = CreateNode(body);
  if (!node) return nullptr;
  body->m_roots.push_back(node);
  body->AppendChild(node);
  body->m_rows.push_back(node);
  return node;
}

void CTreeBody::InsertNodeAfter(CTreeBody* body, CTreeNode* after, CTreeNode* node) {
  if (!body || !node) return;
  auto it = std::find(body->m_rows.begin(), body->m_rows.end(), after);
  body->m_rows.insert(it == body->m_rows.end() ? it : it + 1, node);
}

CTreeNode* CTreeNode::InsertChild(CTreeNode* node) {
  if (!node || !node->m_body) return nullptr;
  CTreeNode* child = CTreeBody::CreateNode(node->m_body);
  child->m_parentNode = node;
  child->m_level = node->m_level + 1;
  if (node->m_expanded) {
    // After the node's whole shown subtree: its last child, that child's last child, ...
    CTreeNode* last = node;
    while (last->m_expanded && !last->m_childNodes.empty()) last = last->m_childNodes.back();
    CTreeBody::InsertNodeAfter(node->m_body, last, child);
    child->SetVisible(TRUE, FALSE);
  }
  node->m_childNodes.push_back(child);
  if (node->m_expander) node->m_expander->SetVisible(TRUE, TRUE);
  return child;
}

CTreeNode* CTreeNode::FindInSubtree(CTreeNode* node,
                                    const std::function<bool(CTreeNode*)>& match) {
  if (!node || !match) return nullptr;
  if (match(node)) return node;
  for (CTreeNode* c : node->m_childNodes)
    if (CTreeNode* found = FindInSubtree(c, match)) return found;
  return nullptr;
}

void CTreeNode::DeleteSubtree(CTreeNode* node, void (*callback)(int)) {
  if (!node) return;
  node->m_pressed = nullptr;
  node->m_hover = nullptr;
  if (callback) callback(node->GetItemData());
  std::vector<CTreeNode*> children;
  children.swap(node->m_childNodes);
  for (CTreeNode* c : children) {
    DeleteSubtree(c, callback);
    if (node->m_body) {
      auto& rows = node->m_body->m_rows;
      rows.erase(std::remove(rows.begin(), rows.end(), c), rows.end());
    }
    c->Release();
    GiveBack(c);
  }
}

void CTreeBody::DeleteAllNodes(CTreeBody* body) {
  if (!body) return;
  body->m_pressed = nullptr;
  body->m_hover = nullptr;
  std::vector<CTreeNode*> roots;
  roots.swap(body->m_roots);
  for (CTreeNode* root : roots) {
    CTreeNode::DeleteSubtree(root, &ReleaseTreeNodeData);
    auto& children = body->m_children;
    children.erase(std::remove(children.begin(), children.end(), root), children.end());
    root->Release();
    GiveBack(root);
  }
  // The rows pointed at the nodes just deleted.
  body->m_rows.clear();
  body->Invalidate();
}

void CBkTree::SetBody(CTreeBody* body) {
  m_body = body;
  if (body) {
    body->SetTree(this);
    AppendChild(body);
  }
}

CTreeNode* CBkTree::FindNode(CBkTree* tree, const std::function<bool(CTreeNode*)>& match) {
  if (!tree || !tree->m_body) return nullptr;
  for (CTreeNode* root : tree->m_body->Roots())
    if (CTreeNode* found = CTreeNode::FindInSubtree(root, match)) return found;
  return nullptr;
}

void CTreeNode::SetCaptionToolTip(CTreeNode* node, const wchar_t* text) {
  if (!node) return;
  CBkWnd* first = node->GetChildAt(0);
  CBkPanel* caption = first && first->IsContainer() ? static_cast<CBkPanel*>(first) : nullptr;
  CBkWnd* label = caption ? caption->GetChildAt(0) : nullptr;
  if (!label) return;
  label->SetText(text);
  CBkWnd::SetToolTipText(label, text);
}

int BkControlHeight(CBkWnd* control) {
  if (!control) return 0;
  const BkPosRecord& pos = control->PosRecord();
  if (pos.count == 1 && !pos.item[1].farEdge) return pos.item[1].value;
  return control->Rect().bottom - control->Rect().top;
}

namespace {

// The top of a row inside the body and the height of all rows before it.
int RowsHeight(CTreeBody* body, int count) {
  int h = 0;
  auto& rows = body->Rows();
  for (int i = 0; i < count && i < static_cast<int>(rows.size()); ++i) h += BkControlHeight(rows[i]);
  return h;
}

int ScrollPosition(CTreeBody* body) {
  CBkTree* tree = body ? static_cast<CBkTree*>(body->GetParentWnd()) : nullptr;
  CBkScroll* bar = tree ? tree->GetVScroll() : nullptr;
  return bar ? bar->m_position : 0;
}

}  // namespace

void CBkTree::SetVScroll(CBkScroll* bar) {
  m_vscroll = bar;
  if (bar) AppendChild(bar);
}

bool CBkTree::IsNodeVisible(int index, CTreeBody* body, int full) {
  if (!body || index < 0 || index >= static_cast<int>(body->Rows().size())) return false;
  int top = RowsHeight(body, index) - ScrollPosition(body);
  int bottom = top + BkControlHeight(body->Rows()[static_cast<size_t>(index)]);
  int height = BkControlHeight(body);
  return full ? (top >= 0 && bottom <= height) : (bottom > 0 && top < height);
}

void CBkTree::UpdateScrollBars(CBkTree* tree, int) {
  if (!tree || !tree->m_body || !tree->m_vscroll) return;
  CBkScroll* bar = tree->m_vscroll;
  int content = RowsHeight(tree->m_body, static_cast<int>(tree->m_body->Rows().size()));
  int height = BkControlHeight(tree->m_body);
  bar->m_range = content;
  bar->SetPage(height);
  bar->SetVisible(content > height, TRUE);
  bar->SetPos(bar->m_position);
}

void CBkTree::EnsureNodeVisible(int index, CBkTree* tree) {
  if (!tree || !tree->m_body || !tree->m_vscroll || !tree->m_vscroll->IsVisible()) return;
  CTreeBody* body = tree->m_body;
  if (index < 0 || index >= static_cast<int>(body->Rows().size())) return;
  if (IsNodeVisible(index, body, 1)) return;
  int t = RowsHeight(body, index);
  int h = BkControlHeight(body->Rows()[static_cast<size_t>(index)]);
  int position = t + h - BkControlHeight(body);
  if (position < 0) position = t;
  CBkScroll::Scroll(CBkScroll::kToValue, tree->m_vscroll, position);
}

void CBkTree::Relayout(CBkTree* tree) {
  if (!tree) return;
  UpdateScrollBars(tree, 0);
  if (tree->m_body) {
    tree->m_body->LayoutChildren();
    tree->m_body->Invalidate();
  }
  tree->Invalidate();
}

void CBkTree::DeleteAllNodes(CBkTree* tree) {
  if (!tree) return;
  if (tree->m_pressed) tree->ForgetHoverChild(tree->m_pressed);
  tree->m_pressed = nullptr;
  tree->m_hover = nullptr;
  if (tree->m_body) {
    tree->m_body->Rows().clear();
    CTreeBody::DeleteAllNodes(tree->m_body);
  }
  if (tree->m_vscroll) {
    tree->m_vscroll->SetPos(0);
    CBkScroll::RecalcLayout(tree->m_vscroll);
  }
  UpdateScrollBars(tree, 0);
}

void GetVisibleChildIndexes(CBkPanel* container, std::vector<int>* out) {
  if (!container || !out) return;
  for (int i = 0; i < container->GetChildCount(); ++i) {
    CBkWnd* c = container->GetChildAt(i);
    if (c && c->IsVisibleEx(TRUE)) out->push_back(i);
  }
}
