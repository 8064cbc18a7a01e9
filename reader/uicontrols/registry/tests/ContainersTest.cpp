// The flow containers' rules as tables of layouts and the rectangles their children end in; the
// divZ background; recycled containers come back fresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Doubles.h"
#include "bk/BkPools.h"
#include "ctl/BkCreator.h"
#include "ctl/BkDivs.h"
#include "ctl/BkFile.h"
#include "glint/TinyXml.h"
#include "kit/Gdi.h"

namespace {

void RegisterContainers() {
  CBkObjectPool& pool = CBkObjectPool::Instance();
  // Every Tree calls this and the registry is shared by the process, so later calls must do
  // nothing. One tag stands for all six, which are registered together.
  if (pool.HasTag("divH")) return;
  RegisterCreatorOf<bktest::CTestControl>(pool, "ctl");
  RegisterCreatorOf<CBkDiv>(pool, "div");
  RegisterCreatorOf<CBkDivH>(pool, "divH");
  RegisterCreatorOf<CBkDivV>(pool, "divV");
  RegisterCreatorOf<CBkDivZ>(pool, "divZ");
  RegisterCreatorOf<CBkFile>(pool, "file");
}

// A tree loaded from layout text and given back to the registry at the end.
class Tree {
 public:
  // Any failing step leaves the root null, so a test checks Root() before Move, which uses the
  // pointer unchecked.
  explicit Tree(const char* xml) {
    RegisterContainers();
    Glint::TinyXml doc;
    if (!doc.Parse(xml)) return;
    Glint::IXmlElement* root = doc.RootElement();
    if (!root || !root->Name()) return;
    m_root = CBkObjectPool::Instance().CreateByTag(root->Name());
    if (m_root && !m_root->Load(root)) Give();
  }
  ~Tree() { Give(); }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  // The cast is unchecked: the layout's outermost tag must name a panel. A null root stays null.
  CBkPanel* Root() const { return static_cast<CBkPanel*>(m_root); }
  template <class T>
  T* As() const {
    return dynamic_cast<T*>(m_root);
  }
  void Move(const RECT& r) {
    // WINDOWPOS takes a size where the RECT has a far corner: the box 10,7,110,27 becomes position
    // 10,7 with cx 100 and cy 20.
    WINDOWPOS wp{};
    wp.x = r.left;
    wp.y = r.top;
    wp.cx = r.right - r.left;
    wp.cy = r.bottom - r.top;
    m_root->Move(&wp);
  }
  CBkWnd* Child(int i) const { return Root()->GetChildAt(i); }

