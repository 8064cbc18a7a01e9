// The tree with a null host and a recording owner: rows in pre-order through expand, collapse
// and expand, the selection a collapse takes, what clicks, double clicks and keys report, the
// offset going back to 0, and templates that name no node or lack its parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Doubles.h"
#include "bk/BkPools.h"
#include "ctl/BkScroll.h"
#include "ctl/BkText.h"
#include "ctl/BkTree.h"
#include "ctl/ControlCreators.h"
#include "glint/TinyXml.h"

namespace {

// Rows of 20 pixels; the expander is the first 16 pixels of the node's indented box and the
// caption follows it. The tree is 200 x 100: five rows a screen.
const char* kTree = R"(<tree pos="0,0,-0,-0">
  <tree_body pos="0,0,-0,-0" Indent="10" crtextsel="FF0000" crtextnormal="000080"
      crtexthover="00FF00">%s</tree_body>
</tree>)";
const char* kNode = R"(<tree_node width="full" height="20"><div pos="0,0,-0,-0">
  <text pos="16,0,-0,-0"/><img pos="0,0,16,-0"/></div></tree_node>)";

class Tree {
 public:
  explicit Tree(const char* node = kNode) {
    RegisterControlCreators(CBkObjectPool::Instance());
    char xml[2048];
    std::snprintf(xml, sizeof(xml), kTree, node);
    Glint::TinyXml doc;
    EXPECT_TRUE(doc.Parse(xml));
    m_tree = static_cast<CBkTree*>(CBkObjectPool::Instance().CreateByTag("tree"));
    EXPECT_TRUE(m_tree->Load(doc.RootElement()));
    m_tree->SetNotify(&owner);
    WINDOWPOS wp{};
    wp.cx = 200;
    wp.cy = 100;
    m_tree->Move(&wp);
  }
  ~Tree() {
    m_tree->Release();
    CBkObjectPool::Instance().Recycle(m_tree);
  }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  CBkTree* operator->() const { return m_tree; }
  CTreeBody* Body() const { return m_tree->GetBody(); }

  CTreeNode* Root(int data) { return Named(CTreeBody::AddRootNode(Body()), data); }
  CTreeNode* Child(CTreeNode* parent, int data) {
    return Named(CTreeNode::InsertChild(parent), data);
  }
  // The item data of the rows in order.
  std::vector<int> Rows() const {
    std::vector<int> rows;
    for (CTreeNode* n : Body()->Rows()) rows.push_back(n->GetItemData());
    return rows;
  }
  // The tree releases each node's data as a component object: these labels are taken off
  // first.
  void DeleteAllNodes() {
    std::vector<CTreeNode*> nodes(Body()->Roots());
    while (!nodes.empty()) {
      CTreeNode* n = nodes.back();
      nodes.pop_back();
      n->SetItemData(0);
      nodes.insert(nodes.end(), n->ChildNodes().begin(), n->ChildNodes().end());
    }
    CBkTree::DeleteAllNodes(m_tree);
  }
  int Count(uint32_t code) const {
    int n = 0;
    for (const BkNotifyRecord& r : owner.records) n += r.code == code ? 1 : 0;
    return n;
  }
  // Mid-height of a row, on its caption or on its expander.
  POINT OnCaption(CTreeNode* n) const { return POINT{n->Rect().left + 60, n->Rect().top + 10}; }
  POINT OnExpander(CTreeNode* n) const {
    const RECT& e = n->Expander()->Rect();
    return POINT{(e.left + e.right) / 2, (e.top + e.bottom) / 2};
  }
  // Through the tree, as the host delivers them (the body becomes its pressed child).
  void Click(POINT p) {
    m_tree->OnLButtonDown(MK_LBUTTON, p.x, p.y);
    m_tree->OnLButtonUp(0, p.x, p.y, 1);
  }
  void DoubleClick(POINT p) {
    Click(p);
    m_tree->OnLButtonDblClk(MK_LBUTTON, p.x, p.y);
    m_tree->OnLButtonUp(0, p.x, p.y, 1);
  }
  void Key(UINT vk) { m_tree->OnKeyDown(vk, 1, 0); }

