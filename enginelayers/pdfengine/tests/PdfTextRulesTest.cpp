// The text layer's rules without the library: what a search matches in a page's text, where the
// pointer falls in the text, what a selection covers, and where a box lands in a turned view.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "search/PdfSearch.h"
#include "text/SearchMatch.h"
#include "select/TextSelection.h"
#include "text/PageText.h"
#include "text/PageTextStore.h"
#include "layout/PageMapping.h"

using namespace pdfengine;

namespace {

std::vector<std::wstring> Found(const std::wstring& page, const std::wstring& text, bool matchCase) {
  std::vector<std::wstring> out;
  for (const TextMatch& m : FindInPage(page, NormaliseNeedle(text), matchCase))
    out.push_back(page.substr(m.start, m.end - m.start));
  return out;
}

// A page of two lines of ten-point cells, one unit a cell: "ab cd" at y 0-10, "efg" at 20-30.
PageText TwoLines() {
  PageText t;
  t.text = L"ab cd\nefg\n";
  const float x[] = {0, 10, 20, 30, 40};
  for (int i = 0; i < 5; ++i) t.boxes.push_back(TextBox{x[i], 0, x[i] + 10, 10});
  t.boxes.push_back(TextBox());
  for (int i = 0; i < 3; ++i) t.boxes.push_back(TextBox{x[i], 20, x[i] + 10, 30});
  t.boxes.push_back(TextBox());
  t.lines = {TextLineSpan{0, 5, TextBox{0, 0, 50, 10}}, TextLineSpan{6, 9, TextBox{0, 20, 30, 30}}};
  return t;
}

}  // namespace

TEST(PdfSearchRules, MatchesFoldCaseAndReadLineEndsAsTheReaderSeesThem) {
  const std::wstring page =
      L"Apple apple APPLE\nΑΛΦΑ αλφα ПРИВЕТ привет ＡＢＣ ａｂｃ\na broken\nphrase\n山中一年，山\n中\n\n山 中\n";
  struct Case {
    const wchar_t* text;
    bool matchCase;
    std::vector<std::wstring> found;
  } cases[] = {
      {L"apple", false, {L"Apple", L"apple", L"APPLE"}},
      {L"apple", true, {L"apple"}},
      {L"APPLE", true, {L"APPLE"}},
      {L"αλφα", false, {L"ΑΛΦΑ", L"αλφα"}},
      {L"привет", false, {L"ПРИВЕТ", L"привет"}},
      {L"ａｂｃ", false, {L"ＡＢＣ", L"ａｂｃ"}},
      // A line end is a blank between words, and nothing between two CJK characters.
      {L"broken phrase", false, {L"broken\nphrase"}},
      {L"  broken \t phrase ", false, {L"broken\nphrase"}},
      {L"山中", false, {L"山中", L"山\n中"}},
      // A blank line stays a break; a blank the page has is one.
      {L"中 山", false, {L"中\n\n山"}},
      {L"山 中", false, {L"山 中"}},
      {L"aa", false, {}},
      {L"   ", false, {}},
      {L"Apple apple APPLE ΑΛΦΑ αλφα ПРИВЕТ привет ＡＢＣ ａｂｃ a broken phrase 山中一年，山中 山 中 and more", false, {}},
  };
  int row = 0;
  for (const Case& c : cases) EXPECT_EQ(c.found, Found(page, c.text, c.matchCase)) << "row " << row++;
}

TEST(PdfSearchRules, HitsDoNotOverlapAndAPageWithoutTextHasNone) {
  EXPECT_EQ((std::vector<std::wstring>{L"aa", L"aa"}), Found(L"aaaaa", L"aa", true));
  EXPECT_TRUE(Found(L"", L"a", false).empty());
  EXPECT_EQ(L"", NormaliseNeedle(L" \t\x3000 "));
}

