// The document's parts that stand alone: display actions and their modes, the fit arithmetic,
// the background window's painting, the chapter items, the chapter list of a generated book
// and the heading lookup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TxtTestSupport.h"
#include "ZVCom.h"
#include "document/ChapterList.h"
#include "document/DisplayActionController.h"
#include "document/FitArithmetic.h"
#include "document/SinglePageBkWnd.h"
#include "document/TxtCategory.h"
#include "kit/Gdi.h"
#include "view/Headings.h"
#include "zvtextgen/NovelText.h"

namespace {

// Exercises building blocks of the document without opening one: queued display actions, zoom and
// centring arithmetic, texture painting, heading lookup and chapter items. The recording
// controller logs the number of an action when its Apply hook runs, so the tests can read order
// and timing from a vector while they dispatch its window's messages themselves. Arithmetic and
// lookup run over tables of cases, and painting is checked by reading pixels back from memory
// bitmaps. The chapter tests first load the component base DLL, then use a counted owner whose end
// the items must notice.
class RecordingActions : public CZQDisplayActionController {
 public:
  std::vector<int> ran;
  // Optional hook that runs inside an action, which lets a test queue another action while the
  // flush is still under way.
  std::function<void(int)> during;

 protected:
  void Note(int id) {
    ran.push_back(id);
    // The test for an empty hook is needed because calling an empty std::function throws.
    if (during) during(id);
  }
  void ApplyPageMode() override { Note(kActionPageMode); }
  void ApplyOpen() override { Note(kActionOpen); }
  void ApplyZoom() override { Note(kActionZoom); }
  void ApplyFit() override { Note(kActionFit); }
  void ApplyScrollPos() override { Note(kActionScrollPos); }
  void ApplyViewRect() override { Note(kActionViewRect); }
  void ApplyTextStyle() override { Note(kActionTextStyle); }
  void ApplyDisplayOptions() override { Note(kActionDisplayOptions); }
};

TEST(DisplayActions, DeferredRunInOrderFromOneFlushMessage) {
  RecordingActions actions;
  ASSERT_NE(nullptr, actions.m_hWnd);
  // A value no mode uses, so a write by the failing call would show.
  int mode = 77;
  EXPECT_FALSE(actions.GetActionModeForApi(&mode));
  EXPECT_EQ(77, mode) << "left alone before the first SetActionMode";
  actions.QueueDisplayAction(CZQDisplayActionController::kActionZoom);
  actions.QueueDisplayAction(CZQDisplayActionController::kActionZoom);
  actions.QueueDisplayAction(CZQDisplayActionController::kActionOpen);
  actions.QueueDisplayAction(99);  // no such action: skipped
  EXPECT_TRUE(actions.ran.empty());
  MSG msg;
  int flushes = 0;
  // The messages are pumped by hand so that the flush can be counted before it is dispatched:
  // three accepted actions must share one posted message.
  while (PeekMessageW(&msg, actions.m_hWnd, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_USER + 100) ++flushes;
    DispatchMessageW(&msg);
  }
  EXPECT_EQ(1, flushes);
  // Zoom is 3 and open is 1, so the order is that of queueing, not of the numbers, and the
  // repeated zoom is not merged.
  EXPECT_EQ((std::vector<int>{3, 3, 1}), actions.ran);
  EXPECT_EQ(0u, actions.QueuedCount());
}

TEST(DisplayActions, ModesOfTheApi) {
  RecordingActions actions;
  // Mode 1 defers actions until a flush and mode 0 runs them inside the queueing call.
  actions.SetActionModeFromApi(1);
  int mode = -1;
  EXPECT_TRUE(actions.GetActionModeForApi(&mode));
  EXPECT_EQ(1, mode);
  actions.QueueDisplayAction(CZQDisplayActionController::kActionFit);
  actions.SetActionModeFromApi(5);  // changes nothing
  EXPECT_TRUE(actions.GetActionModeForApi(&mode));
  EXPECT_EQ(1, mode);
  EXPECT_TRUE(actions.ran.empty());
  actions.SetActionModeFromApi(0);  // flushes, then immediate
  // No message has been pumped yet, so the fit can only have run inside the switch to mode 0.
  EXPECT_EQ(std::vector<int>{4}, actions.ran);
  EXPECT_TRUE(actions.GetActionModeForApi(&mode));
  EXPECT_EQ(0, mode);
  actions.QueueDisplayAction(CZQDisplayActionController::kActionViewRect);
  EXPECT_EQ((std::vector<int>{4, 6}), actions.ran);
  // The message posted when the fit was queued is still waiting here. Its handler must cope with a
  // queue that was emptied in the meantime.
  PumpPending();
  EXPECT_EQ((std::vector<int>{4, 6}), actions.ran) << "the earlier flush message runs nothing";
}

TEST(DisplayActions, ActionQueuedByARunningActionIsNotLost) {
  RecordingActions actions;
  // The page mode action queues a fit while the zoom is still waiting, so the fit belongs at the
  // end: 2, 3, 4. A flush that cleared the whole queue after its loop would lose it.
  actions.during = [&](int id) {
    if (id == CZQDisplayActionController::kActionPageMode)
      actions.QueueDisplayAction(CZQDisplayActionController::kActionFit);
  };
  actions.QueueDisplayAction(CZQDisplayActionController::kActionPageMode);
  actions.QueueDisplayAction(CZQDisplayActionController::kActionZoom);
  PumpUntil([&] { return actions.ran.size() >= 3; }, 2000);
  EXPECT_EQ((std::vector<int>{2, 3, 4}), actions.ran);
}

TEST(FitArithmetic, ZoomTable) {
  // For a spread (page mode 3) the smaller of the two ratios is taken and lowered to an even
  // number. With 893 x 800 over 902 x 597 the width gives 99 and the height 134, so the result is
  // 98. Fit modes 0, 2 and 3 all fit a spread.
  struct Case {
    const char* name;
    // In single mode, fit 2 divides the width left between the margins: (800 - 10 - 30) * 100 /
    // 760 is 100. Fit 3 uses the height alone: 900 * 100 / 1035 is cut to 86, although the width
    // of 500 would give only 65.
    int pageMode, fitMode;
    RECT client;
    int pageW, pageH, marginL, marginR, current, expected;
  } cases[] = {
      {"spread 1000x660", 3, 0, {0, 0, 1000, 660}, 902, 597, 0, 0, 100, 110},
      {"spread 101 becomes 100", 3, 2, {0, 0, 911, 800}, 902, 597, 0, 0, 70, 100},
      {"spread 99 becomes 98", 3, 3, {0, 0, 893, 800}, 902, 597, 0, 0, 70, 98},
      {"spread takes the smaller", 3, 0, {0, 0, 1804, 597}, 902, 597, 0, 0, 70, 100},
      {"single fit page 900 high", 1, 3, {0, 0, 500, 900}, 760, 1035, 0, 0, 100, 86},
      {"single fit width with margins", 1, 2, {0, 0, 800, 500}, 760, 1035, 10, 30, 100, 100},
      {"single fit width 1140", 1, 2, {0, 0, 1140, 500}, 760, 1035, 0, 0, 100, 150},
      {"single no fit keeps", 1, 0, {0, 0, 1140, 500}, 760, 1035, 0, 0, 120, 120},
      {"no mode keeps", 0, 2, {0, 0, 1140, 500}, 760, 1035, 0, 0, 120, 120},
      {"no layout keeps", 1, 2, {0, 0, 1140, 500}, 0, 0, 0, 0, 120, 120},
      {"spread without size keeps", 3, 0, {0, 0, 1000, 660}, 0, 0, 0, 0, 90, 90},
      {"margins wider than the window keep", 1, 2, {0, 0, 100, 500}, 760, 1035, 80, 80, 90, 90},
      {"empty window keeps", 1, 3, {0, 0, 0, 0}, 760, 1035, 0, 0, 90, 90},
  };
  for (const Case& c : cases) {
    FitInput in{c.pageMode, c.fitMode, c.client, c.pageW, c.pageH, c.marginL, c.marginR};
    RECT area;
    EXPECT_EQ(c.expected, ComputeFitZoom(in, c.current, &area)) << c.name;
    // The area is filled in even when the zoom is kept, and in single mode it starts after the
    // left margin.
    if (c.pageMode == 1) EXPECT_EQ(c.client.left + c.marginL, area.left) << c.name;
  }
}

TEST(FitArithmetic, CentringIsClippedToTheArea) {
  // Half the spare space goes before the page, rounded down: (1000 - 902) / 2 is 49 and (700 -
  // 597) / 2 is 51. A page larger than the area is cut to it, and a zero width gives an empty
  // rectangle.
  struct Case {
    RECT area;
    int w, h;
    RECT expected;
  } cases[] = {
      {{0, 0, 1000, 700}, 902, 597, {49, 51, 951, 648}},
      {{10, 0, 1010, 700}, 902, 597, {59, 51, 961, 648}},
      {{0, 0, 500, 300}, 902, 597, {0, 0, 500, 300}},
      {{0, 0, 500, 300}, 0, 597, {0, 0, 0, 0}},
      {{0, 0, 501, 300}, 100, 100, {200, 100, 300, 200}},
  };
  for (const Case& c : cases) {
    RECT r = CentreInArea(c.area, c.w, c.h);
    EXPECT_TRUE(EqualRect(&r, &c.expected)) << r.left << "," << r.top << "," << r.right << ","
                                            << r.bottom;
  }
}

// A 2 x 2 texture: red, green / blue, white.
kit::CBitmap MakeTexture() {
  kit::CClientDC screen(nullptr);
  // Made compatible with the screen, not with the memory DC, because a new memory DC holds a
  // monochrome bitmap and would give a bitmap without colours.
  kit::CBitmap bitmap(CreateCompatibleBitmap(screen.Get(), 2, 2));
  kit::CMemoryDC dc(screen.Get());
  kit::CSelect selected(dc.Get(), bitmap.Get());
  SetPixel(dc.Get(), 0, 0, RGB(255, 0, 0));
  SetPixel(dc.Get(), 1, 0, RGB(0, 255, 0));
  SetPixel(dc.Get(), 0, 1, RGB(0, 0, 255));
  SetPixel(dc.Get(), 1, 1, RGB(255, 255, 255));
  return bitmap;
}

TEST(BackgroundWindow, TilesOrStretchesTheTexture) {
  kit::CBitmap texture = MakeTexture();
  kit::CClientDC screen(nullptr);
  kit::CMemoryDC dc(screen.Get());
  kit::CBitmap target(CreateCompatibleBitmap(screen.Get(), 5, 4));
  kit::CSelect selected(dc.Get(), target.Get());
  CSinglePageBkWnd window;
  window.SetTexture(texture.Get());
  window.SetTextureDrawing(CSinglePageBkWnd::kDrawTile);
  window.PaintTexture(dc.Get(), SIZE{5, 4});
  // Column 4 and row 2 are both even, so they fall on texture pixel (0, 0), which is red. Column 4
  // is also the cut-off third tile of a target 5 wide.
  EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc.Get(), 4, 2)) << "tiles repeat, partial at the edges";
  EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc.Get(), 3, 3));
  window.SetTextureDrawing(CSinglePageBkWnd::kDrawStretch);
  kit::CBitmap tall(CreateCompatibleBitmap(screen.Get(), 4, 40));
  kit::CSelect tallSelected(dc.Get(), tall.Get());
  window.PaintTexture(dc.Get(), SIZE{4, 40});
  // Stretched to the height at its own width, repeated across: the top is red-ish, the
  // bottom blue-ish in both strips.
  for (int x : {0, 2}) {
    // Rows 1 and 38 lie near the ends, where blending between the two texture rows matters least.
    // Columns 0 and 2 both start a 2-pixel strip, so both show the red and blue column.
    COLORREF top = GetPixel(dc.Get(), x, 1), bottom = GetPixel(dc.Get(), x, 38);
    EXPECT_GT(GetRValue(top), 200) << x;
    EXPECT_GT(GetBValue(bottom), 200) << x;
    // White has full blue as well, so the low red value is what proves that the blue pixel was
    // drawn.
    EXPECT_LT(GetRValue(bottom), 60) << x;
  }
  // Without a texture nothing is painted.
  SetPixel(dc.Get(), 0, 0, RGB(1, 2, 3));
  window.SetTexture(nullptr);
  window.PaintTexture(dc.Get(), SIZE{4, 40});
  EXPECT_EQ(RGB(1, 2, 3), GetPixel(dc.Get(), 0, 0));
}

