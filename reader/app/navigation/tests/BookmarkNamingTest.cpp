// The bookmark naming rules and the adds from the reading view, against the frame double:
// the error texts, the default names with the blank rule and the 40-character suffix, and the
// visible-area frame's arithmetic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NavgtFakes.h"
#include "app/BookNavgtBiz.h"
#include "zvtests/ProgramModules.h"

namespace {

using navtest::NavFrame;

const std::wstring kTooLong = L"书签名称不能超过40个字符";
const std::wstring kBlanks = L"书签名称不能全为空格，请重新输入";
const std::wstring kDuplicate = L"与已有书签重名，请重新命名";

// Each test gets a fresh frame and holder. The frame is declared first so that it is destroyed
// last, since the holder is attached to it.
class BookmarkNaming : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_NE(nullptr, RegisterProgramModules({})); }
  void SetUp() override { holder.AttachFrame(nullptr, static_cast<IZQFrame*>(&frame)); }
  NavFrame frame;
  BookNavgtBiz holder;
};

// Each name is checked as an add, with row -1, or as a rename of the row given. The lengths 40 and
// 41 stand on either side of the limit.
TEST_F(BookmarkNaming, CheckGivesTheRulesErrorTexts) {
  frame.Seed(L"甲", L"page=1,offset=1,fileindex=0,currentpos=0");
  frame.Seed(L"乙", L"page=2,offset=9,fileindex=0,currentpos=0");
  // Newest first: row 0 shows 乙, row 1 shows 甲.
  struct Case {
    std::wstring name;
    int ownRow;
    std::wstring error;
  } cases[] = {
      {std::wstring(40, L'a'), -1, L""},
      {std::wstring(41, L'a'), -1, kTooLong},
      {L"   ", -1, kBlanks},
      {std::wstring(41, L' '), -1, kBlanks},  // the blank rule replaces the length rule
      {L"", -1, L""},
      {L" a ", -1, L""},
      {L"甲", -1, kDuplicate},
      {L"甲", 1, L""},           // a rename to its own label
      {L"甲", 0, kDuplicate},    // a rename to another bookmark's label
      {L"甲 ", -1, L""},         // exact comparison
      {std::wstring(41, L'甲'), 1, kTooLong},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error, std::wstring(holder.CheckBookmarkName(c.name.c_str(), c.ownRow).GetString()))
        << "name of " << c.name.size() << " row " << c.ownRow;
  }
  // The results are rows as displayed, not the order of seeding: the first bookmark seeded is
  // found at row 1, and an unknown label gives -1.
  EXPECT_EQ(1, holder.FindBookmark(L"甲"));
  EXPECT_EQ(0, holder.FindBookmark(L"乙"));
  EXPECT_EQ(-1, holder.FindBookmark(L"丙"));
}

// Each case lists the labels already taken, the page's excerpt, the name asked for and the name
// expected. A given name wins over the excerpt, and the fixed default serves when both are blank.
TEST_F(BookmarkNaming, DefaultNamesComeFromTheExcerptAndStayUniqueWithinFortyCharacters) {
  const std::wstring b40(40, L'b');
  struct Case {
    const char* what;
    std::vector<std::wstring> labels;
    std::wstring excerpt;
    std::wstring given;
    std::wstring name;
  } cases[] = {
      {"given text", {}, L"摘录", L"X", L"X"},
      {"excerpt", {}, L"第三章 山城", L"", L"第三章 山城"},
      {"excerpt cut", {}, std::wstring(55, L'c'), L"", std::wstring(40, L'c')},
      {"no excerpt", {}, L"", L"", L"新建书签"},
      {"blank excerpt", {}, L"    ", L"", L"新建书签"},
      {"taken", {L"X"}, L"", L"X", L"X(1)"},
      {"taken twice", {L"X", L"X(1)"}, L"", L"X", L"X(2)"},
      {"default taken", {L"新建书签"}, L"", L"", L"新建书签(1)"},
      {"suffix fits", {b40}, L"", b40, std::wstring(37, L'b') + L"(1)"},
      {"long given", {}, L"", std::wstring(45, L'd'), std::wstring(40, L'd')},
  };
  for (const Case& c : cases) {
    // The frame is shared by all cases, so the labels of the previous one must go first.
    frame.bookmarks.clear();
    for (const std::wstring& l : c.labels) frame.Seed(l, L"page=1,offset=1,fileindex=0,currentpos=0");
    frame.excerpt = c.excerpt;
    const std::wstring name = holder.MakeBookmarkName(c.given.c_str()).GetString();
    EXPECT_EQ(c.name, name) << c.what;
    EXPECT_LE(name.size(), 40u) << c.what;
    // A made name must pass the check as it stands, because StartAddBookmark adds it without
    // checking again.
    EXPECT_EQ(L"", std::wstring(holder.CheckBookmarkName(name.c_str(), -1).GetString())) << c.what;
  }
}