TEST(PdfSearchRules, StepsWrapRoundBothWaysAndOldRunsAreIgnored) {
  PdfSearch search;
  const int generation = search.Begin();
  TextWorker::Results results;
  results.searchGeneration = generation;
  results.hits = {{2, {0, 1}}, {5, {3, 4}}, {0, {1, 2}}};
  results.searchedPages = 50;
  const PdfSearch::Taken taken = search.Take(results);
  EXPECT_TRUE(taken.firstHit);
  EXPECT_TRUE(taken.report);
  bool wrapped = true;
  ASSERT_TRUE(search.Step(true, &wrapped));
  EXPECT_EQ(1, search.Current());
  EXPECT_FALSE(wrapped);
  EXPECT_EQ(2, search.Shown()->page);
  ASSERT_TRUE(search.Step(false, &wrapped));
  EXPECT_EQ(3, search.Current());
  EXPECT_TRUE(wrapped);
  search.Step(true, &wrapped);
  EXPECT_EQ(1, search.Current());
  EXPECT_TRUE(wrapped);

  // A newer run drops these hits; results of the older one are not taken.
  search.Begin();
  EXPECT_EQ(0, search.Count());
  search.Take(results);
  EXPECT_EQ(0, search.Count());
  EXPECT_FALSE(search.Step(true));
}

TEST(PdfTextRules, TheCaretFollowsThePointerInReadingOrder) {
  const PageText t = TwoLines();
  struct Case {
    double x, y;
    int caret;
  } cases[] = {
      {1, 5, 0},    // left half of "a"
      {6, 5, 1},    // right half of "a"
      {44, 5, 4},   // left half of "d"
      {80, 5, 5},   // right of the first line: its end
      {-20, 25, 6}, // left of the second line: its start
      {12, 100, 7}, // below everything: the last line
      {12, -50, 1}, // above everything: the first line
  };
  for (const Case& c : cases) EXPECT_EQ(c.caret, t.CaretAt(c.x, c.y)) << c.x << "," << c.y;
  EXPECT_EQ(3, t.UnitAt(35, 5));
  EXPECT_EQ(-1, t.UnitAt(35, 15));
  EXPECT_EQ(L"cd\r\nef", t.Copy(3, 8));
  const std::vector<TextBox> boxes = t.RangeBoxes(3, 8);
  ASSERT_EQ(2u, boxes.size());
  EXPECT_EQ(30, boxes[0].x0);
  EXPECT_EQ(50, boxes[0].x1);
  EXPECT_EQ(20, boxes[1].x1);
}

TEST(PdfTextRules, ASelectionRunsInReadingOrderAcrossPagesWhicheverWayItIsDragged) {
  TextSelection s;
  s.Begin(Caret{4, 30});
  s.Extend(Caret{2, 10});
  int from = 0, to = 0;
  ASSERT_TRUE(s.RangeOn(2, 100, &from, &to));
  EXPECT_EQ(10, from);
  EXPECT_EQ(100, to);
  ASSERT_TRUE(s.RangeOn(3, 50, &from, &to));
  EXPECT_EQ(0, from);
  EXPECT_EQ(50, to);
  ASSERT_TRUE(s.RangeOn(4, 100, &from, &to));
  EXPECT_EQ(0, from);
  EXPECT_EQ(30, to);
  EXPECT_FALSE(s.RangeOn(5, 100, &from, &to));
  // A press and release at one place selects nothing.
  s.Begin(Caret{1, 5});
  EXPECT_FALSE(s.HasText());
}