TEST(Headings, LastHeadingAtOrBeforeTheOffset) {
  // Offsets ascend, and a heading covers the text from its own offset up to the next one: 1519
  // still belongs to "0", 1520 already to "1".
  std::vector<TxtHeading> headings{{0, L"0"}, {1520, L"1"}, {9000, L"2"}};
  struct Case {
    int offset;
    const wchar_t* id;
  } cases[] = {{0, L"0"}, {1519, L"0"}, {1520, L"1"}, {8999, L"1"}, {9000, L"2"}, {2000000, L"2"}};
  for (const Case& c : cases) EXPECT_EQ(CWString(c.id), GetHeadingAt(headings, c.offset)) << c.offset;
  std::vector<TxtHeading> late{{100, L"0"}, {200, L"1"}};
  EXPECT_TRUE(GetHeadingAt(late, 99).IsEmpty()) << "before the first heading";
  EXPECT_TRUE(GetHeadingAt({}, 5).IsEmpty());
}

// An owner that is a counted object, so items can outlive it.
class Owner : public CZVObjectRoot<IZVInterface, 1> , public IChapterOwner {
 public:
  explicit Owner(std::vector<int>* log) : m_log(log) {}
  void GoToChapterOffset(int offset) override { m_log->push_back(offset); }
  // Handed to the items beside the raw owner pointer; it is how they can tell later whether that
  // pointer may still be used.
  WeakRefBlock* Alive() { return m_weakBlock; }

