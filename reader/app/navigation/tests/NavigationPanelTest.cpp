// The navigation panel of the real theme's tab page, bound to a holder over the frame double
// and driven by real messages and by its controls' notifications: the tabs, the catalog
// depth first with its notices and the selection by chapter id, the thumbnails, the bookmark
// list (order, in-place adds and renames, refusals with the deferred re-edit, delete, clear
// all, keys, the menu's item states), the references given back, and pictures of each page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "NavgtPanelHost.h"
#include "WindowShot.h"
#include "app/BookBiz.h"
#include "app/BookMarkTip.h"
#include "app/BookTipUI.h"
#include "ctl/BkEditList.h"
#include "ctl/BkIconView.h"
#include "ctl/BkMemoryImage.h"
#include "ctl/BkMenu.h"
#include "ctl/BkScroll.h"
#include "ctl/BkText.h"
#include "ctl/BkTree.h"
#include "zvtests/ProgramModules.h"

namespace {

using navtest::FakeCategory;
using navtest::FakeThumbnail;
using navtest::FakeTree;
using navtest::PanelHost;

const wchar_t kPos[] = L"page=1,offset=1,fileindex=0,currentpos=0";

std::wstring Text(IBkWnd* control) {
  const wchar_t* t = control ? control->GetText() : nullptr;
  return t ? t : L"";
}

// Captions of the catalog in tree order with their levels ("1:title").
void Walk(CTreeNode* node, std::vector<std::wstring>* out) {
  out->push_back(std::to_wstring(node->Level()) + L":" + Text(node->Caption()));
  for (CTreeNode* child : node->ChildNodes()) Walk(child, out);
}

std::vector<std::wstring> Catalog(CBkTree* tree) {
  std::vector<std::wstring> out;
  for (CTreeNode* root : tree->GetBody()->Roots()) Walk(root, &out);
  return out;
}

// Two volumes with chapters, one chapter with a section.
CZVPtr<FakeTree> MakeChapters() {
  CZVPtr<FakeTree> tree;
  tree.Attach(new FakeTree());
  const int v1 = tree->AddHeading(L"第一卷", L"1", -1);
  tree->AddHeading(L"第一章", L"10", v1);
  const int c2 = tree->AddHeading(L"第二章", L"200", v1);
  tree->AddHeading(L"一节", L"250", c2);
  const int v2 = tree->AddHeading(L"第二卷", L"900", -1);
  tree->AddHeading(L"第三章", L"1000", v2);
  return tree;
}

int Confirmations = 0;
std::wstring ConfirmText;
int ConfirmAnswer = 2;
int StubConfirm(HWND, const wchar_t* text, const wchar_t* title) {
  ++Confirmations;
  ConfirmText = std::wstring(text) + L"|" + title;
  return ConfirmAnswer;
}

POINT g_cursor{0, 0};
POINT ScriptedCursor() { return g_cursor; }

BkNotifyRecord Record(uint32_t code, CBkWnd* sender, intptr_t data) {
  return BkNotifyRecord{code, 0, 0, sender, data, 0};
}

void Click(HWND window, POINT at, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP) {
  const LPARAM where = MAKELPARAM(at.x, at.y);
  ::SendMessageW(window, WM_MOUSEMOVE, 0, where);
  ::SendMessageW(window, down, down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, where);
  ::SendMessageW(window, up, 0, where);
}

// The references an object holds now.
LONG RefsOf(IZVInterface* object) {
  object->AddRef();
  return object->Release();
}

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

void Save(const testshot::Picture& shot, const wchar_t* name) {
  EXPECT_TRUE(testshot::SaveBmp(shot, testshot::TestsFolderFile(name))) << "saving";
}

class NavigationPanel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_NE(nullptr, RegisterProgramModules({})); }
  void SetUp() override {
    ASSERT_TRUE(host.Ready());
    BookNavgtUI::SetConfirmSource(&StubConfirm);
    Confirmations = 0;
    ConfirmAnswer = 2;
  }
  void TearDown() override { BookNavgtUI::SetConfirmSource(nullptr); }

  BookNavgtUI* ui() { return host.holder->GetUI(); }
  CBkEditList* list() { return ui()->BookmarkList(); }
  CBkTree* tree() { return ui()->CatalogTree(); }
  CBkIconView* thumbs() { return ui()->ThumbnailView(); }
  bool Shown(int id) { return host.Find(id) && host.Find(id)->IsVisible(); }
  void Show(int tab) { host.holder->ShowTab(L"", 0, tab); }
  void Seed(std::initializer_list<const wchar_t*> labels) {
    for (const wchar_t* l : labels) host.frame.Seed(l, kPos);
  }
  // Commits the open in-place edit with that text.
  void Type(const std::wstring& text) {
    ASSERT_NE(-1, list()->GetEditedRow());
    list()->EndEdit(text);
  }
  std::wstring EditorText() {
    return list()->GetEditor() ? list()->GetEditor()->CurrentText() : L"<no editor>";
  }

  PanelHost host;
};

TEST_F(NavigationPanel, TabsShowOnePageWithItsTitle) {
  struct Case {
    int tab;
    int page;
    const wchar_t* title;
  } cases[] = {{0, 10300, L"缩略图"}, {1, 10400, L"目录"}, {2, 10200, L"书签"}};
  for (const Case& c : cases) {
    Show(c.tab);
    for (int page : {10200, 10300, 10400}) EXPECT_EQ(page == c.page, Shown(page)) << c.tab;
    EXPECT_EQ(c.title, Text(host.Find(10105)));
  }
  host.holder->ShowTab(L"", 0, 3);  // no such tab: nothing changes
  EXPECT_TRUE(Shown(10200));
  EXPECT_EQ(L"书签", Text(host.Find(10105)));
}