  bktest::CTestOwner owner;

 private:
  CTreeNode* Named(CTreeNode* n, int data) {
    if (n) {
      n->SetItemData(data);
      CTreeNode::SetCaptionToolTip(n, std::to_wstring(data).c_str());
    }
    CBkTree::Relayout(m_tree);  // as the reader does after adding nodes
    return n;
  }
  CBkTree* m_tree = nullptr;
};

// 1 (11 (111), 12), 2 (21), 3
struct Outline {
  explicit Outline(Tree& t) {
    a = t.Root(1);
    a1 = t.Child(a, 11);
    a1x = t.Child(a1, 111);
    a2 = t.Child(a, 12);
    b = t.Root(2);
    b1 = t.Child(b, 21);
    c = t.Root(3);
  }
  CTreeNode *a, *a1, *a1x, *a2, *b, *b1, *c;
};

TEST(Tree, BuildsFromItsLayout) {
  Tree t;
  ASSERT_NE(nullptr, t.Body());
  ASSERT_NE(nullptr, t->GetVScroll());
  ASSERT_NE(nullptr, t->GetHScroll());
  EXPECT_FALSE(t->GetVScroll()->IsVisibleEx(FALSE));
  EXPECT_EQ(10, t.Body()->Indent());
  EXPECT_EQ(RGB(0xFF, 0, 0), t.Body()->TextSel());
  EXPECT_EQ(E_FAIL, t->SetAttribute("nosuch", "1", 0));
  EXPECT_EQ(E_FAIL, t.Body()->SetAttribute("nosuch", "1", 0));
  CTreeNode* n = t.Root(1);
  ASSERT_NE(nullptr, n);
  EXPECT_NE(nullptr, n->Caption());
  EXPECT_FALSE(n->Expander()->IsVisibleEx(FALSE));  // no children yet
  EXPECT_EQ(&t.owner, n->GetOwner());               // new nodes tell the tree's owner
}

TEST(Tree, RowsFollowExpandCollapseAndExpandInPreOrder) {
  Tree t;
  Outline o(t);
  EXPECT_EQ((std::vector<int>{1, 2, 3}), t.Rows());
  struct Step {
    CTreeNode* Outline::*node;
    bool expand;
    std::vector<int> rows;
  };
  const Step steps[] = {
      {&Outline::a, true, {1, 11, 12, 2, 3}},
      {&Outline::a1, true, {1, 11, 111, 12, 2, 3}},
      {&Outline::a, false, {1, 2, 3}},
      {&Outline::a, true, {1, 11, 111, 12, 2, 3}},  // a1 stays open
      {&Outline::b, true, {1, 11, 111, 12, 2, 21, 3}},
      {&Outline::a1, false, {1, 11, 12, 2, 21, 3}},
      {&Outline::a1, false, {1, 11, 12, 2, 21, 3}},  // twice: nothing
  };
  for (const Step& s : steps) {
    CTreeNode* n = o.*s.node;
    if (s.expand)
      n->Expand();
    else
      n->Collapse();
    EXPECT_EQ(s.rows, t.Rows()) << n->GetItemData();
  }
  // A child made under an expanded node goes after its whole shown subtree.
  o.a1->Expand();
  t.Child(o.a, 13);
  EXPECT_EQ((std::vector<int>{1, 11, 111, 12, 13, 2, 21, 3}), t.Rows());
  // Indented by level.
  EXPECT_EQ(20, o.a1x->GetChildAt(0)->PosRecord().item[0].value);
}