 private:
  // Clearing the pointer makes a second call do nothing. That matters when the constructor gives
  // back a root that failed to load and the destructor runs later.
  void Give() {
    if (!m_root) return;
    m_root->Release();
    CBkObjectPool::Instance().Recycle(m_root);
    m_root = nullptr;
  }
  CBkWnd* m_root = nullptr;
};

struct Placed {
  RECT rect;
  bool shown;
};

// Text lets a failed comparison print both rectangles: {90, 0, 100, 5} reads "90,0-100,5".
std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

void ExpectPlaced(const Tree& tree, const std::vector<Placed>& want, const char* name) {
  // A wrong count ends this helper before the loop can ask for a child that isn't there. It
  // returns only from the helper, so the caller goes on with its next case.
  ASSERT_EQ(static_cast<int>(want.size()), tree.Root()->GetChildCount()) << name;
  for (size_t i = 0; i < want.size(); ++i) {
    CBkWnd* c = tree.Child(static_cast<int>(i));
    EXPECT_EQ(Describe(want[i].rect), Describe(c->Rect())) << name << " child " << i;
    // FALSE asks for the child's own flag, and the comparison turns the BOOL into a bool.
    EXPECT_EQ(want[i].shown, c->IsVisibleEx(FALSE) != FALSE) << name << " child " << i;
  }
}

struct LayoutCase {
  const char* name;
  const char* xml;
  RECT box;
  int offset;  // the container's scroll offset (x for divH, y for divV and divZ)
  std::vector<Placed> want;
};

// At most the cast that fits the root acts, so one number serves all three containers. Zero leaves
// the container's initial offset untouched.
void SetOffset(Tree& tree, int offset) {
  if (!offset) return;
  if (auto* h = tree.As<CBkDivH>()) h->SetOffsetX(offset);
  if (auto* v = tree.As<CBkDivV>()) v->SetOffsetY(offset);
  if (auto* z = tree.As<CBkDivZ>()) z->SetOffsetY(offset);
}

TEST(FlowContainers, PlaceTheirChildrenByTheirRules) {
  // In a divH a hidden child takes no room: the third child starts at 10, not 30. A divV sets
  // visibility by range: scrolled by 15, six children of height 10 have tops from -15 to 35, so in
  // a box of height 30 the first and last are hidden, while a child loaded with visible="0" is
  // shown if it lies in range. In a divZ the horizontal item offset moves just the first child: 5
  // + 3 * 30 = 95 fits in 100, and the fourth wraps to x = 0. A row cut by the bottom edge still
  // shows.
  const std::vector<LayoutCase> cases = {
      {"divH from the right", R"(<divH right_align="1"><ctl width="10" height="5"/>
         <ctl width="20" height="5"/><ctl width="30" height="5"/></divH>)",
       {0, 0, 100, 20}, 0,
       {{{90, 0, 100, 5}, true}, {{70, 0, 90, 5}, true}, {{40, 0, 70, 5}, true}}},
      {"divH from the left, moved box", R"(<divH><ctl width="10" height="5"/>
         <ctl width="20" height="5"/><ctl width="30" height="5"/></divH>)",
       {10, 7, 110, 27}, 0,
       {{{10, 7, 20, 12}, true}, {{20, 7, 40, 12}, true}, {{40, 7, 70, 12}, true}}},
      {"divH hidden middle keeps its rectangle", R"(<divH><ctl width="10" height="5"/>
         <ctl width="20" height="5" visible="0"/><ctl width="30" height="5"/></divH>)",
       {0, 0, 100, 20}, 0,
       {{{0, 0, 10, 5}, true}, {{0, 0, 20, 5}, false}, {{10, 0, 40, 5}, true}}},
      {"divH scrolled left", R"(<divH><ctl width="10" height="5"/><ctl width="20" height="5"/>
         </divH>)",
       {0, 0, 100, 20}, 5,
       {{{-5, 0, 5, 5}, true}, {{5, 0, 25, 5}, true}}},
      {"divH full width takes what is left", R"(<divH><ctl width="10" height="5"/>
         <ctl width="full" height="5"/></divH>)",
       {0, 0, 100, 20}, 0,
       {{{0, 0, 10, 5}, true}, {{10, 0, 100, 5}, true}}},
      {"divV scrolled by 15", R"(<divV><ctl width="40" height="10"/><ctl width="40" height="10"/>
         <ctl width="40" height="10"/><ctl width="40" height="10"/><ctl width="40" height="10"/>
         <ctl width="40" height="10"/></divV>)",
       {0, 0, 50, 30}, 15,
       {{{0, 0, 40, 10}, false},
        {{0, -5, 40, 5}, true},
        {{0, 5, 40, 15}, true},
        {{0, 15, 40, 25}, true},
        {{0, 25, 40, 35}, true},
        {{0, 0, 40, 10}, false}}},
      {"divV shows a hidden child in range", R"(<divV><ctl width="40" height="10" visible="0"/>
         <ctl width="40" height="10"/></divV>)",
       {3, 4, 53, 34}, 0,
       {{{3, 4, 43, 14}, true}, {{3, 14, 43, 24}, true}}},
      {"divZ wraps rows", R"(<divZ items_offset_h="5"><ctl width="30" height="20"/>
         <ctl width="30" height="20"/><ctl width="30" height="20"/><ctl width="30" height="20"/>
         </divZ>)",
       {0, 0, 100, 100}, 0,
       {{{5, 0, 35, 20}, true},
        {{35, 0, 65, 20}, true},
        {{65, 0, 95, 20}, true},
        {{0, 20, 30, 40}, true}}},
      {"divZ scrolled and cut at the bottom", R"(<divZ><ctl width="50" height="20"/>
         <ctl width="50" height="20"/><ctl width="50" height="20"/><ctl width="50" height="20"/>
         <ctl width="50" height="20"/><ctl width="50" height="20"/><ctl width="50" height="20"/>
         </divZ>)",
       {0, 0, 100, 30}, 20,
       {{{0, 0, 50, 20}, false},
        {{0, 0, 50, 20}, false},
        {{0, 0, 50, 20}, true},
        {{50, 0, 100, 20}, true},
        {{0, 20, 50, 40}, true},
        {{50, 20, 100, 40}, true},
        {{0, 40, 50, 60}, false}}},
  };
  for (const LayoutCase& c : cases) {
    Tree tree(c.xml);
    ASSERT_NE(nullptr, tree.Root()) << c.name;
    // The offset goes in first, so that the Move below places the children with it.
    SetOffset(tree, c.offset);
    tree.Move(c.box);
    ExpectPlaced(tree, c.want, c.name);
  }
}