TEST_F(NavigationPanel, CatalogIsBuiltDepthFirstOnceAndGivesItsReferencesBack) {
  host.frame.chapters = MakeChapters();
  Show(1);
  const std::vector<std::wstring> expected = {L"0:第一卷", L"1:第一章", L"1:第二章",
                                              L"2:一节",   L"0:第二卷", L"1:第三章"};
  EXPECT_EQ(expected, Catalog(tree()));
  EXPECT_FALSE(Shown(10401));
  EXPECT_FALSE(Shown(10402));  // not a text document
  for (const auto& node : host.frame.chapters->nodes) EXPECT_EQ(2, RefsOf(node.item.p));
  // Shown again: not rebuilt; with refresh: rebuilt, each heading still held once by its node.
  host.frame.chapters->AddHeading(L"后记", L"5000", -1);
  Show(1);
  EXPECT_EQ(expected.size(), Catalog(tree()).size());
  host.holder->LoadCatalog(L"", 1);
  EXPECT_EQ(expected.size() + 1, Catalog(tree()).size());
  for (const auto& node : host.frame.chapters->nodes) EXPECT_EQ(2, RefsOf(node.item.p));
  host.Remake();
  for (const auto& node : host.frame.chapters->nodes) EXPECT_EQ(1, RefsOf(node.item.p));
}

TEST_F(NavigationPanel, ABookWithoutChaptersShowsTheNoCatalogNotice) {
  struct Case {
    const char* what;
    bool tree;
  } cases[] = {{"empty tree", true}, {"no chapter list", false}};
  for (const Case& c : cases) {
    host.Remake();
    host.Find(10401)->SetVisible(FALSE, TRUE);
    host.frame.chapters.Release();
    if (c.tree) host.frame.chapters.Attach(new FakeTree());
    Show(1);
    EXPECT_TRUE(Shown(10401)) << c.what;
    EXPECT_FALSE(Shown(10402)) << c.what;
    EXPECT_TRUE(tree()->GetBody()->Roots().empty()) << c.what;
  }
}

TEST_F(NavigationPanel, SelectionFollowsTheChapterIdWhileTheBodyShows) {
  host.frame.chapters = MakeChapters();
  Show(1);
  CTreeBody* body = tree()->GetBody();
  EXPECT_EQ(nullptr, body->Selected());
  // Nothing selected yet: the id is not compared with anything and the node is selected.
  host.holder->LoadCatalog(L"3", 0);
  ASSERT_NE(nullptr, body->Selected());
  EXPECT_EQ(L"一节", Text(body->Selected()->Caption()));
  EXPECT_TRUE(body->Selected()->ParentNode()->IsExpanded());
  EXPECT_TRUE(body->Selected()->ParentNode()->ParentNode()->IsExpanded());
  host.holder->LoadCatalog(L"5", 0);
  EXPECT_EQ(L"第三章", Text(body->Selected()->Caption()));
  host.holder->LoadCatalog(L"77", 0);  // no such heading
  EXPECT_EQ(L"第三章", Text(body->Selected()->Caption()));
  // A hidden body does not follow.
  host.Find(10102)->SetVisible(FALSE, TRUE);
  EXPECT_FALSE(ui()->IsBodyVisible());
  host.holder->LoadCatalog(L"1", 0);
  EXPECT_EQ(L"第三章", Text(body->Selected()->Caption()));
  host.Find(10102)->SetVisible(TRUE, TRUE);
  ui()->SelectCatalogNode(L"1");
  EXPECT_EQ(L"第一章", Text(body->Selected()->Caption()));
  EXPECT_TRUE(host.frame.moves.empty());  // following the document never moves it
}

// Opened on a chapter far down a long catalog: the built tree shows that chapter selected, its
// volume opened and its row inside the body, without moving the document.
TEST_F(NavigationPanel, TheCatalogOpensWithTheCurrentChapterSelectedAndInView) {
  struct Case {
    const wchar_t* id;
    const wchar_t* selected;  // null: none
  } cases[] = {{L"", nullptr}, {L"77777", nullptr}, {L"2", L"第3章"}, {L"80", L"第60节"},
               {L"79", L"第80章"}};
  for (const Case& c : cases) {
    host.Remake();
    CZVPtr<FakeTree> chapters;
    chapters.Attach(new FakeTree());
    int volume = -1;
    for (int i = 1; i <= 80; ++i) {
      const int chapter = chapters->AddHeading(L"第" + std::to_wstring(i) + L"章",
                                               std::to_wstring(i * 100), -1);
      if (i == 59) volume = chapter;
    }
    chapters->AddHeading(L"第60节", L"5950", volume);  // id "80", below chapter 59
    host.frame.chapters = chapters;
    host.holder->ShowTab(c.id, 0, 1);
    CTreeBody* body = tree()->GetBody();
    ASSERT_EQ(80u, body->Roots().size()) << c.id;
    CTreeNode* selected = body->Selected();
    if (!c.selected) {
      EXPECT_EQ(nullptr, selected) << c.id;
      continue;
    }
    ASSERT_NE(nullptr, selected) << c.id;
    EXPECT_EQ(c.selected, Text(selected->Caption())) << c.id;
    if (selected->ParentNode()) EXPECT_TRUE(selected->ParentNode()->IsExpanded()) << c.id;
    RECT row{}, shown{};
    selected->GetRect(&row);
    body->GetRect(&shown);
    EXPECT_LT(row.top, row.bottom) << c.id;
    EXPECT_GE(row.top, shown.top) << c.id;
    EXPECT_LE(row.bottom, shown.bottom) << c.id;
    EXPECT_TRUE(host.frame.moves.empty()) << c.id;
  }
}