TEST(Tree, CollapseTakesTheSelectionFromADescendantWithoutTelling) {
  Tree t;
  Outline o(t);
  o.a->Expand();
  o.a1->Expand();
  t.Body()->SelectNode(o.a1x, TRUE);
  EXPECT_EQ(1, t.Count(BKN_TREE_SELCHANGED));
  EXPECT_EQ(111, t.owner.records.back().data);
  o.a->Collapse();
  EXPECT_EQ(o.a, t.Body()->Selected());
  EXPECT_TRUE(o.a->IsSelected());
  EXPECT_TRUE(o.a->GetState() & BKS_CHECKED);
  EXPECT_FALSE(o.a1x->IsSelected());
  EXPECT_EQ(1, t.Count(BKN_TREE_SELCHANGED));
  // A collapse elsewhere keeps it.
  o.b->Expand();
  o.b->Collapse();
  EXPECT_EQ(o.a, t.Body()->Selected());
}

// Selecting touches only the rows whose look changes; every row must still end up with the
// look of its state, whatever hover or earlier selections left on it.
TEST(Tree, EverySelectionLeavesOneRowSelectedAndTheOthersNormal) {
  Tree t;
  Outline o(t);
  o.a->Expand();
  o.a1->Expand();
  o.b->Expand();
  struct Step {
    const char* name;
    void (*act)(Outline& o, CTreeBody* body);
    CTreeNode* Outline::*selected;
  } steps[] = {
      {"first", [](Outline& o, CTreeBody* body) { body->SelectNode(o.a1x, FALSE); }, &Outline::a1x},
      {"another", [](Outline& o, CTreeBody* body) { body->SelectNode(o.b1, FALSE); }, &Outline::b1},
      {"after a hover", [](Outline& o, CTreeBody* body) {
         o.a2->OnMouseEnter();
         body->SelectNode(o.c, FALSE);
       }, &Outline::c},
      {"the same again", [](Outline& o, CTreeBody* body) { body->SelectNode(o.c, FALSE); }, &Outline::c},
      {"a hovered row", [](Outline& o, CTreeBody* body) {
         o.a->OnMouseEnter();
         body->SelectNode(o.a, FALSE);
       }, &Outline::a},
      {"none", [](Outline&, CTreeBody* body) { body->SelectNode(nullptr, FALSE); }, nullptr},
  };
  for (const Step& s : steps) {
    s.act(o, t.Body());
    CTreeNode* want = s.selected ? o.*s.selected : nullptr;
    for (CTreeNode* row : t.Body()->Rows()) {
      const bool on = row == want;
      EXPECT_EQ(on, row->IsSelected()) << s.name << " " << row->GetItemData();
      EXPECT_EQ(on, (row->GetState() & BKS_CHECKED) != 0) << s.name << " " << row->GetItemData();
      EXPECT_EQ(on ? t.Body()->TextSel() : t.Body()->TextNormal(),
                row->Caption()->Style().crtext)
          << s.name << " " << row->GetItemData();
    }
  }
}