 private:
  std::vector<int>* m_log;
};

class ComBase : public ::testing::Test {
 protected:
  // A fatal assertion here makes GoogleTest skip the test body, so no test runs without the DLL
  // and its factory.
  void SetUp() override {
    m_base = LoadLibraryW(L"ZVComBase.dll");
    ASSERT_NE(nullptr, m_base);
    ASSERT_NE(nullptr, ZVGetFactory());
    // The value objects are the component base's own classes.
    wchar_t path[MAX_PATH];
    // The DLL was loaded by its bare name, so the full path for registration is taken from the
    // loaded module.
    GetModuleFileNameW(m_base, path, MAX_PATH);
    ZVGetFactory()->RegisterModules(path, nullptr);
  }
  HMODULE m_base = nullptr;
};

typedef ComBase ChapterItems;

TEST_F(ChapterItems, GoToReachesTheOwnerOnlyWhileItLives) {
  std::vector<int> log;
  Owner* owner = new Owner(&log);
  // The object starts without a reference, so this is the only one, and a single Release later
  // ends the owner.
  owner->AddRef();
  CZQTxtCategoryImpl* first = nullptr;
  CZQTxtCategoryImpl* second = nullptr;
  CZVObject<CZQTxtCategoryImpl>::Create(&first);
  CZVObject<CZQTxtCategoryImpl>::Create(&second);
  first->AddRef();
  second->AddRef();
  first->SetTexts(L"序章", L"0", L"0");
  second->SetTexts(L"第一章", L"1520", L"1");
  // The items take no reference to the owner; otherwise the Release below would not end it and the
  // later GoTo would still succeed.
  first->SetOwner(owner, owner->Alive());
  second->SetOwner(owner, owner->Alive());
  EXPECT_EQ(S_OK, first->GoTo());
  EXPECT_EQ(S_OK, second->GoTo());
  EXPECT_EQ((std::vector<int>{1, 1520}), log) << "offset 0 goes to 1";
  owner->Release();  // the document is gone; the reader still holds the items
  EXPECT_EQ(E_FAIL, second->GoTo());
  EXPECT_EQ(2u, log.size());
  // The texts belong to the item itself and outlast the owner.
  EXPECT_STREQ(L"第一章", second->GetTitle());
  first->Release();
  second->Release();

  CZQNotifyTxtCategoryImpl* notice = nullptr;
  CZVObject<CZQNotifyTxtCategoryImpl>::Create(&notice);
  notice->AddRef();
  notice->SetId(L"3");
  // A notice item carries only an id: its other texts are empty strings, not null, and without an
  // owner GoTo fails.
  EXPECT_STREQ(L"", notice->GetTitle());
  EXPECT_STREQ(L"", notice->GetPosition());
  EXPECT_STREQ(L"3", notice->GetId());
  EXPECT_EQ(E_FAIL, notice->GoTo());
  notice->Release();
}