TEST_F(NavigationPanel, AClickOnAChapterMovesTheDocumentWithTheNavigatingFlag) {
  host.frame.chapters = MakeChapters();
  Show(1);
  std::vector<int> flags;
  host.frame.duringMove = [&] { flags.push_back(host.holder->IsNavigating()); };
  CTreeNode* second = tree()->GetBody()->Roots()[1];
  ::ShowWindow(host.window, SW_SHOWNOACTIVATE);
  navtest::Pump();
  RECT r{};
  second->GetRect(&r);
  Click(host.window, Centre(r));
  navtest::Pump();
  EXPECT_EQ(std::vector<std::wstring>{L"offset:900"}, host.frame.moves);
  EXPECT_EQ(std::vector<int>{1}, flags);
  EXPECT_EQ(0, host.holder->IsNavigating());
  ::ShowWindow(host.window, SW_HIDE);
}

// The catalog's bars and expanders come from the theme: a heading wider than the panel scrolls
// with the skinned horizontal bar (it was the plain dark and beige one), and an expander that a
// click opened shows the open picture, unlike a closed one (both showed the closed arrow).
TEST_F(NavigationPanel, TheCatalogDrawsItsBarsAndExpandersFromTheTheme) {
  CZVPtr<FakeTree> chapters;
  chapters.Attach(new FakeTree());
  const int v1 = chapters->AddHeading(L"第一卷 边城的渡口、白塔与溪水旁那一户人家的故事", L"1", -1);
  chapters->AddHeading(L"第一章", L"10", v1);
  const int v2 = chapters->AddHeading(L"第二卷", L"900", -1);
  chapters->AddHeading(L"第三章", L"1000", v2);
  host.frame.chapters = chapters;
  Show(1);
  CTreeBody* body = tree()->GetBody();
  ASSERT_EQ(2u, body->Roots().size());
  CTreeNode* open = body->Roots()[0];
  CTreeNode* closed = body->Roots()[1];
  ASSERT_NE(nullptr, open->Expander());
  ::ShowWindow(host.window, SW_SHOWNOACTIVATE);
  navtest::Pump();
  Click(host.window, Centre(open->Expander()->Rect()));
  navtest::Pump();
  ASSERT_TRUE(open->IsExpanded());
  ASSERT_FALSE(closed->IsExpanded());
  const testshot::Picture shot = testshot::CaptureWindow(host.window);
  Save(shot, L"navigation-catalog-bars.bmp");
  ::ShowWindow(host.window, SW_HIDE);

  // The expanders' pictures: each drawn, the open one unlike the closed one.
  auto pixels = [&](const RECT& r) {
    std::vector<DWORD> out;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) out.push_back(shot.At(x, y) & 0xFFFFFF);
    return out;
  };
  const std::vector<DWORD> opened = pixels(open->Expander()->Rect());
  const std::vector<DWORD> shut = pixels(closed->Expander()->Rect());
  ASSERT_FALSE(opened.empty());
  auto inked = [](const std::vector<DWORD>& p) {
    return std::count_if(p.begin(), p.end(), [](DWORD c) { return c != 0xFFFFFF; });
  };
  EXPECT_GT(inked(opened), 4);
  EXPECT_GT(inked(shut), 4);
  EXPECT_TRUE(opened != shut) << "the open and the closed expander look alike";

  // Both bars carry the theme's skins; the horizontal one shows, without the plain colours.
  CBkScroll* h = tree()->GetHScroll();
  ASSERT_NE(nullptr, h);
  ASSERT_NE(nullptr, tree()->GetVScroll());
  EXPECT_NE(nullptr, tree()->GetVScroll()->Skin());
  EXPECT_NE(nullptr, h->Skin());
  ASSERT_TRUE(h->IsVisible()) << "the long heading is wider than the panel";
  const RECT bar = h->Rect();
  ASSERT_LT(bar.left, bar.right);
  int plain = 0;
  for (DWORD c : pixels(bar)) plain += c == 0xD1D1BC || c == 0x302C29;
  EXPECT_EQ(0, plain);
}

TEST_F(NavigationPanel, ThumbnailsLoadOnceFollowThePageAndAreAskedForOnce) {
  // The text engine's failures: nothing.
  Show(0);
  EXPECT_EQ(0, thumbs()->GetItemCount());

  host.frame.hasThumbnails = true;
  for (int i = 0; i < 6; ++i) {
    CZVPtr<FakeThumbnail> t;
    if (i != 4) t.Attach(new FakeThumbnail(94, 120, RGB(40 * i, 90, 160)));
    host.frame.thumbnails.push_back(std::move(t));
  }
  host.frame.page = 3;
  host.frame.calls.clear();
  host.holder->LoadThumbnails(0);
  ASSERT_EQ(6, thumbs()->GetItemCount());
  EXPECT_EQ("SetThumbnailSize(94,120)", host.frame.Joined());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(std::to_wstring(i + 1), Text(thumbs()->GetItem(i, 10302)));
  EXPECT_EQ(2, thumbs()->GetFirstSelected());  // page 3
  Show(0);
  EXPECT_EQ("SetThumbnailSize(94,120)", host.frame.Joined());  // not loaded again
  host.holder->LoadThumbnails(1);
  EXPECT_EQ(6, thumbs()->GetItemCount());
  EXPECT_EQ("SetThumbnailSize(94,120) SetThumbnailSize(94,120)", host.frame.Joined());

  // Two pages a spread: the pages of a spread share their thumbnail.
  struct Step {
    int mode;
    int index;
    int selected;
  } steps[] = {{3, 2, 2}, {3, 3, 2}, {3, 4, 4}, {3, 5, 4}, {1, 5, 5}, {1, 4, 4}, {3, -1, 4}};
  for (const Step& s : steps) {
    host.frame.pageMode = s.mode;
    host.holder->SelectPageThumbnail(s.index);
    EXPECT_EQ(s.selected, thumbs()->GetFirstSelected()) << s.mode << " " << s.index;
  }

  // Painting a missing thumbnail asks for it once until it arrives.
  host.frame.moves.clear();
  for (int i = 0; i < 3; ++i) {
    BkNotifyRecord paint = Record(BKN_ICON_CUSTOMDRAW, thumbs(), 4);
    ui()->OnNotify(&paint);
    BkNotifyRecord present = Record(BKN_ICON_CUSTOMDRAW, thumbs(), 1);
    ui()->OnNotify(&present);
  }
  EXPECT_EQ(std::vector<std::wstring>{L"request:4"}, host.frame.moves);
  host.frame.thumbnails[4].Attach(new FakeThumbnail(94, 120, RGB(200, 60, 60)));
  host.holder->OnThumbnailReady(4);
  auto* cell = dynamic_cast<CBkMemoryImage*>(thumbs()->GetItem(4, 10301));
  ASSERT_NE(nullptr, cell);
  EXPECT_NE(nullptr, cell->GetImage());

  // A selection moves the document to that page.
  host.frame.moves.clear();
  BkNotifyRecord select = Record(BKN_ICON_SELCHANGED, thumbs(), 3);
  ui()->OnNotify(&select);
  EXPECT_EQ(std::vector<std::wstring>{L"page:4"}, host.frame.moves);
}