TEST_F(BookmarkNaming, AddsFromTheReadingViewAreNamedByTheExcerptAndNeedAListAndAPosition) {
  frame.excerpt = L"X";
  // The same excerpt names both adds, so the second one needs the suffix.
  EXPECT_EQ(1, holder.AddBookmark(L""));
  EXPECT_EQ(1, holder.AddBookmark(L""));
  EXPECT_EQ(1, holder.AddBookmark(L"Y"));
  EXPECT_EQ((std::vector<std::wstring>{L"X", L"X(1)", L"Y"}), frame.Labels());
  EXPECT_EQ(frame.positionText, frame.bookmarks[0]->position);

  // The two failures are switched on one at a time, so that each is seen to stop the add by
  // itself; the count of 3 shows that neither left a bookmark behind.
  frame.bookmarksFail = true;
  EXPECT_EQ(0, holder.AddBookmark(L"Z"));
  frame.bookmarksFail = false;
  frame.positionFails = true;
  EXPECT_EQ(0, holder.AddBookmark(L"Z"));
  EXPECT_EQ(3u, frame.bookmarks.size());

  // The reading view's add without a panel list: a refused name is replaced by a default one.
  frame.positionFails = false;
  // Y is taken by the add above and becomes Y(1). The 50 characters below are cut to 40, which is
  // free and needs no suffix.
  holder.BeginAddBookmark(L"Y");
  holder.BeginAddBookmark(std::wstring(50, L'e').c_str());
  EXPECT_EQ((std::vector<std::wstring>{L"X", L"X(1)", L"Y", L"Y(1)", std::wstring(40, L'e')}),
            frame.Labels());
}

TEST_F(BookmarkNaming, AStoredPositionThatDoesNotReadMovesNothing) {
  frame.Seed(L"好", L"page=7,offset=300,fileindex=0,currentpos=0");
  frame.Seed(L"坏", L"garbage");
  frame.Seed(L"零", L"page=0,offset=0,fileindex=0,currentpos=0");
  // Three bookmarks are visited and one move is expected: the unreadable text and page 0 both
  // leave the view where it is.
  for (const auto& mark : frame.bookmarks) holder.GotoBookmark(mark.p);
  EXPECT_EQ((std::vector<std::wstring>{L"position:page=7,offset=300,fileindex=0,currentpos=0"}),
            frame.moves);
}

// Each axis has its own scale, the full size divided by the width or height passed in. In the
// first case 940 / 94 and 1200 / 120 both give 10, so 94, 120, 470, 600 become 9, 12, 47, 60. In
// the last case the scale is 2, and 7, 9, 93, 119 become 3, 4, 46, 59. A width or height of 0
// zeroes just its own pair.
TEST(ThumbnailFrame, TheVisibleAreaDividesByTheIntegerScaleAndNeverByZero) {
  struct Case {
    ThumbnailFrameRecord record;
    int width, height;
    RECT rect;
  } cases[] = {
      {{1, 940, 1200, 94, 120, 470, 600}, 94, 120, {9, 12, 47, 60}},
      {{1, 950, 1210, 95, 121, 475, 605}, 94, 120, {9, 12, 47, 60}},  // scale 10 by integers
      {{1, 940, 1200, 94, 120, 470, 600}, 0, 120, {0, 12, 0, 60}},
      {{1, 940, 1200, 94, 120, 470, 600}, 94, 0, {9, 0, 47, 0}},
      {{1, 50, 60, 10, 10, 40, 50}, 94, 120, {0, 0, 0, 0}},  // scale 0: both pairs stay 0
      {{1, 188, 240, 7, 9, 93, 119}, 94, 120, {3, 4, 46, 59}},  // truncated
  };
  for (const Case& c : cases) {
    const RECT r = ThumbnailFrameRect(c.record, c.width, c.height);
    EXPECT_EQ(c.rect.left, r.left);
    EXPECT_EQ(c.rect.top, r.top);
    EXPECT_EQ(c.rect.right, r.right);
    EXPECT_EQ(c.rect.bottom, r.bottom);
  }
}

}  // namespace