// One child placed again after its position record changed: the rules of LayoutChild.
TEST(FlowContainers, PlaceOneChildAfterItsPredecessor) {
  struct Case {
    const char* name;
    const char* xml;
    RECT box;
    int hidePrevious;  // index of a child hidden before the single placement, or -1
    int index;         // the child placed
    Placed want;
  } cases[] = {
      {"divH after its predecessor", R"(<divH><ctl width="10" height="5"/><ctl width="20"
         height="5"/></divH>)", {0, 0, 100, 20}, -1, 1, {{10, 0, 30, 5}, true}},
      {"divH after a hidden predecessor", R"(<divH><ctl width="10" height="5"/><ctl width="20"
         height="5"/></divH>)", {0, 0, 100, 20}, 0, 1, {{10, 0, 30, 5}, false}},
      {"divV below its predecessor", R"(<divV><ctl width="10" height="5"/><ctl width="20"
         height="5"/></divV>)", {0, 0, 100, 20}, -1, 1, {{0, 5, 20, 10}, true}},
      {"divV after a hidden predecessor", R"(<divV><ctl width="10" height="5"/><ctl width="20"
         height="5"/></divV>)", {0, 0, 100, 20}, 0, 1, {{0, 5, 20, 10}, false}},
      {"divZ beside its predecessor", R"(<divZ><ctl width="30" height="20"/><ctl width="30"
         height="20"/></divZ>)", {0, 0, 100, 100}, -1, 1, {{30, 0, 60, 20}, true}},
      {"divZ first child at the items' offsets", R"(<divZ items_offset_h="4" items_offset_v="6">
         <ctl width="30" height="20"/></divZ>)", {0, 0, 100, 100}, -1, 0, {{4, 6, 34, 26}, true}},
  };
  for (const Case& c : cases) {
    Tree tree(c.xml);
    ASSERT_NE(nullptr, tree.Root()) << c.name;
    tree.Move(c.box);
    // Hidden after the full layout, so the predecessor still has its rectangle. The next child is
    // placed from that rectangle but takes over the hidden state: in the divH it lands at
    // 10,0-30,5 and isn't shown.
    if (c.hidePrevious >= 0) tree.Child(c.hidePrevious)->SetVisible(FALSE, FALSE);
    CBkWnd* child = tree.Child(c.index);
    tree.Root()->LayoutChild(child);
    EXPECT_EQ(Describe(c.want.rect), Describe(child->Rect())) << c.name;
    EXPECT_EQ(c.want.shown, child->IsVisibleEx(FALSE) != FALSE) << c.name;
  }
}

TEST(FlowContainers, LayoutFromAnswersFailForAStranger) {
  Tree tree(R"(<divH><ctl width="10" height="5"/></divH>)");
  // Never added to the tree, so it has no index among the children.
  bktest::CTestControl stranger;
  EXPECT_EQ(E_FAIL, tree.As<CBkDivH>()->LayoutFrom(&stranger));
  EXPECT_EQ(E_FAIL, tree.As<CBkDivH>()->LayoutFrom(nullptr));
  // This tree was never moved, so success here shows that the two failures above come from the
  // argument and not from a missing layout.
  EXPECT_EQ(S_OK, tree.As<CBkDivH>()->LayoutFrom(tree.Child(0)));
}