TEST_F(NavigationPanel, TheVisibleAreaFrameMovesToTheReportedThumbnail) {
  host.frame.hasThumbnails = true;
  for (int i = 0; i < 3; ++i) {
    CZVPtr<FakeThumbnail> t;
    t.Attach(new FakeThumbnail(i == 2 ? 0 : 94, 120, RGB(90, 90, 90)));
    host.frame.thumbnails.push_back(std::move(t));
  }
  host.holder->LoadThumbnails(0);
  auto frameOf = [&](int i) {
    auto* cell = dynamic_cast<CBkMemoryImage*>(thumbs()->GetItem(i, 10301));
    return cell ? cell->GetFrameRect() : RECT{-1, -1, -1, -1};
  };
  const int record[7] = {2, 940, 1200, 94, 120, 470, 600};
  std::copy(record, record + 7, host.frame.frameRecord);
  host.holder->UpdateVisibleFrame();
  EXPECT_EQ(1, ui()->FramedThumbnail());
  EXPECT_EQ(9, frameOf(1).left);
  EXPECT_EQ(60, frameOf(1).bottom);
  // To a thumbnail of width 0: the old frame is emptied, the new one keeps its width pair 0.
  host.frame.frameRecord[0] = 3;
  host.holder->UpdateVisibleFrame();
  EXPECT_EQ(2, ui()->FramedThumbnail());
  EXPECT_EQ(0, frameOf(1).right - frameOf(1).left);
  EXPECT_EQ(0, frameOf(2).left);
  EXPECT_EQ(0, frameOf(2).right);
  EXPECT_EQ(12, frameOf(2).top);
  // None reported: nothing changes.
  host.frame.frameRecord[0] = 0;
  host.holder->UpdateVisibleFrame();
  EXPECT_EQ(2, ui()->FramedThumbnail());
}

TEST_F(NavigationPanel, ThumbnailsKeepTheirShapeInTheMiddleOfTheirCellsUnderTheirFrame) {
  // Pictures as an engine makes them for the 94 x 120 box: an upright A4 page, a page on its
  // side, a square one.
  struct Shape {
    int width, height;
    DWORD colour;
  } shapes[] = {{85, 120, 0xCC3333}, {94, 66, 0x339933}, {94, 94, 0x3355CC}};
  host.frame.hasThumbnails = true;
  for (const Shape& s : shapes) {
    CZVPtr<FakeThumbnail> t;
    t.Attach(new FakeThumbnail(s.width, s.height,
                               RGB(s.colour >> 16, s.colour >> 8 & 0xFF, s.colour & 0xFF)));
    host.frame.thumbnails.push_back(std::move(t));
  }
  // The page on its side is read, seen whole: the record in sixteenths of its picture's pixels.
  host.frame.page = 2;
  const int record[7] = {2, 94 * 16, 66 * 16, 0, 0, 94 * 16, 66 * 16};
  std::copy(record, record + 7, host.frame.frameRecord);
  Show(0);
  const testshot::Picture shot = testshot::CaptureWindow(host.window);
  Save(shot, L"navigation-thumbnail-shapes.bmp");
  const int accent = 0x3A7CA5;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    auto* cell = dynamic_cast<CBkMemoryImage*>(thumbs()->GetItem(i, 10301));
    ASSERT_NE(nullptr, cell);
    const RECT c = cell->Rect();
    ASSERT_EQ(94, c.right - c.left);
    ASSERT_EQ(120, c.bottom - c.top);
    const Shape& s = shapes[i];
    // The picture at its own size in the middle of the cell, the cell's ground around it.
    const RECT p = {c.left + (94 - s.width) / 2, c.top + (120 - s.height) / 2,
                    c.left + (94 - s.width) / 2 + s.width, c.top + (120 - s.height) / 2 + s.height};
    EXPECT_EQ(s.colour, shot.At((p.left + p.right) / 2, (p.top + p.bottom) / 2) & 0xFFFFFF);
    EXPECT_EQ(s.colour, shot.At(p.left + 4, p.top + 4) & 0xFFFFFF);
    EXPECT_EQ(s.colour, shot.At(p.right - 5, p.bottom - 5) & 0xFFFFFF);
    if (p.top > c.top + 1) EXPECT_NE(s.colour, shot.At(p.left + 20, p.top - 2) & 0xFFFFFF);
    if (p.left > c.left + 1) EXPECT_NE(s.colour, shot.At(p.left - 2, p.top + 20) & 0xFFFFFF);
    // Only the page being read is framed, along its picture's edges.
    const bool framed = i == 1;
    EXPECT_EQ(framed, (shot.At((p.left + p.right) / 2, p.top + 1) & 0xFFFFFF) == accent);
    EXPECT_EQ(framed, (shot.At((p.left + p.right) / 2, p.bottom - 2) & 0xFFFFFF) == accent);
    EXPECT_EQ(framed, (shot.At(p.left + 2, (p.top + p.bottom) / 2) & 0xFFFFFF) == accent);
  }
}

