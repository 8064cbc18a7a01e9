// The reader's helpers on menus, tool bars and trees: menu items found, enabled and removed;
// enabled and selected tool-bar buttons; tree nodes
// inserted in row order, found, scrolled into view and deleted with their data released.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ZVObject.h"
#include "effects/ToolkitHelpers.h"

namespace {

// A catalog node's data: a component object that counts the references given back.
class CNodeData : public IZVInterface {
 public:
  unsigned GetID() override { return 0; }
  LONG AddRef() override { return ++m_refs; }
  LONG Release() override {
    ++m_releases;
    return --m_refs;
  }
  HRESULT QueryInterface(unsigned, void**) override { return E_NOINTERFACE; }
  // As the node holds it.
  IZVInterface* AsObject() { return this; }
  int Releases() const { return m_releases; }

 private:
  LONG m_refs = 1;
  int m_releases = 0;
};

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
    b.back()->SetID(100 + i);
    bar.AppendChild(b.back());
  }
  bar.AppendChild(new CBkMenuItem());  // not a button
  bar.ShowItem(101, FALSE, FALSE);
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
  // The expanders' own flags: the rows show once a layout places them.
  EXPECT_TRUE(b->Expander()->IsVisibleEx(FALSE));
  EXPECT_FALSE(a2->Expander()->IsVisibleEx(FALSE));
  CNodeData seven, eight, nine;
  a1x->SetObject(seven.AsObject());
  b1->SetObject(eight.AsObject());
  auto data = [](CNodeData& d) {
    IZVInterface* held = d.AsObject();
    return [held](CTreeNode* n) { return n->GetObject() == held; };
  };
  EXPECT_EQ(a1x, CBkTree::FindNode(&tree, data(seven)));
  EXPECT_EQ(b1, CBkTree::FindNode(&tree, data(eight)));
  EXPECT_EQ(nullptr, CBkTree::FindNode(&tree, data(nine)));
  CTreeBody::DeleteAllNodes(body);
  // The data nodes held are released once each; nodes without data release nothing.
  EXPECT_EQ(1, seven.Releases());
  EXPECT_EQ(1, eight.Releases());
  EXPECT_EQ(0, nine.Releases());
  EXPECT_TRUE(body->Roots().empty());
  EXPECT_TRUE(body->Rows().empty());
  EXPECT_EQ(0, body->GetChildCount());
  EXPECT_EQ(nullptr, CBkTree::FindNode(&tree, data(seven)));
  tree.Release();
}

// A node lets go of its object however it goes: with a subtree deleted alone, or with the
// tree itself, not only when every node is deleted.
TEST(TreeHelpers, ANodeLetsGoOfItsObjectHoweverItGoes) {
  CNodeData inSubtree, withTree;
  {
    CBkTree tree;
    auto* body = new CTreeBody();
    tree.SetBody(body);
    CTreeNode* a = CTreeBody::AddRootNode(body);
    CTreeNode* b = CTreeBody::AddRootNode(body);
    CTreeNode::InsertChild(a)->SetObject(inSubtree.AsObject());
    b->SetObject(withTree.AsObject());
    CTreeNode::DeleteSubtree(a, nullptr);
    EXPECT_EQ(1, inSubtree.Releases());
    EXPECT_EQ(0, withTree.Releases());
    tree.Release();
  }
  EXPECT_EQ(1, inSubtree.Releases());
  EXPECT_EQ(1, withTree.Releases());
}

// A tree of `rows` root rows of 20 pixels in a body 100 pixels high, with its vertical bar.
struct ScrolledTree {
  explicit ScrolledTree(int rows) : data(static_cast<size_t>(rows)) {
    body = new CTreeBody();
    tree.SetBody(body);
    body->PosRecord().count = 1;
    body->PosRecord().item[1].value = 100;
    bar = new CBkScroll();
    tree.SetVScroll(bar);
    for (int i = 0; i < rows; ++i) {
      CTreeNode* n = CTreeBody::AddRootNode(body);
      n->PosRecord().count = 1;
      n->PosRecord().item[1].value = 20;
      n->SetObject(data[static_cast<size_t>(i)].AsObject());
    }
    WINDOWPOS wp{};
    wp.cx = 200;
    wp.cy = 100;
    tree.Move(&wp);
    CBkTree::Relayout(&tree);
  }
  ~ScrolledTree() { tree.Release(); }
  // Each row's data (the child nodes tests add have none).
  std::vector<CNodeData> data;
  CBkTree tree;
  CTreeBody* body;
  CBkScroll* bar;
};