TEST_F(ChapterItems, ListOfAGeneratedBookMatchesItsHeadings) {
  zvtextgen::Options o;
  // A fixed seed makes the book the same on each run.
  o.seed = 7;
  o.chapters = 25;
  o.targetBytes = 25 * 3000ull + 2000;
  zvtextgen::Book book = zvtextgen::Generate(o);
  CWString text(book.text.data(), static_cast<int>(book.text.size()));
  CZVPtr<IZVTree> tree;
  ASSERT_EQ(S_OK, tree.CreateInstance(6));
  std::vector<int> log;
  Owner* owner = new Owner(&log);
  owner->AddRef();
  std::vector<TxtHeading> headings;
  ASSERT_TRUE(BuildChapterList(text, owner, owner->Alive(), tree.p, &headings));
  std::vector<uint32_t> chapterOffsets;
  for (const zvtextgen::Heading& h : book.headings)
    if (h.kind == zvtextgen::HeadingKind::Chapter) chapterOffsets.push_back(h.offset);
  // The list may hold headings beyond the generated chapter lines, so it is only required to be at
  // least as long.
  ASSERT_GE(headings.size(), chapterOffsets.size());
  IZVInterface* node = nullptr;
  ASSERT_EQ(S_OK, tree->GetRoot(&node));  // the first top-level item
  size_t index = 0;
  while (node) {
    CZVPtr<IZQDocumentCategory> item;
    item.QueryFrom(node);
    ASSERT_TRUE(item);
    EXPECT_EQ(headings[index].id, CWString(item->GetId()));
    EXPECT_EQ(headings[index].offset, _wtoi(item->GetPosition()));
    // Ids are the items' places in the list, counted from 0 and written as decimal text.
    EXPECT_EQ(static_cast<int>(index), _wtoi(item->GetId()));
    EXPECT_FALSE(tree->HasChildren(node));
    // Every chapter line of the book is one of the items, at its offset.
    if (index + 1 == headings.size()) {
      // Runs once, at the last item, and looks up the chapters by offset because extra headings
      // may shift their places.
      for (uint32_t offset : chapterOffsets) {
        bool found = false;
        for (const TxtHeading& h : headings) found = found || h.offset == static_cast<int>(offset);
        EXPECT_TRUE(found) << offset;
      }
    }
    // The sibling is fetched before the node is released, since the lookup starts from the node.
    // It begins as null so that the loop ends after the last item.
    IZVInterface* next = nullptr;
    tree->GetNextSibling(node, &next);
    node->Release();
    node = next;
    ++index;
  }
  EXPECT_EQ(headings.size(), index);
  tree.Release();
  owner->Release();
}

}  // namespace