// White pages on the white panel show where they end: each picture carries a hairline at its
// four edges, inside them the page stays as the engine drew it.
TEST_F(NavigationPanel, WhitePagesShowWhereTheyEnd) {
  const SIZE shapes[] = {{85, 120}, {94, 66}};
  host.frame.hasThumbnails = true;
  for (const SIZE& s : shapes) {
    CZVPtr<FakeThumbnail> t;
    t.Attach(new FakeThumbnail(s.cx, s.cy, RGB(255, 255, 255)));
    host.frame.thumbnails.push_back(std::move(t));
  }
  Show(0);
  const testshot::Picture shot = testshot::CaptureWindow(host.window);
  Save(shot, L"navigation-thumbnail-white.bmp");
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto* cell = dynamic_cast<CBkMemoryImage*>(thumbs()->GetItem(i, 10301));
    ASSERT_NE(nullptr, cell);
    const RECT c = cell->Rect();
    const int left = c.left + (94 - shapes[i].cx) / 2, top = c.top + (120 - shapes[i].cy) / 2;
    const int right = left + shapes[i].cx - 1, bottom = top + shapes[i].cy - 1;
    const int mx = (left + right) / 2, my = (top + bottom) / 2;
    const DWORD edge = 0xC6CCD3;
    EXPECT_EQ(edge, shot.At(left, my) & 0xFFFFFF);
    EXPECT_EQ(edge, shot.At(right, my) & 0xFFFFFF);
    EXPECT_EQ(edge, shot.At(mx, top) & 0xFFFFFF);
    EXPECT_EQ(edge, shot.At(mx, bottom) & 0xFFFFFF);
    EXPECT_EQ(0xFFFFFFu, shot.At(left + 1, my) & 0xFFFFFF);
    EXPECT_EQ(0xFFFFFFu, shot.At(mx, bottom - 1) & 0xFFFFFF);
    EXPECT_EQ(0xFFFFFFu, shot.At(mx, my) & 0xFFFFFF);
  }
}

// Every row of thumbnails starts at the same left edge, the panel's margin in from the view's
// (the first row stood 12 px right of the others).
TEST_F(NavigationPanel, ThumbnailRowsShareTheirLeftEdge) {
  host.frame.hasThumbnails = true;
  for (int i = 0; i < 7; ++i) {
    CZVPtr<FakeThumbnail> t;
    t.Attach(new FakeThumbnail(94, 120, RGB(30 * i, 90, 160)));
    host.frame.thumbnails.push_back(std::move(t));
  }
  Show(0);
  CBkIconView* view = thumbs();
  ASSERT_EQ(7, view->GetItemCount());
  RECT first{};
  view->GetItemRect(&first, 0);
  std::vector<int> rowStarts;  // the left edge of each row's first item
  int top = first.top - 1;
  for (int i = 0; i < view->GetItemCount(); ++i) {
    RECT r{};
    view->GetItemRect(&r, i);
    if (r.top > top) rowStarts.push_back(r.left);
    top = r.top;
  }
  ASSERT_GE(rowStarts.size(), 3u);
  for (size_t row = 0; row < rowStarts.size(); ++row)
    EXPECT_EQ(view->Rect().left + 12, rowStarts[row]) << "row " << row + 1;
  Save(testshot::CaptureWindow(host.window), L"navigation-thumbnail-rows.bmp");
}

// A book read far in: the panel opens on the page being read, its thumbnail scrolled into view
// and framed (the first rows showed, the framed thumbnail far below them and no bar).
TEST_F(NavigationPanel, ThumbnailsOpenOnThePageBeingRead) {
  host.frame.hasThumbnails = true;
  for (int i = 0; i < 60; ++i) {
    CZVPtr<FakeThumbnail> t;
    t.Attach(new FakeThumbnail(94, 120, RGB(230 - 2 * i, 226, 215)));
    host.frame.thumbnails.push_back(std::move(t));
  }
  host.frame.page = 47;
  const int record[7] = {47, 94 * 16, 120 * 16, 0, 0, 94 * 16, 60 * 16};
  std::copy(record, record + 7, host.frame.frameRecord);
  Show(0);
  const testshot::Picture shot = testshot::CaptureWindow(host.window);
  Save(shot, L"navigation-thumbnails-far.bmp");
  EXPECT_EQ(46, thumbs()->GetFirstSelected());
  EXPECT_EQ(46, ui()->FramedThumbnail());
  auto* cell = dynamic_cast<CBkMemoryImage*>(thumbs()->GetItem(46, 10301));
  ASSERT_NE(nullptr, cell);
  ASSERT_TRUE(cell->IsVisible()) << "the current page's thumbnail is among the rows shown";
  const RECT c = cell->Rect();
  const RECT body = thumbs()->GetBody()->Rect();
  EXPECT_GE(c.top, body.top);
  EXPECT_LE(c.bottom, body.bottom);
  // The visible half of the page framed on the screen.
  EXPECT_EQ(0x3A7CA5u, shot.At((c.left + c.right) / 2, c.top + 1) & 0xFFFFFF);
  EXPECT_EQ(0x3A7CA5u, shot.At(c.left + 2, c.top + 30) & 0xFFFFFF);
}