TEST(Tree, KeysMoveTheSelectionAndEnterTellsIt) {
  Tree t;
  Outline o(t);
  t.Key(VK_DOWN);  // no selection: nothing
  EXPECT_EQ(nullptr, t.Body()->Selected());
  t.Click(t.OnCaption(o.a));  // keys reach the body once it was pressed
  t.owner.records.clear();
  struct Step {
    UINT vk;
    int selected;
    std::vector<int> rows;
    int told;
  };
  const Step steps[] = {
      {VK_RIGHT, 1, {1, 11, 12, 2, 3}, 0},
      {VK_DOWN, 11, {1, 11, 12, 2, 3}, 0},
      {VK_DOWN, 12, {1, 11, 12, 2, 3}, 0},
      {VK_UP, 11, {1, 11, 12, 2, 3}, 0},
      {VK_RETURN, 11, {1, 11, 12, 2, 3}, 1},
      {VK_RIGHT, 11, {1, 11, 111, 12, 2, 3}, 1},
      {VK_LEFT, 11, {1, 11, 12, 2, 3}, 1},
      {VK_UP, 1, {1, 11, 12, 2, 3}, 1},
      {VK_UP, 1, {1, 11, 12, 2, 3}, 1},  // first row: stays
      {VK_END, 3, {1, 11, 12, 2, 3}, 1},
      {VK_DOWN, 3, {1, 11, 12, 2, 3}, 1},  // last row: stays
      {VK_LEFT, 3, {1, 11, 12, 2, 3}, 1},
      {VK_HOME, 1, {1, 11, 12, 2, 3}, 1},
  };
  for (const Step& s : steps) {
    t.Key(s.vk);
    ASSERT_NE(nullptr, t.Body()->Selected());
    EXPECT_EQ(s.selected, t.Body()->Selected()->GetItemData()) << s.vk;
    EXPECT_EQ(s.rows, t.Rows()) << s.vk;
    EXPECT_EQ(s.told, t.Count(BKN_TREE_SELCHANGED)) << s.vk;
  }
  EXPECT_EQ(11, t.owner.records.back().data);
}

TEST(Tree, HomeAndEndExpandTheirRowsNode) {
  Tree t;
  Outline o(t);
  t.Click(t.OnCaption(o.b));
  t.owner.records.clear();
  t.Key(VK_HOME);
  EXPECT_TRUE(o.a->IsExpanded());
  EXPECT_EQ(o.a, t.Body()->Selected());
  o.c->SetExpanded(false);
  CTreeNode* c1 = t.Child(o.c, 31);
  t.Key(VK_END);
  EXPECT_TRUE(o.c->IsExpanded());
  EXPECT_TRUE(c1->IsInserted());
  EXPECT_EQ(o.c, t.Body()->Selected());
  EXPECT_EQ(0, t.Count(BKN_TREE_SELCHANGED));
}

TEST(Tree, ClicksSelectOrToggleAndADoubleClickDoesEachOnce) {
  struct Case {
    bool onExpander;
    bool dbl;
    int told;
    bool expanded;
  };
  const Case cases[] = {
      {false, false, 1, false},
      {true, false, 0, true},
      {false, true, 1, true},  // selected and told once, toggled once
      {true, true, 1, true},
  };
  for (const Case& c : cases) {
    Tree t;
    Outline o(t);
    POINT p = c.onExpander ? t.OnExpander(o.a) : t.OnCaption(o.a);
    if (c.dbl)
      t.DoubleClick(p);
    else
      t.Click(p);
    EXPECT_EQ(c.told, t.Count(BKN_TREE_SELCHANGED)) << c.onExpander << c.dbl;
    EXPECT_EQ(c.expanded, o.a->IsExpanded()) << c.onExpander << c.dbl;
    if (c.told) {
      EXPECT_EQ(1, t.owner.records.back().data);
      EXPECT_EQ(static_cast<IBkWnd*>(t.operator->()), t.owner.records.back().sender);
    }
  }
}

TEST(Tree, AHiddenExpanderStillToggles) {
  Tree t;
  CTreeNode* leaf = t.Root(5);
  ASSERT_FALSE(leaf->Expander()->IsVisibleEx(FALSE));
  t.Click(t.OnExpander(leaf));
  EXPECT_TRUE(leaf->IsExpanded());
  t.Click(t.OnExpander(leaf));
  EXPECT_FALSE(leaf->IsExpanded());
  EXPECT_EQ(0, t.Count(BKN_TREE_SELCHANGED));
}

