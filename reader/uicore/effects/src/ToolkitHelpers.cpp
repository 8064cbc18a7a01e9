#include "effects/ToolkitHelpers.h"

#include <algorithm>
#include <cstdint>

#include "ZVObject.h"
#include "bk/BkControlRef.h"
#include "effects/PopupPlacement.h"
#include "ctl/BkImageWnd.h"
#include "ctl/BkText.h"
#include "glint/Xml.h"

// ---- menus

CBkMenuItem* CBkMenu::FindMenuItem(CBkMenu* menu, int idOrPosition, UINT flags) {
  CBkMenuBody* body = menu ? menu->m_body : nullptr;
  if (!body) return nullptr;
  CBkWnd* c = (flags & BKMF_BYPOSITION) ? body->GetChildAt(idOrPosition)
                                        : body->FindChildById(idOrPosition);
  return c && c->IsClass("menu-item") ? static_cast<CBkMenuItem*>(c) : nullptr;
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
    return c && c->IsClass("menu-item") && c->GetID() == id;
  });
  if (it == children.end()) return 0;
  CBkWnd* item = *it;
  children.erase(it);
  if (body->m_hover == item) body->m_hover = nullptr;
  if (body->m_pressed == item) body->m_pressed = nullptr;
  GiveBackControl(item);
  return 1;
}

void PlacePopupOnMonitor(POINT point, CBkMenu* popup, int alignment) {
  if (!popup || !popup->m_hWnd) return;
  SIZE size{};
  CBkMenu::GetMenuSize(popup, &size);
  PlacePopupOnMonitor(point, popup->m_hWnd, size, alignment);
}

// ---- trees

namespace {

// Hands a made control the body's windows and state; null (the control given back) when it is
// not a node or does not load.
CTreeNode* PrepareNode(CTreeBody* body, CBkWnd* made, Glint::IXmlElement* element) {
  if (!made) return nullptr;
  auto* node = dynamic_cast<CTreeNode*>(made);
  if (!node) {
    CBkObjectPool::Instance().Recycle(made) || (delete made, true);
    return nullptr;
  }
  // Hidden before it knows its parent: a node that never painted asks no repaint of the body
  // while it is made, nor do its parts while they load (two host invalidations a node before).
  node->SetVisible(FALSE, FALSE);
  body->AdoptChild(node);
  if (element && !node->Load(element)) {
    GiveBackControl(node);
    return nullptr;
  }
  return node;
}

// Without a template: a node whose first child holds a caption text and an expander.
CTreeNode* BuiltInNode(CTreeBody* body) {
  CTreeNode* node = PrepareNode(body, new CTreeNode(), nullptr);
  auto* box = new CBkPanel();
  box->AppendChild(new CBkText());
  box->AppendChild(new CBkImageWnd());
  node->AppendChild(box);
  node->AdoptParts();
  return node;
}

}  // namespace

CTreeNode* CTreeBody::CreateNode(CTreeBody* body) {
  if (!body) return nullptr;
  CTreeNode* node = nullptr;
  if (Glint::IXmlElement* element = body->Template()) {
    node = PrepareNode(body, CBkObjectPool::Instance().CreateByTag(element->Name()), element);
    if (!node) return nullptr;
  } else {
    node = BuiltInNode(body);
  }
  // New nodes tell the tree's owner.
  if (CBkTree* tree = body->Tree()) node->SetNotify(tree->GetOwner());
  node->Attach(body->Tree(), body);
  // Hidden until the body's layout shows it as a row in view (as the rows out of view are):
  // a node shown nowhere registers no tool tip for its caption, and a long catalog would
  // otherwise register one per heading. (A template may have shown it again.)
  if (node->IsVisibleEx(FALSE)) node->SetVisible(FALSE, FALSE);
  if (CBkText* caption = node->Caption()) caption->SetTextColor(body->TextNormal());
  return node;
}

CTreeNode* CTreeBody::AddRootNode(CTreeBody* body) {
  CTreeNode* node = CreateNode(body);
  if (!node) return nullptr;
  body->m_roots.push_back(node);
  body->AppendChild(node);
  body->ContentChanged();
  node->MarkInserted(true);
  return node;
}