TEST_F(NavigationPanel, BookmarksAreListedNewestFirstWithTheEmptyNotice) {
  BookTipUI tip;
  Show(2);
  EXPECT_TRUE(Shown(10204));
  EXPECT_TRUE(host.Find(10202)->IsDisabled());
  EXPECT_TRUE(host.Find(10203)->IsDisabled());
  for (const wchar_t* name : {L"A", L"B", L"C"}) EXPECT_EQ(1, host.holder->AddBookmark(name));
  EXPECT_EQ((std::vector<std::wstring>{L"C", L"B", L"A"}), host.Rows());
  // Each add says so in the message tip, 150 x 49 over the middle of the panel.
  ASSERT_NE(nullptr, tip.m_hWnd);
  EXPECT_EQ(L"添加书签成功", tip.Text());
  RECT at{};
  ::GetWindowRect(tip.m_hWnd, &at);
  const RECT panel = host.RectOf(10100);
  const POINT middle = host.ToScreen(POINT{(panel.left + panel.right) / 2, (panel.top + panel.bottom) / 2});
  EXPECT_EQ(150, at.right - at.left);
  EXPECT_EQ(49, at.bottom - at.top);
  EXPECT_LE(std::abs((at.left + at.right) / 2 - middle.x), 1);
  EXPECT_LE(std::abs((at.top + at.bottom) / 2 - middle.y), 1);
  tip.Hide();
  EXPECT_FALSE(Shown(10204));
  // The label is also the cell's tool tip.
  auto* cell = dynamic_cast<CBkWnd*>(list()->GetItem(0, 0, 0));
  ASSERT_NE(nullptr, cell);
  EXPECT_EQ(L"C", cell->GetToolTipText());
  // The buttons follow the selection.
  list()->SelectRow(1, TRUE);
  BkNotifyRecord toggled = Record(BKN_LIST_SELTOGGLED, list(), 1);
  ui()->OnNotify(&toggled);
  EXPECT_FALSE(host.Find(10202)->IsDisabled());
  EXPECT_FALSE(host.Find(10203)->IsDisabled());
  // A reload keeps the selected row.
  host.holder->LoadBookmarks(1);
  EXPECT_EQ(1, list()->GetLastSelected());
}

TEST_F(NavigationPanel, AnAddInPlaceTakesTheTypedNameOrTheDefaultOne) {
  Show(2);
  host.frame.excerpt = L"第三章 山城";
  ui()->StartAddBookmark(L"");
  ASSERT_EQ(0, list()->GetEditedRow());
  EXPECT_EQ(1, list()->GetRowCount());
  EXPECT_EQ(L"第三章 山城", EditorText());
  Type(L"归途");
  EXPECT_EQ(std::vector<std::wstring>{L"归途"}, host.frame.Labels());
  EXPECT_EQ(std::vector<std::wstring>{L"归途"}, host.Rows());
  EXPECT_EQ(0, list()->GetLastSelected());

  // The add button opens the same editor; an empty name ends it without a bookmark.
  BkNotifyRecord add = Record(514, host.Find(10201), 0);
  ui()->OnNotify(&add);
  EXPECT_EQ(2, list()->GetRowCount());
  Type(L"");
  EXPECT_EQ(std::vector<std::wstring>{L"归途"}, host.Rows());
  EXPECT_EQ(1u, host.frame.bookmarks.size());
  EXPECT_TRUE(ui()->PendingName().IsEmpty());
  EXPECT_FALSE(Shown(10204));

  // A position that cannot be read adds nothing, and the add's row goes with it.
  host.frame.positionFails = true;
  ui()->StartAddBookmark(L"");
  Type(L"失败");
  EXPECT_EQ(std::vector<std::wstring>{L"归途"}, host.Rows());
  EXPECT_EQ(1u, host.frame.bookmarks.size());
}

TEST_F(NavigationPanel, RefusedNamesShowTheTipAndReopenTheEditor) {
  BookMarkTip tip;
  Seed({L"甲"});
  Show(2);
  host.holder->LoadBookmarks(1);
  ::ShowWindow(host.window, SW_SHOWNOACTIVATE);
  navtest::Pump();
  struct Case {
    const char* what;
    std::wstring typed;
    std::wstring error;
    std::wstring reopened;  // the editor's text after the deferred re-edit
  } cases[] = {
      {"41 characters", std::wstring(41, L'长'), L"书签名称不能超过40个字符", std::wstring(30, L'长')},
      {"blanks", L"   ", L"书签名称不能全为空格，请重新输入", L"新建书签"},
      {"taken", L"甲", L"与已有书签重名，请重新命名", L"甲(1)"},
  };
  for (const Case& c : cases) {
    ui()->StartAddBookmark(L"");
    Type(c.typed);
    EXPECT_EQ(std::vector<std::wstring>{L"甲"}, host.frame.Labels()) << c.what;
    EXPECT_EQ(1, list()->GetRowCount()) << c.what;  // the add's row went
    EXPECT_TRUE(ui()->HasDeferredEdit()) << c.what;
    EXPECT_EQ(1, ui()->AddPending()) << c.what;
    ASSERT_NE(nullptr, tip.m_hWnd) << c.what;
    EXPECT_TRUE(::IsWindowVisible(tip.m_hWnd)) << c.what;
    EXPECT_EQ(c.error, Text(tip.FindChildById(10206))) << c.what;
    ui()->OnDeferredEdit();
    EXPECT_FALSE(ui()->HasDeferredEdit()) << c.what;
    EXPECT_EQ(0, list()->GetEditedRow()) << c.what;
    EXPECT_EQ(c.reopened, EditorText()) << c.what;
    if (c.typed.size() > 40) {
      testshot::Picture shot = testshot::CaptureScreenOf(tip.m_hWnd);
      Save(shot, L"navigation-name-tip.bmp");
    }
    Type(L"");  // give the add up
  }
  EXPECT_EQ(std::vector<std::wstring>{L"甲"}, host.Rows());

  // Renames: refused ones re-open with the bookmark's current label; its own label is fine.
  Seed({L"乙"});
  host.holder->LoadBookmarks(1);  // rows 乙, 甲
  list()->SelectRow(1, TRUE);
  ui()->RenameSelected();
  EXPECT_EQ(L"甲", EditorText());
  Type(std::wstring(41, L'名'));
  EXPECT_EQ(0, ui()->AddPending());
  EXPECT_EQ(L"书签名称不能超过40个字符", Text(tip.FindChildById(10206)));
  ui()->OnDeferredEdit();
  EXPECT_EQ(L"甲", EditorText());
  Type(L"乙");
  EXPECT_EQ(L"与已有书签重名，请重新命名", Text(tip.FindChildById(10206)));
  ui()->OnDeferredEdit();
  Type(L"甲");  // its own label
  EXPECT_FALSE(ui()->HasDeferredEdit());
  EXPECT_EQ((std::vector<std::wstring>{L"甲", L"乙"}), host.frame.Labels());
  ui()->RenameSelected();
  Type(L"");  // an empty rename changes nothing
  EXPECT_EQ((std::vector<std::wstring>{L"甲", L"乙"}), host.frame.Labels());
  ui()->RenameSelected();
  Type(L"丙");
  EXPECT_EQ((std::vector<std::wstring>{L"丙", L"乙"}), host.frame.Labels());
  EXPECT_FALSE(::IsWindowVisible(tip.m_hWnd));
  ::ShowWindow(host.window, SW_HIDE);
}