TEST(TreeHelpers, RelayoutSizesTheBarToTheRows) {
  ScrolledTree few(3);
  EXPECT_EQ(60, few.bar->m_range);
  EXPECT_FALSE(few.bar->IsVisible());  // everything fits
  ScrolledTree many(10);
  EXPECT_EQ(200, many.bar->m_range);
  EXPECT_EQ(100, many.bar->m_page);
  EXPECT_TRUE(many.bar->IsVisible());
}

struct EnsureCase {
  int from, index, to;
};

class EnsureNodeVisible : public ::testing::TestWithParam<EnsureCase> {};

TEST_P(EnsureNodeVisible, ScrollsARowIntoView) {
  ScrolledTree t(10);
  CBkScroll::Scroll(CBkScroll::kToValue, t.bar, GetParam().from);  // the body follows its bar
  CBkTree::EnsureNodeVisible(GetParam().index, &t.tree);
  EXPECT_EQ(GetParam().to, t.bar->m_position);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EnsureNodeVisible,
    ::testing::Values(EnsureCase{0, 2, 0},     // wholly shown: nothing
                      EnsureCase{0, 8, 80},    // its bottom to the body's bottom
                      EnsureCase{60, 1, 20},   // it fits in the first screen: to the top
                      EnsureCase{60, 0, 0},
                      EnsureCase{30, 6, 40},   // half shown counts as not shown
                      EnsureCase{0, 10, 0},    // no such row
                      EnsureCase{0, -1, 0}));

TEST(TreeHelpers, EnsureNodeVisibleNeedsAShownBar) {
  ScrolledTree t(10);
  t.bar->SetVisible(FALSE, FALSE);
  CBkTree::EnsureNodeVisible(9, &t.tree);
  EXPECT_EQ(0, t.bar->m_position);
  CBkTree bare;
  CBkTree::EnsureNodeVisible(0, &bare);  // no body, no bar: nothing
}

TEST(TreeHelpers, DeletingAllNodesEmptiesTheTreeAndRewindsTheBar) {
  ScrolledTree t(10);
  CTreeNode::InsertChild(t.body->Rows()[0]);
  t.bar->SetPos(70);
  CBkTree::DeleteAllNodes(&t.tree);
  for (const CNodeData& d : t.data) EXPECT_EQ(1, d.Releases());
  EXPECT_TRUE(t.body->Rows().empty());
  EXPECT_TRUE(t.body->Roots().empty());
  EXPECT_EQ(0, t.bar->m_position);
  EXPECT_EQ(0, t.bar->m_range);
  EXPECT_FALSE(t.bar->HasThumb());  // the tree's bar stays, painting no thumb
}

TEST(TreeHelpers, CaptionToolTipSetsTheCaptionText) {
  CBkTree tree;
  auto* body = new CTreeBody();
  tree.SetBody(body);
  CTreeNode* node = CTreeBody::AddRootNode(body);
  CTreeNode::SetCaptionToolTip(node, L"Chapter 1");
  auto* caption = static_cast<CBkPanel*>(node->GetChildAt(0));
  ASSERT_NE(nullptr, caption->GetChildAt(0));
  EXPECT_STREQ(L"Chapter 1", caption->GetChildAt(0)->GetText());
  // Without a caption nothing happens.
  CTreeNode bare;
  CTreeNode::SetCaptionToolTip(&bare, L"x");
  CTreeNode::SetCaptionToolTip(nullptr, L"x");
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