TEST(Tree, ShorterContentRewindsTheOffsetAndGivesTheWidthBack) {
  Tree t;
  CTreeNode* top = t.Root(0);
  for (int i = 1; i <= 10; ++i) t.Child(top, i);
  top->Expand();
  CBkScroll* bar = t->GetVScroll();
  EXPECT_TRUE(bar->HasThumb());
  EXPECT_TRUE(bar->IsVisibleEx(FALSE));
  EXPECT_EQ(220, bar->m_range);
  EXPECT_LT(t.Body()->Rect().right, 200);  // room for the bar
  // Wheel towards the user twice, then to the end.
  t.Body()->OnMouseWheel(0, 0x8000 | 120, 10, 10);
  EXPECT_EQ(10, t.Body()->VerticalOffset());
  EXPECT_EQ(10, bar->m_position);
  for (int i = 0; i < 20; ++i) t.Body()->OnMouseWheel(0, 0x8000 | 120, 10, 10);
  EXPECT_EQ(120, t.Body()->VerticalOffset());
  EXPECT_TRUE(t.Body()->Rows().back()->IsVisibleEx(FALSE));
  t.Body()->OnMouseWheel(0, 120, 10, 10);
  EXPECT_EQ(110, t.Body()->VerticalOffset());
  top->Collapse();
  EXPECT_EQ(0, t.Body()->VerticalOffset());
  EXPECT_EQ(0, bar->m_position);
  EXPECT_FALSE(bar->HasThumb());
  EXPECT_EQ(200, t.Body()->Rect().right);
  // Scrolling through the bar moves the body.
  top->Expand();
  CBkScroll::Scroll(CBkScroll::kToValue, bar, 40);
  EXPECT_EQ(40, t.Body()->VerticalOffset());
  EXPECT_EQ(0, t.Body()->Rows()[2]->Rect().top);
  EXPECT_FALSE(t.Body()->Rows()[1]->IsVisibleEx(FALSE));  // wholly above the top
}

// The body keeps its content size between changes (a step of a long tree asks for it several
// times); after every kind of change the kept figures equal a fresh sum over the rows shown
// (heights) and their widest extent (level indent, caption start, caption width and 10), and
// the bars follow them.
TEST(Tree, KeptContentSizeFollowsEveryChangeOfTheShownRows) {
  Tree t;
  Outline o(t);
  CTreeBody* body = t.Body();
  auto freshHeight = [&] {
    int h = 0;
    for (CTreeNode* n : body->Rows()) h += BkControlHeight(n);
    return h;
  };
  auto freshWidth = [&] {
    int w = 0;
    for (CTreeNode* n : body->Rows()) {
      RECT box{};
      n->Caption()->MeasureText(&box);
      w = std::max(w, n->Level() * body->Indent() + n->Caption()->PosRecord().item[0].value +
                          static_cast<int>(box.right - box.left) + 10);
    }
    return w;
  };
  auto taller = [](CTreeNode* n, int height) {
    BkPosRecord pos{};
    n->GetPos(&pos);
    pos.item[1].value = height;
    n->SetPos(&pos, FALSE);
  };
  const std::wstring wide(40, L'W');
  CTreeNode* seventh = nullptr;
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"as built", [] {}},
      {"expanded", [&] { o.a->Expand(); }},
      {"nested expanded", [&] { o.a1->Expand(); }},
      {"root added", [&] { t.Root(4); }},
      {"child added under a shown node", [&] { t.Child(o.a1, 112); }},
      {"child added under a collapsed node", [&] { t.Child(o.b, 22); }},
      {"caption widened", [&] { CTreeNode::SetCaptionToolTip(o.a1x, wide.c_str()); }},
      // Siblings are measured several at a time: the narrowed one leaves its former
      // companions known only as at most its old width.
      {"a dozen siblings, the seventh wider still",
       [&] {
         o.b->Expand();
         for (int i = 0; i < 12; ++i) {
           CTreeNode* n = t.Child(o.b, 200 + i);
           if (i == 6) CTreeNode::SetCaptionToolTip(seventh = n, (wide + wide).c_str());
         }
       }},
      {"the wide sibling narrowed", [&] { CTreeNode::SetCaptionToolTip(seventh, L"n"); }},
      {"row made taller", [&] { taller(o.c, 45); }},
      {"row made shorter", [&] { taller(o.c, 10); }},
      {"wide row collapsed away", [&] { o.a1->Collapse(); }},
      {"indent changed", [&] { body->SetAttribute("Indent", "30", 0); }},
      {"everything collapsed", [&] { o.a->Collapse(); }},
      {"expanded again", [&] { o.a->Expand(); o.a1->Expand(); }},
      {"a shown subtree deleted", [&] { CTreeNode::DeleteSubtree(o.a, nullptr); }},
      {"all nodes deleted", [&] { t.DeleteAllNodes(); }},
  };
  for (const Step& step : steps) {
    step.change();
    CBkTree::Relayout(t.operator->());
    const int h = freshHeight(), w = freshWidth();
    EXPECT_EQ(h, body->GetContentHeight()) << step.what;
    EXPECT_EQ(w, body->GetContentWidth()) << step.what;
    EXPECT_EQ(h, body->GetContentHeight()) << step.what << " (kept)";
    EXPECT_EQ(w, body->GetContentWidth()) << step.what << " (kept)";
    EXPECT_EQ(h, t->GetVScroll()->m_range) << step.what;
  }
}