TEST_F(NavigationPanel, DeleteSelectsTheRowAboveAndClearAllNeedsTheConfirmation) {
  Seed({L"A", L"B", L"C"});
  Show(2);  // C, B, A
  list()->SelectRow(2, TRUE);
  ui()->DeleteSelected();
  EXPECT_EQ((std::vector<std::wstring>{L"B", L"C"}), host.frame.Labels());
  EXPECT_EQ((std::vector<std::wstring>{L"C", L"B"}), host.Rows());
  EXPECT_EQ(1, list()->GetLastSelected());
  list()->ClearSelection();
  list()->SelectRow(0, TRUE);
  ui()->DeleteSelected();
  EXPECT_EQ(std::vector<std::wstring>{L"B"}, host.Rows());
  list()->ClearSelection();
  ui()->DeleteSelected();  // nothing selected: nothing removed
  EXPECT_EQ(1u, host.frame.bookmarks.size());

  Seed({L"D"});
  host.holder->LoadBookmarks(1);
  BkNotifyRecord clear = Record(BKN_MENU_COMMAND, nullptr, 10254);
  ConfirmAnswer = 2;
  ui()->OnNotify(&clear);
  EXPECT_EQ(1, Confirmations);
  EXPECT_EQ(L"确定删除所有书签？|确认清空", ConfirmText);
  EXPECT_EQ(2u, host.frame.bookmarks.size());
  ConfirmAnswer = 1;
  ui()->OnNotify(&clear);
  EXPECT_TRUE(host.frame.bookmarks.empty());
  EXPECT_TRUE(host.Rows().empty());
  EXPECT_TRUE(Shown(10204));
}

TEST_F(NavigationPanel, ClicksGoToTheBookmarkAndF2AndDeleteWorkInTheList) {
  host.frame.Seed(L"一", L"page=2,offset=40,fileindex=0,currentpos=0");
  host.frame.Seed(L"二", L"page=5,offset=400,fileindex=0,currentpos=0");
  Show(2);
  ::ShowWindow(host.window, SW_SHOWNOACTIVATE);
  navtest::Pump();
  RECT row{};
  list()->GetRowRect(&row, 1);
  Click(host.window, Centre(row));
  navtest::Pump();
  ASSERT_FALSE(host.frame.moves.empty());
  EXPECT_EQ(L"position:page=2,offset=40,fileindex=0,currentpos=0", host.frame.moves.back());
  EXPECT_EQ(1, list()->GetLastSelected());

  ::SendMessageW(host.window, WM_KEYDOWN, VK_F2, 0);
  navtest::Pump();
  EXPECT_EQ(1, list()->GetEditedRow());
  EXPECT_EQ(L"一", EditorText());
  list()->GetEditor()->Cancel();
  navtest::Pump();
  ::SendMessageW(host.window, WM_KEYDOWN, VK_DELETE, 0);
  navtest::Pump();
  EXPECT_EQ(std::vector<std::wstring>{L"二"}, host.frame.Labels());
  ::ShowWindow(host.window, SW_HIDE);
}

TEST_F(NavigationPanel, TheBookmarkMenuSetsItsItemsByTheCursor) {
  BkMenuCursorSource old = SetMenuCursorSource(&ScriptedCursor);
  Seed({L"A", L"B"});
  Show(2);
  RECT row0{};
  list()->GetRowRect(&row0, 0);
  const POINT inside = host.ToScreen(Centre(row0));
  const POINT outside = host.ToScreen(POINT{row0.left + 20, row0.bottom + 120});
  struct Case {
    const char* what;
    bool rows;
    int selected;
    POINT cursor;
    bool add, rename, del, clear;
  } cases[] = {
      {"no selection", true, -1, inside, true, false, false, true},
      {"no rows", false, -1, inside, true, false, false, false},
      {"inside the selected row", true, 0, inside, false, true, true, true},
      {"outside it", true, 0, outside, true, false, false, true},
  };
  for (const Case& c : cases) {
    host.frame.bookmarks.clear();
    if (c.rows) Seed({L"A", L"B"});
    host.holder->LoadBookmarks(1);
    list()->ClearSelection();
    if (c.selected >= 0) list()->SelectRow(c.selected, TRUE);
    g_cursor = c.cursor;
    BkNotifyRecord right = Record(517, list(), c.selected);
    ui()->OnNotify(&right);
    CBkMenu* menu = ui()->BookmarkMenu();
    ASSERT_NE(nullptr, menu) << c.what;
    auto enabled = [&](int id) {
      CBkMenuItem* item = CBkMenu::FindMenuItem(menu, id, 0);
      return item && !item->IsDisabled();
    };
    EXPECT_EQ(c.add, enabled(10251)) << c.what;
    EXPECT_EQ(c.rename, enabled(10252)) << c.what;
    EXPECT_EQ(c.del, enabled(10253)) << c.what;
    EXPECT_EQ(c.clear, enabled(10254)) << c.what;
    EXPECT_TRUE(::IsWindowVisible(menu->m_hWnd)) << c.what;
    CBkMenuItem* first = CBkMenu::FindMenuItem(menu, 10251, 0);
    ASSERT_NE(nullptr, first);
    EXPECT_GT(first->Rect().right - first->Rect().left, 100) << c.what;  // rows span the menu
    if (c.selected == 0 && c.cursor.y == inside.y) {
      navtest::Pump(30);
      Save(testshot::CaptureScreenOf(menu->m_hWnd), L"navigation-bookmark-menu.bmp");
    }
    menu->Hide();
  }
  // A command of the menu reaches the panel: rename opens the editor on the selected row.
  list()->SelectRow(1, TRUE);
  BkNotifyRecord rename = Record(BKN_MENU_COMMAND, ui()->BookmarkMenu(), 10252);
  ui()->OnNotify(&rename);
  EXPECT_EQ(1, list()->GetEditedRow());
  SetMenuCursorSource(old);
}