TEST(FlowContainers, ContentHeightOfRows) {
  struct Case {
    int count, width;
    int want;
  } cases[] = {{8, 100, 60}, {3, 100, 20}, {4, 100, 40}, {0, 100, 0}, {1, 10, 20}};
  for (const Case& c : cases) {
    std::string xml = "<divZ>";
    for (int i = 0; i < c.count; ++i) xml += R"(<ctl width="30" height="20"/>)";
    xml += "</divZ>";
    Tree tree(xml.c_str());
    ASSERT_NE(nullptr, tree.Root());
    // The width decides where rows wrap, so the box must be set before the height is asked for.
    // The box's own height of 500 doesn't enter the result.
    tree.Move(RECT{0, 0, c.width, 500});
    EXPECT_EQ(c.want, tree.As<CBkDivZ>()->GetContentHeight()) << c.count << " in " << c.width;
  }
}

// Attributes set, offsets moved: a recycled container is as a new one.
TEST(FlowContainers, RecycledContainersComeBackFresh) {
  RegisterContainers();
  CBkObjectPool& pool = CBkObjectPool::Instance();
  auto* h = static_cast<CBkDivH*>(pool.CreateByTag("divH"));
  auto* v = static_cast<CBkDivV*>(pool.CreateByTag("divV"));
  auto* z = static_cast<CBkDivZ*>(pool.CreateByTag("divZ"));
  // Each value differs from the zero expected later, so a field that Reset misses shows up.
  h->SetAttribute("right_align", "1", 1);
  h->SetOffsetX(4);
  v->SetOffsetY(5);
  z->SetAttribute("scrollbg", "1", 1);
  z->SetAttribute("items_offset_h", "2", 1);
  z->SetAttribute("items_offset_v", "3", 1);
  z->SetOffsetY(6);
  for (CBkWnd* w : {static_cast<CBkWnd*>(h), static_cast<CBkWnd*>(v), static_cast<CBkWnd*>(z)})
    pool.Recycle(w);
  // Getting the same addresses back proves reuse; on newly made objects the zero checks below
  // would prove nothing about recycling.
  EXPECT_EQ(h, pool.CreateByTag("divH"));
  EXPECT_EQ(v, pool.CreateByTag("divV"));
  EXPECT_EQ(z, pool.CreateByTag("divZ"));
  EXPECT_EQ(0, h->GetRightAlign());
  EXPECT_EQ(0, h->GetOffsetX());
  EXPECT_EQ(0, v->GetOffsetY());
  EXPECT_EQ(0, z->GetScrollBg());
  EXPECT_EQ(0, z->GetItemsOffsetH());
  EXPECT_EQ(0, z->GetItemsOffsetV());
  EXPECT_EQ(0, z->GetOffsetY());
  for (CBkWnd* w : {static_cast<CBkWnd*>(h), static_cast<CBkWnd*>(v), static_cast<CBkWnd*>(z)}) {
    ASSERT_NE(nullptr, w->GetEffects());
    pool.Recycle(w);
  }
}

TEST(FlowContainers, AttributesTheyTakeAndRefuse) {
  struct Case {
    const char* tag;
    const char* name;
    const char* value;
    // The expected 1 means the attribute was taken. Names decide this, and their case counts:
    // "Scrollbg" is refused, while items_offset_h is taken even with the value "x", which is no
    // number.
    HRESULT want;
  } cases[] = {
      {"divH", "right_align", "1", 1},  {"divH", "scrollbg", "1", E_FAIL},
      {"divV", "right_align", "1", E_FAIL}, {"divZ", "items_offset_h", "x", 1},
      {"divZ", "Scrollbg", "1", E_FAIL}, {"divZ", "crbg", "FF0000", 1},
      {"file", "src", "a.xml", 1},     {"file", "right_align", "1", E_FAIL},
  };
  RegisterContainers();
  for (const Case& c : cases) {
    CBkWnd* w = CBkObjectPool::Instance().CreateByTag(c.tag);
    ASSERT_NE(nullptr, w) << c.tag;
    EXPECT_EQ(c.want, w->SetAttribute(c.name, c.value, 1)) << c.tag << " " << c.name;
    CBkObjectPool::Instance().Recycle(w);
  }
}