// Resizing the tree shows and hides the bars by the kept content size.
TEST(Tree, ResizingTheTreeShowsAndHidesTheBarsByTheKeptContent) {
  Tree t;
  CTreeNode* top = t.Root(0);
  for (int i = 1; i <= 6; ++i) t.Child(top, i);
  top->Expand();
  CTreeNode::SetCaptionToolTip(top, std::wstring(40, L'W').c_str());
  CBkTree::Relayout(t.operator->());
  const int content = t.Body()->GetContentWidth();
  ASSERT_GT(content, 200);
  struct Size {
    int cx, cy;
    bool vertical, horizontal;
  };
  const Size sizes[] = {{200, 100, true, true},
                        {content + 40, 400, false, false},
                        {200, 400, false, true},
                        {content + 40, 100, true, false},
                        {200, 100, true, true}};
  for (const Size& s : sizes) {
    WINDOWPOS wp{};
    wp.cx = s.cx;
    wp.cy = s.cy;
    t->Move(&wp);
    EXPECT_EQ(140, t->GetVScroll()->m_range) << s.cx << "x" << s.cy;
    EXPECT_EQ(s.vertical, t->GetVScroll()->HasThumb()) << s.cx << "x" << s.cy;
    EXPECT_EQ(s.horizontal, t->GetHScroll()->IsVisibleEx(FALSE) && t->GetHScroll()->HasThumb())
        << s.cx << "x" << s.cy;
  }
}

// A node that leaves the rows leaves the top-level list too: a deleted chapter must not stay
// behind as a root that searches and later deletes walk into.
TEST(Tree, AForgottenRowIsNoRowNoRootAndNoSelection) {
  Tree t;
  Outline o(t);
  o.a->Expand();
  t.Body()->SelectNode(o.b, FALSE);
  struct Case {
    CTreeNode* node;
    std::vector<int> rows;
    std::vector<CTreeNode*> roots;
  } cases[] = {
      {o.a2, {1, 11, 2, 3}, {o.a, o.b, o.c}},  // a child row: the roots stay
      {o.b, {1, 11, 3}, {o.a, o.c}},
      {nullptr, {1, 11, 3}, {o.a, o.c}},
  };
  for (const Case& c : cases) {
    if (c.node) CTreeNode::DeleteSubtree(c.node, nullptr);
    t.Body()->ForgetRow(c.node);
    EXPECT_EQ(c.rows, t.Rows());
    EXPECT_EQ(c.roots, t.Body()->Roots());
  }
  EXPECT_EQ(nullptr, t.Body()->Selected());
  EXPECT_EQ(nullptr, CBkTree::FindNode(t.operator->(), [](CTreeNode* n) {
              return n->GetItemData() == 2 || n->GetItemData() == 21;
            }));
  // The forgotten root is its caller's to free; the tree deletes the rest.
  o.b->Release();
  CBkObjectPool::Instance().Recycle(o.b);
  t.DeleteAllNodes();
  EXPECT_TRUE(t.Body()->Roots().empty());
}