TEST_F(NavigationPanel, DestroyingThePanelGivesBackEveryReference) {
  host.frame.chapters = MakeChapters();
  Seed({L"A", L"B"});
  host.frame.hasThumbnails = true;
  CZVPtr<FakeThumbnail> t;
  t.Attach(new FakeThumbnail(94, 120, RGB(1, 2, 3)));
  host.frame.thumbnails.push_back(t);
  Show(0);
  Show(1);
  Show(2);
  ui()->StartAddBookmark(L"");  // an add in progress
  host.holder.reset();
  for (const auto& mark : host.frame.bookmarks) EXPECT_EQ(1, mark->Refs());
  EXPECT_EQ(2, t->Refs());  // the frame's list and this test's
  for (const auto& node : host.frame.chapters->nodes) EXPECT_EQ(1, RefsOf(node.item.p));
  host.Remake();
}

TEST_F(NavigationPanel, PicturesOfEachPage) {
  host.frame.chapters = MakeChapters();
  Show(1);
  host.holder->LoadCatalog(L"3", 0);
  testshot::Picture catalog = testshot::CaptureWindow(host.window);
  Save(catalog, L"navigation-catalog.bmp");
  ASSERT_GT(catalog.width, 0);
  // The tab bar is surface, the body below the headings canvas.
  const RECT bar = host.RectOf(10101);
  EXPECT_EQ(0xF4F5F7u, catalog.At(bar.left - 4, 300));
  EXPECT_EQ(0xFFFFFFu, catalog.At(200, 480));

  Seed({L"第一章 边城", L"第二章 渡口", L"第三章 白塔"});
  Show(2);
  list()->SelectRow(1, TRUE);
  Save(testshot::CaptureWindow(host.window), L"navigation-bookmarks.bmp");

  host.frame.bookmarks.clear();
  host.holder->LoadBookmarks(1);
  Save(testshot::CaptureWindow(host.window), L"navigation-bookmarks-empty.bmp");
  host.Remake();
  host.frame.chapters.Release();
  Show(1);
  Save(testshot::CaptureWindow(host.window), L"navigation-catalog-empty.bmp");

  host.frame.hasThumbnails = true;
  for (int i = 0; i < 5; ++i) {
    CZVPtr<FakeThumbnail> t;
    t.Attach(new FakeThumbnail(94, 120, RGB(230 - 20 * i, 226, 215)));
    host.frame.thumbnails.push_back(std::move(t));
  }
  const int record[7] = {1, 940, 1200, 0, 0, 940, 600};
  std::copy(record, record + 7, host.frame.frameRecord);
  Show(0);
  Save(testshot::CaptureWindow(host.window), L"navigation-thumbnails.bmp");
}

}  // namespace

namespace {

// The book's side of the chapter sync: a report remembers its heading and arms the 300 ms
// timer, except during a move the catalog made; the timer's turn selects the heading.
TEST_F(NavigationPanel, ChapterReportsDuringACatalogMoveAreIgnoredByTheBook) {
  BookBiz book(nullptr);
  book.Init(host.window);
  ASSERT_NE(nullptr, book.GetNavigation());
  CZVPtr<FakeCategory> heading;
  heading.Attach(new FakeCategory(L"第三章", L"1000", L"5"));
  CZVPtr<FakeCategory> during;
  during.Attach(new FakeCategory(L"第一章", L"10", L"1"));

  book.OnChapterChanged(heading.p);
  EXPECT_EQ(CWString(L"5"), book.GetChapterId());
  EXPECT_TRUE(::KillTimer(host.window, kChapterSyncTimerId));  // it was armed
  book.GetNavigation()->SetNavigating(1);
  book.OnChapterChanged(during.p);
  EXPECT_EQ(CWString(L"5"), book.GetChapterId());
  EXPECT_FALSE(::KillTimer(host.window, kChapterSyncTimerId));
  book.GetNavigation()->SetNavigating(0);
  book.Uninit();
}

}  // namespace

namespace {

// The tab page may be destroyed before the book: the panel then leaves its controls alone.
TEST_F(NavigationPanel, APanelWhosePageWentFirstLeavesItsControlsAlone) {
  host.frame.chapters = MakeChapters();
  Seed({L"A", L"B"});
  Show(1);
  Show(2);
  ::DestroyWindow(host.window);
  navtest::Pump();
  host.window = nullptr;
  host.holder.reset();
  SUCCEED();
}

}  // namespace