TEST(PdfTextRules, APickedPicturesPixelsAreTakenOnlyForItAndGoWithIt) {
  TextSelection s;
  ImagePlace image;
  image.index = 1;
  auto pixels = std::make_shared<ImagePixels>();
  pixels->width = 2;
  EXPECT_EQ(TextSelection::Pixels::kNone, s.PixelsState());
  s.SelectImage(3, image);
  EXPECT_EQ(TextSelection::Pixels::kComing, s.PixelsState());
  s.TakePixels(3, 0, true, pixels);  // another picture of the page
  s.TakePixels(2, 1, true, pixels);  // another page's
  EXPECT_EQ(TextSelection::Pixels::kComing, s.PixelsState());
  s.TakePixels(3, 1, true, pixels);
  ASSERT_EQ(TextSelection::Pixels::kHere, s.PixelsState());
  EXPECT_EQ(2, s.ImagePixelsHere()->width);
  // Picked again: its pixels come again; one that cannot be had is said so.
  s.SelectImage(3, image);
  EXPECT_EQ(TextSelection::Pixels::kComing, s.PixelsState());
  s.TakePixels(3, 1, false, nullptr);
  EXPECT_EQ(TextSelection::Pixels::kFailed, s.PixelsState());
  s.Begin(Caret{0, 0});
  EXPECT_EQ(TextSelection::Pixels::kNone, s.PixelsState());
  EXPECT_FALSE(s.ImagePixelsHere());
}

TEST(PdfTextRules, TheStoreKeepsThePagesNearestTheReadingPlaceAndEveryPinnedOne) {
  auto page = [](int n) {
    auto t = std::make_shared<PageText>();
    t->page = n;
    return t;
  };
  PageTextStore store(2);
  store.Pin(40);
  store.Put(page(40), 0);
  store.Put(page(1), 0);
  store.Put(page(2), 0);  // 40 is the farthest, but waited for: 2 goes
  EXPECT_TRUE(store.Find(40));
  EXPECT_TRUE(store.Find(1));
  EXPECT_FALSE(store.Find(2));
  store.Unpin(40);
  store.Put(page(3), 0);
  EXPECT_FALSE(store.Find(40));
  EXPECT_TRUE(store.Find(1));
  EXPECT_TRUE(store.Find(3));
}

TEST(PdfTextRules, BoxesLandInTheTurnedPage) {
  // A 100 x 200 point page shown at 2 pixels a point from (10, 20).
  struct Case {
    int rotation;
    RECT rect;
    RECT expected;  // the box {10, 20, 30, 60} there
  } cases[] = {
      {0, {10, 20, 210, 420}, {30, 60, 70, 140}},
      {90, {10, 20, 410, 220}, {290, 40, 370, 80}},
      {180, {10, 20, 210, 420}, {150, 300, 190, 380}},
      {270, {10, 20, 410, 220}, {50, 160, 130, 200}},
  };
  for (const Case& c : cases) {
    const PageMapping map(c.rect, 100, 200, c.rotation);
    const RECT r = map.BoxToView(TextBox{10, 20, 30, 60});
    EXPECT_EQ(c.expected.left, r.left) << c.rotation;
    EXPECT_EQ(c.expected.top, r.top) << c.rotation;
    EXPECT_EQ(c.expected.right, r.right) << c.rotation;
    EXPECT_EQ(c.expected.bottom, r.bottom) << c.rotation;
    double x = 0, y = 0;
    map.ToPage((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0, &x, &y);
    EXPECT_NEAR(20, x, 1e-9) << c.rotation;
    EXPECT_NEAR(40, y, 1e-9) << c.rotation;
  }
}

TEST(PdfTextRules, AnExcerptKeepsLatinWordsApartAndClosesUpChinese) {
  const struct {
    const wchar_t* line;
    const wchar_t* excerpt;
  } cases[] = {
      {L"Shared MIME-info Database", L"Shared MIME-info Database"},
      {L"  two   blanks\tand a tab \n", L"two blanks and a tab"},
      {L"山中 一年，\x3000春天 来了。", L"山中一年，春天来了。"},
      {L"第 3 章 Chapter Three", L"第3章Chapter Three"},
      {L"PDF 文件 and text", L"PDF文件and text"},
      {L" \x3000\n", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.excerpt, pdfengine::ExcerptOf(c.line)) << c.line;
}