TEST(Tree, VisibilityOfRows) {
  Tree t;
  CTreeNode* top = t.Root(0);
  for (int i = 1; i <= 10; ++i) t.Child(top, i);
  top->Expand();
  CBkScroll::Scroll(CBkScroll::kToValue, t->GetVScroll(), 30);
  struct Case {
    int row;
    BOOL fully;
    BOOL want;
  };
  const Case cases[] = {{0, FALSE, FALSE}, {1, FALSE, TRUE}, {1, TRUE, FALSE}, {2, TRUE, TRUE},
                        {5, TRUE, TRUE},   {6, FALSE, TRUE},
                        {6, TRUE, FALSE},  {7, FALSE, FALSE}, {-1, FALSE, FALSE}, {99, FALSE, FALSE}};
  for (const Case& c : cases)
    EXPECT_EQ(c.want, CBkTree::IsNodeVisible(c.row, t.Body(), c.fully)) << c.row << c.fully;
  EXPECT_EQ(60, GetChildrenHeight(t.Body(), 3));
  EXPECT_EQ(220, GetChildrenHeight(t.Body(), -1));
  EXPECT_EQ(220, GetChildrenHeight(t.Body(), 99));
}

TEST(Tree, BadTemplatesAndEmptyTreesNeverCrash) {
  {
    Tree wrong(R"(<text height="20"/>)");  // names another class
    EXPECT_EQ(nullptr, CTreeBody::AddRootNode(wrong.Body()));
    Tree unknown(R"(<nosuchtag/>)");
    EXPECT_EQ(nullptr, CTreeBody::AddRootNode(unknown.Body()));
  }
  Tree bare(R"(<tree_node height="20"/>)");  // no caption, no expander
  CTreeNode* n = bare.Root(1);
  ASSERT_NE(nullptr, n);
  EXPECT_EQ(nullptr, n->Caption());
  bare.Child(n, 2);
  n->Expand();
  EXPECT_EQ((std::vector<int>{1, 2}), bare.Rows());
  bare.Click(POINT{5, 5});
  bare.DoubleClick(POINT{5, 25});
  n->Collapse();
  EXPECT_EQ((std::vector<int>{1}), bare.Rows());
  // An empty tree takes keys, wheels and clicks.
  Tree empty;
  for (UINT vk : {VK_UP, VK_DOWN, VK_HOME, VK_END, VK_LEFT, VK_RIGHT, VK_RETURN}) empty.Key(vk);
  empty.Body()->OnMouseWheel(0, 0x8000 | 120, 5, 5);
  empty.Click(POINT{5, 5});
  CBkTree::ExpandToNode(empty.operator->(), nullptr);
  CBkTree::DeleteAllNodes(empty.operator->());
  EXPECT_TRUE(empty.Rows().empty());
  EXPECT_EQ(0, empty.Count(BKN_TREE_SELCHANGED));
}

TEST(Tree, ResetForgetsEverything) {
  CTreeBody body;
  body.SetAttribute("Indent", "12", 0);
  body.SetAttribute("crtextsel", "FF0000", 0);
  body.SetVerticalOffset(30);
  body.Reset();
  EXPECT_EQ(0, body.Indent());
  EXPECT_EQ(0u, body.TextSel());
  EXPECT_EQ(0, body.VerticalOffset());
  EXPECT_EQ(nullptr, body.Template());
  CBkTree tree;
  tree.SetAttribute("VScroll", "bar", 0);
  tree.Reset();
  EXPECT_EQ(nullptr, tree.GetBody());
}

}  // namespace