CTreeNode* CTreeNode::InsertChild(CTreeNode* node) {
  if (!node || !node->m_body) return nullptr;
  CTreeNode* child = CTreeBody::CreateNode(node->m_body);
  if (!child) return nullptr;
  child->m_parentNode = node;
  child->m_level = node->m_level + 1;
  if (node->m_expanded && node->m_inserted) {
    // After the node's whole shown subtree: its last child, that child's last child, ...
    CTreeBody::InsertNodeAfter(node->m_body, node->LastShownRow(), child);
    child->m_inserted = true;
    child->SetVisible(TRUE, FALSE);
  }
  node->m_childNodes.push_back(child);
  node->m_body->ContentChanged();
  if (node->m_expander && !node->m_expander->IsVisibleEx(FALSE))
    node->m_expander->SetVisible(TRUE, TRUE);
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
  if (node->m_body) node->m_body->ContentChanged();
  node->m_pressed = nullptr;
  node->m_hover = nullptr;
  if (callback) callback(node->GetItemData());
  node->SetObject(nullptr);  // a deleted node lets go of its object
  std::vector<CTreeNode*> children;
  children.swap(node->m_childNodes);
  for (CTreeNode* c : children) {
    DeleteSubtree(c, callback);
    if (node->m_body) node->m_body->ForgetRow(c);
    GiveBackControl(c);
  }
}

void CTreeBody::DeleteAllNodes(CTreeBody* body) {
  if (!body) return;
  body->m_pressed = nullptr;
  body->m_hover = nullptr;
  body->m_selectedNode = nullptr;
  body->m_pressNode = nullptr;
  bool hadRows = !body->m_children.empty();
  std::vector<CTreeNode*> roots;
  roots.swap(body->m_roots);
  for (CTreeNode* root : roots) {
    CTreeNode::DeleteSubtree(root, nullptr);
    body->ForgetRow(root);
    GiveBackControl(root);
  }
  // The rows pointed at the nodes just deleted.
  body->m_children.clear();
  body->ContentChanged();
  if (hadRows && body->IsVisible()) body->LayoutChildren();
  body->Invalidate();
}

CTreeNode* CBkTree::FindNode(CBkTree* tree, const std::function<bool(CTreeNode*)>& match) {
  if (!tree || !tree->GetBody()) return nullptr;
  for (CTreeNode* root : tree->GetBody()->Roots())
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
  if (CTreeBody* body = node->Body()) body->ContentChanged();
}

void CBkTree::EnsureNodeVisible(int index, CBkTree* tree) {
  if (!tree || !tree->GetBody()) return;
  CBkScroll* bar = tree->GetVScroll();
  if (!bar || !bar->IsVisibleEx(FALSE)) return;
  CTreeBody* body = tree->GetBody();
  if (index < 0 || index >= body->GetChildCount()) return;
  if (IsNodeVisible(index, body, TRUE)) return;
  int t = GetChildrenHeight(body, index);
  int h = BkControlHeight(body->GetChildAt(index));
  int position = t + h - BkControlHeight(body);
  if (position < 0) position = t;
  CBkScroll::Scroll(CBkScroll::kToValue, bar, position);
}

int CBkTree::Relayout(CBkTree* tree) {
  if (!tree) return 0;
  UpdateScrollBars(tree, FALSE);
  if (CTreeBody* body = tree->GetBody()) {
    body->LayoutChildren();
    body->Invalidate();
  }
  tree->Invalidate();
  return 1;
}

void CBkTree::DeleteAllNodes(CBkTree* tree) {
  if (!tree) return;
  if (tree->m_pressed) tree->ForgetHoverChild(tree->m_pressed);
  tree->m_pressed = nullptr;
  tree->m_hover = nullptr;
  if (CTreeBody* body = tree->GetBody()) CTreeBody::DeleteAllNodes(body);
  if (CBkScroll* bar = tree->GetVScroll()) {
    bar->SetPos(0);
    CBkScroll::RecalcLayout(bar);
  }
  UpdateScrollBars(tree, FALSE);
}

void GetVisibleChildIndexes(CBkPanel* container, std::vector<int>* out) {
  if (!container || !out) return;
  for (int i = 0; i < container->GetChildCount(); ++i) {
    CBkWnd* c = container->GetChildAt(i);
    if (c && c->IsVisibleEx(TRUE)) out->push_back(i);
  }
}
