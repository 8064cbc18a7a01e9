// The reader's helpers on menus, tool bars and trees, over the stand-ins of those controls:
// menu items found, enabled and removed; enabled and selected tool-bar buttons; tree nodes
// inserted in row order, found and deleted with their data released.
#include <gtest/gtest.h>

#include <vector>

#include "effects/ToolkitHelpers.h"

namespace {

CBkMenuItem* Item(int id) {
  auto* item = new CBkMenuItem();
  item->SetID(id);
  return item;
}

TEST(MenuHelpers, FindEnableAndRemoveItems) {
  CBkMenu menu;
  EXPECT_EQ(nullptr, CBkMenu::FindMenuItem(&menu, 0, BKMF_BYPOSITION));
  EXPECT_EQ(-1, CBkMenu::EnableMenuItem(&menu, 10, BKMF_DISABLED));
  EXPECT_EQ(-1, CBkMenu::DeleteMenuItem(&menu, 10));
  auto* body = new CBkMenuBody();
  menu.SetBody(body);
  CBkMenuItem* open = Item(10);
  CBkMenuItem* close = Item(20);
  auto* label = new CBkImageBtnWnd();
  label->SetID(99);
  close->AppendChild(label);
  body->AppendChild(open);
  body->AppendChild(close);
  EXPECT_EQ(close, CBkMenu::FindMenuItem(&menu, 1, BKMF_BYPOSITION));
  EXPECT_EQ(open, CBkMenu::FindMenuItem(&menu, 10, 0));
  EXPECT_EQ(nullptr, CBkMenu::FindMenuItem(&menu, 99, 0));  // found, but not a menu item
  EXPECT_EQ(static_cast<IBkWnd*>(label), CBkMenu::GetItemChildAt(&menu, 1, 0));
  EXPECT_EQ(static_cast<IBkWnd*>(label), CBkMenu::GetItemFirstChild(&menu, 20));
  struct Step {
    UINT flags;
    int result;
    BOOL disabled;
  } steps[] = {{BKMF_DISABLED, 0, TRUE}, {BKMF_DISABLED, 2, TRUE}, {0, 2, FALSE}, {0, 0, FALSE}};
  for (const Step& s : steps) {
    EXPECT_EQ(s.result, CBkMenu::EnableMenuItem(&menu, 10, s.flags));
    EXPECT_EQ(s.disabled, open->IsDisabled());
  }
  EXPECT_EQ(1, CBkMenu::DeleteMenuItem(&menu, 10));
  EXPECT_EQ(0, CBkMenu::DeleteMenuItem(&menu, 10));
  EXPECT_EQ(1, body->GetChildCount());
  EXPECT_EQ(close, CBkMenu::FindMenuItem(&menu, 0, BKMF_BYPOSITION));
  menu.Release();
}

TEST(ToolBarHelpers, EnabledItemsSkipHiddenAndDisabledSelectionCountsDisabled) {
  CBkPinToolBar bar;
  std::vector<CBkImageBtnWnd*> b;
  for (int i = 0; i < 5; ++i) {
    b.push_back(new CBkImageBtnWnd());
    bar.AppendChild(b.back());
  }
  bar.AppendChild(new CBkMenuItem());  // not a button
  bar.Hide(b[1]);
  b[2]->SetDisable(TRUE);
  EXPECT_EQ(b[0], CBkToolBar::GetEnabledItemAt(&bar, 0));
  EXPECT_EQ(b[3], CBkToolBar::GetEnabledItemAt(&bar, 1));
  EXPECT_EQ(b[4], CBkToolBar::GetEnabledItemAt(&bar, 2));
  EXPECT_EQ(nullptr, CBkToolBar::GetEnabledItemAt(&bar, 3));
  EXPECT_EQ(-1, CBkPinToolBar::GetSelectedIndex(&bar));
  CBkPinToolBar::SelectItemAt(1, &bar);
  EXPECT_EQ(b[3], bar.GetSelected());
  EXPECT_EQ(2, CBkPinToolBar::GetSelectedIndex(&bar));  // b0, (disabled) b2, b3
  CBkPinToolBar::SelectItemAt(7, &bar);                 // no such button: unchanged
  EXPECT_EQ(b[3], bar.GetSelected());
  CBkImageBtnWnd stranger;
  CBkPinToolBar::SelectItem(&bar, &stranger, 0, 0);
  EXPECT_EQ(3, CBkPinToolBar::GetSelectedIndex(&bar));  // four non-hidden buttons, minus 1
  CBkPinToolBar::SelectItem(&bar, nullptr, 0, 0);
  bar.Release();
}

TEST(TreeHelpers, ChildrenOfAnExpandedNodeFollowItsWholeSubtree) {
  CBkTree tree;
  auto* body = new CTreeBody();
  tree.SetBody(body);
  CTreeNode* a = CTreeBody::AddRootNode(body);
  CTreeNode* b = CTreeBody::AddRootNode(body);
  a->SetExpanded(true);
  CTreeNode* a1 = CTreeNode::InsertChild(a);
  a1->SetExpanded(true);
  CTreeNode* a1x = CTreeNode::InsertChild(a1);
  CTreeNode* a2 = CTreeNode::InsertChild(a);  // after a1's child, not between a1 and it
  CTreeNode* b1 = CTreeNode::InsertChild(b);  // b is collapsed: no row
  EXPECT_EQ((std::vector<CTreeNode*>{a, a1, a1x, a2, b}), body->Rows());
  EXPECT_EQ(2, a1x->Level());
  EXPECT_EQ(a1, a1x->ParentNode());
  EXPECT_TRUE(b->Expander()->IsVisible());
  EXPECT_FALSE(a2->Expander()->IsVisible());
  a1x->SetItemData(7);
  b1->SetItemData(8);
  auto data = [](int d) { return [d](CTreeNode* n) { return n->GetItemData() == d; }; };
  EXPECT_EQ(a1x, CBkTree::FindNode(&tree, data(7)));
  EXPECT_EQ(b1, CBkTree::FindNode(&tree, data(8)));
  EXPECT_EQ(nullptr, CBkTree::FindNode(&tree, data(9)));
  int before = ReleasedTreeNodeDataCount();
  CTreeBody::DeleteAllNodes(body);
  EXPECT_EQ(before + 6, ReleasedTreeNodeDataCount());  // every node's data, once
  EXPECT_TRUE(body->Roots().empty());
  EXPECT_TRUE(body->Rows().empty());
  EXPECT_EQ(0, body->GetChildCount());
  EXPECT_EQ(nullptr, CBkTree::FindNode(&tree, data(7)));
  tree.Release();
}

TEST(PanelHelpers, VisibleChildIndexesCountEveryChild) {
  CBkPanel panel;
  for (int i = 0; i < 4; ++i) panel.AppendChild(new CBkImageBtnWnd());
  panel.GetChildAt(1)->SetVisible(FALSE, FALSE);
  std::vector<int> shown;
  GetVisibleChildIndexes(&panel, &shown);
  EXPECT_EQ((std::vector<int>{0, 2, 3}), shown);
  panel.Release();
}

}  // namespace