// The background of a divZ: moved by the item offsets, spanning the content when it scrolls.
class DivZBackground : public ::testing::Test {
 protected:
  // The skin pool outlives a single test, so a skin left in it could be found by the next one.
  void TearDown() override { ClearSkinPool(); }
  // The 0/1 map of pixels filled in a 100 x 100 DIB, one row a string, every 10th pixel.
  std::vector<std::string> Paint(CBkDivZ* z) {
    RECT all{0, 0, 100, 100};
    void* bits = nullptr;
    kit::CBitmap dib(CreateRectDib(all, &bits));
    kit::CMemoryDC dc(::CreateCompatibleDC(nullptr));
    // Declared last and so destroyed first, while the DC and the bitmap it refers to still exist.
    kit::CSelect keep(dc.Get(), dib.Get());
    HDC h = dc.Get();
    z->DrawBackground(&h);
    std::vector<std::string> rows;
    auto* px = static_cast<const DWORD*>(bits);
    // Samples lie in the middle of 10 x 10 cells, at 5, 15 and so on to 95, which gives ten
    // strings of ten. Row y = 5 from the top is row 94 in memory.
    for (int y = 5; y < 100; y += 10) {
      std::string row;
      // The mask leaves out the top byte, which holds no colour. A pixel counts as filled when any
      // colour bit is set, so the bitmap has to start out black.
      for (int x = 5; x < 100; x += 10)
        row += (px[(99 - y) * 100 + x] & 0xFFFFFF) ? '1' : '0';  // bottom-up DIB
      rows.push_back(row);
    }
    return rows;
  }
};

TEST_F(DivZBackground, ColourMovesWithOffsetsAndContent) {
  Tree tree(R"(<divZ crbg="00FF00" items_offset_h="20" items_offset_v="10" scrollbg="1">
      <ctl width="50" height="30"/><ctl width="50" height="30"/><ctl width="50" height="30"/>
      <ctl width="50" height="30"/></divZ>)");
  auto* z = tree.As<CBkDivZ>();
  tree.Move(RECT{0, 0, 60, 40});
  z->SetOffsetY(10);
  // Four rows of 30 (each child overflows 60): content 120 > 40, so the fill runs from
  // 10 - 10 = 0 down to 120, clipped by the DIB; x from 20 to 80.
  std::vector<std::string> rows = Paint(z);
  // The fill from x = 20 to 80 covers the samples at 25 to 75, hence six ones; those at 15 and 85
  // fall outside.
  for (const std::string& row : rows) EXPECT_EQ("0011111100", row);
}

TEST_F(DivZBackground, NoColourAndMissingSkinDrawNothing) {
  for (const char* xml : {R"(<divZ/>)", R"(<divZ crbg="00FF00"/>)"}) {
    Tree tree(xml);
    auto* z = tree.As<CBkDivZ>();
    ASSERT_NE(nullptr, z);
    tree.Move(RECT{0, 0, 100, 100});
    // With a skin name set that the pool doesn't know, even the colour isn't drawn: it is no
    // fallback for a missing skin.
    if (std::string(xml).find("crbg") != std::string::npos) z->Style().skin = "missing";
    for (const std::string& row : Paint(z)) EXPECT_EQ("0000000000", row) << xml;
  }
}

TEST_F(DivZBackground, SkinDrawsIntoTheShiftedRectangleWithItsState) {
  // The raw pointer is kept to read what the skin recorded; the checks run before TearDown clears
  // the pool.
  auto* skin = new bktest::CTestSkin(RGB(0, 0, 255));
  GetSkinPool().Insert("zskin", skin);
  Tree tree(R"(<divZ items_offset_h="10" items_offset_v="20"/>)");
  auto* z = tree.As<CBkDivZ>();
  z->Style().skin = "zskin";
  tree.Move(RECT{0, 0, 50, 60});
  z->SetCheck(TRUE);
  Paint(z);
  // The 50 x 60 box moves by 10 and 20 and keeps its size, since scrollbg isn't set: right is 50 +
  // 10 = 60 and bottom 60 + 20 = 80.
  EXPECT_EQ(Describe(RECT{10, 20, 60, 80}), Describe(skin->lastRect));
  EXPECT_EQ(static_cast<uint32_t>(BKS_CHECKED), skin->lastState);
}

}  // namespace
