// The tool-bar menus and the more-documents list built from the real theme under Xvfb: the
// states and check marks each menu takes from the document, the zoom items made from the
// template, the list's height, mark and scrolling; pictures of each.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "TestHost.h"
#include "TestSupport.h"
#include "WindowShot.h"
#include "app/MainCommands.h"
#include "app/MoreBookListUI.h"
#include "ctl/BkList.h"
#include "ctl/BkMenu.h"
#include "ctl/ControlLayer.h"
#include "effects/ToolkitHelpers.h"
#include "glint/Theme.h"

namespace {

// The body runs before the time is checked, so even 0 ms gives one pass over the queue. The
// deadline is tested by signed difference, which survives the tick counter's wrap: with end at
// 0x10 and the counter still at 0xFFFFFFF0, the difference is 32 and the loop goes on.
void Pump(int ms) {
  DWORD end = ::GetTickCount() + static_cast<DWORD>(ms);
  do {
    bktest::CTestHost::Pump();
    ::Sleep(5);
  } while (static_cast<int>(end - ::GetTickCount()) > 0);
}

// Swaps the last folder of the tests path for its sibling. The search starts at size - 2 to step
// over the trailing separator: for "X:\a\tests\" it starts at index 9, finds the separator at
// index 4 and gives "X:\a\program". Without the offset it would find the trailing separator and
// stay inside the tests folder.
std::wstring ProgramFolder() {
  const std::wstring tests = testshot::TestsFolderFile(L"");
  return tests.substr(0, tests.find_last_of(L'\\', tests.size() - 2)) + L"\\program";
}

// The reader's theme with the control layer for the whole test program.
class ThemeSession : public ::testing::Environment {
 public:
  void SetUp() override {
    // The session comes first and goes last: TearDown shuts the control layer down before it
    // releases the session.
    m_glint.reset(new glinttest::GlintSession());
    Glint::LoadGlintTheme(ProgramFolder() + L"\\themes", L"default");
    ASSERT_EQ(1, StartControlLayer(ProgramFolder() + L"\\themes\\default"));
  }
  void TearDown() override {
    ShutdownControlLayer();
    m_glint.reset();
  }

 private:
  std::unique_ptr<glinttest::GlintSession> m_glint;
};
::testing::Environment* const s_theme = ::testing::AddGlobalTestEnvironment(new ThemeSession());

class MainMenus : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(nullptr, m_owner.CreateHost(500, 400)); }
  // Shows the menu at its size and saves what the screen shows of it.
  void Save(CBkMenu& menu, const wchar_t* name) {
    // Set before the menu is shown, because the menu must still be on screen when the capture runs
    // after the pumping.
    menu.SetHideOnFocusLoss(0);
    PlacePopupOnMonitor(POINT{60, 60}, &menu, 1);
    // Gives the new window time to handle its paint messages; captured at once, the picture could
    // miss its content.
    Pump(40);
    EXPECT_TRUE(testshot::SaveBmp(testshot::CaptureWindow(menu.m_hWnd),
                                  testshot::TestsFolderFile(name)));
    menu.Hide();
  }
  bktest::CTestHost m_owner;
};

// An id that is not in the menu also gives false, so a false result alone does not prove that the
// item exists.
bool Disabled(CBkMenu& menu, int id) {
  CBkMenuItem* item = CBkMenu::FindMenuItem(&menu, id, 0);
  return item && item->IsDisabled();
}

}  // namespace

// Fit type 1 checks 1071, 2 checks 1072 and 0 checks neither. Page mode 3 overrides this: 1072 is
// disabled and the check falls to 1071 even where the state asks for type 2, as in the row {3, 2}.
TEST_F(MainMenus, TheFitMenuChecksTheFitAndRefusesPageFitOnTwoPages) {
  struct Row {
    int pageMode, fitType;
    bool pageFitDisabled, widthChecked, pageChecked;
  } rows[] = {
      {1, 1, false, true, false},
      {1, 2, false, false, true},
      {3, 2, true, true, false},
      {3, 1, true, true, false},
      {1, 0, false, false, false},
  };
  CBkMenu menu;
  for (const Row& row : rows) {
    // The menu is built again for each row, so a check or disabled state left by the previous row
    // cannot satisfy this one.
    ASSERT_NE(nullptr, menu.CreateFromXml(L"menu_book_zoomadptive.xml", m_owner.m_hWnd));
    ToolbarMenuState state;
    state.pageMode = row.pageMode;
    state.fitType = row.fitType;
    ApplyFitMenuState(&menu, state);
    EXPECT_EQ(row.pageFitDisabled, Disabled(menu, 1072)) << row.pageMode << row.fitType;
    EXPECT_FALSE(Disabled(menu, 1071));
    EXPECT_EQ(row.widthChecked, IsMenuItemChecked(&menu, 1071)) << row.pageMode << row.fitType;
    EXPECT_EQ(row.pageChecked, IsMenuItemChecked(&menu, 1072)) << row.pageMode << row.fitType;
  }
  // The last row leaves the menu with no check at all, so a state with a visible mark is applied
  // for the picture.
  ToolbarMenuState shown;
  shown.pageMode = 1;
  shown.fitType = 2;
  ApplyFitMenuState(&menu, shown);
  Save(menu, L"maincmds-menu-fit.bmp");
}

TEST_F(MainMenus, TheBackgroundMenuChecksOnlyTheCurrentScheme) {
  CBkMenu menu;
  // 0 and 9 lie outside the five schemes, and for them no item may be checked.
  for (int scheme : {1, 3, 5, 0, 9}) {
    ASSERT_NE(nullptr, menu.CreateFromXml(L"menu_book_background.xml", m_owner.m_hWnd));
    ToolbarMenuState state;
    state.readingColour = scheme;
    ApplyBackgroundMenuState(&menu, state);
    // Scheme n belongs to item 1060 + n, so scheme 3 must check 1063 and leave the other four
    // clear.
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(scheme == i + 1, IsMenuItemChecked(&menu, 1061 + i)) << scheme << " " << i;
  }
  ToolbarMenuState shown;
  shown.readingColour = 3;
  ApplyBackgroundMenuState(&menu, shown);
  Save(menu, L"maincmds-menu-background.bmp");
}

// A zoom of 100 checks 1041 whatever the fit. Any other zoom counts as exact only when it is on
// the list and differs from the fit zoom, and then no closing item is checked. Otherwise the fit
// type decides: 1 checks 1043 and 2 checks 1042. So 125 with fit 1 checks only its value item, 130
// only 1043, and 75 both 1021 and 1043.
TEST_F(MainMenus, TheZoomMenuListsTheZoomsBeforeItsClosingItemsAndChecksTheZoom) {
  struct Row {
    int zoom, fitType;
    int checkedValueItem;  // 0: none
    bool fitPage, actual, fitWidth;
  } rows[] = {
      {100, 1, 1022, false, true, false},   // 100 is exact whatever the fit
      {75, 1, 1021, false, false, true},    // the fit zoom: not exact
      {75, 2, 1021, true, false, false},
      {130, 1, 0, false, false, true},      // off the list
      {125, 1, 1023, false, false, false},  // a list value: exact
      {125, 0, 1023, false, false, false},
  };
  const std::vector<int> zooms{50, 75, 100, 125, 150};
  CBkMenu menu;
  for (const Row& row : rows) {
    ASSERT_NE(nullptr, menu.CreateFromXml(L"menu_book_zoomscale.xml", m_owner.m_hWnd));
    ToolbarMenuState state;
    state.zoom = row.zoom;
    state.fitType = row.fitType;
    // Fixed for all rows, which is what makes 75 the fit zoom while 125 is just a list value.
    state.fitZoom = 75;
    state.zoomList = zooms;
    FillZoomMenu(&menu, state);
    CBkMenuBody* body = menu.GetBody();
    ASSERT_NE(nullptr, body);
    // Five values, then the separator and the three closing items of the layout.
    ASSERT_EQ(9, body->GetChildCount());
    for (int i = 0; i < 5; ++i) {
      CBkWnd* item = body->GetChildAt(i);
      // Value items are numbered from 1020 in list order, so 75 at index 1 is 1021. An assertion
      // is used because the next line reaches into the item's child.
      ASSERT_EQ(1020 + i, item->GetID());
      EXPECT_EQ(std::to_wstring(zooms[i]) + L"%", item->GetChild(0)->GetText());
      EXPECT_EQ(row.checkedValueItem == 1020 + i, IsMenuItemChecked(&menu, 1020 + i))
          << row.zoom << " " << i;
    }
    // Index 5 is the separator, so the closing items begin at index 6.
    EXPECT_EQ(1042, body->GetChildAt(6)->GetID());
    EXPECT_EQ(1043, body->GetChildAt(8)->GetID());
    EXPECT_EQ(row.fitPage, IsMenuItemChecked(&menu, 1042)) << row.zoom << " " << row.fitType;
    EXPECT_EQ(row.actual, IsMenuItemChecked(&menu, 1041)) << row.zoom << " " << row.fitType;
    EXPECT_EQ(row.fitWidth, IsMenuItemChecked(&menu, 1043)) << row.zoom << " " << row.fitType;
  }
  Save(menu, L"maincmds-menu-zoom.bmp");
}

TEST_F(MainMenus, TheMoreDocumentsListFitsItsRowsMarksTheCurrentAndHidesOnAChoice) {
  MoreBookListUI list;
  ASSERT_NE(nullptr, list.CreateFromXml(MoreBookListUI::kLayout, m_owner.m_hWnd));
  ASSERT_NE(nullptr, list.List());
  const wchar_t* const titles[] = {L"山居十二月", L"第二本书", L"读书笔记"};
  for (const wchar_t* title : titles) list.AddItem(title);
  // The point is the list's top right corner, not its top left: the window must end at x = 400 and
  // start at y = 80. The second argument is the zero-based row of the current document.
  list.ShowAt(POINT{400, 80}, 1);
  Pump(40);
  RECT r{};
  ::GetWindowRect(list.m_hWnd, &r);
  EXPECT_EQ(400, r.right);
  EXPECT_EQ(80, r.top);
  EXPECT_EQ(list.List()->GetBody()->GetContentHeight() + MoreBookListUI::kExtraHeight,
            r.bottom - r.top);
  EXPECT_TRUE(::IsWindowVisible(list.m_hWnd));
  // Rows that fit: all of them in view and no scroll bar.
  RECT body{};
  list.List()->GetBody()->GetRect(&body);
  EXPECT_EQ(list.List()->GetBody()->GetContentHeight(), body.bottom - body.top);
  EXPECT_FALSE(list.List()->GetVScroll()->IsVisibleEx(FALSE));
  for (int row = 0; row < 3; ++row) EXPECT_TRUE(list.List()->IsRowFullyVisible(row)) << row;
  for (int row = 0; row < 3; ++row) {
    EXPECT_STREQ(titles[row], list.List()->GetItemText(row, 0, 0));
    // The mark is a control of its own in the row, shown or hidden. Comparing with FALSE turns the
    // BOOL into a bool, so a nonzero value other than 1 still matches true.
    EXPECT_EQ(row == 1, list.List()->GetItem(row, 1, 0)->IsVisibleEx(FALSE) != FALSE) << row;
  }
  EXPECT_TRUE(testshot::SaveBmp(testshot::CaptureWindow(list.m_hWnd),
                                testshot::TestsFolderFile(L"maincmds-more-documents.bmp")));

  // Many documents: at most 304 high, scrolled to the current one.
  list.Clear();
  for (int i = 0; i < 20; ++i) list.AddItem((L"文档 " + std::to_wstring(i + 1)).c_str());
  // Row 18 is the nineteenth title. It must be scrolled into view, which pushes row 0 out because
  // the capped height cannot hold twenty rows.
  list.ShowAt(POINT{400, 80}, 18);
  Pump(40);
  ::GetWindowRect(list.m_hWnd, &r);
  EXPECT_EQ(MoreBookListUI::kMaxHeight, r.bottom - r.top);
  EXPECT_TRUE(list.List()->GetVScroll()->IsVisibleEx(FALSE));
  EXPECT_TRUE(list.List()->IsRowFullyVisible(18));
  EXPECT_FALSE(list.List()->IsRowFullyVisible(0));
  EXPECT_EQ(20, list.List()->GetRowCount());

  // A choice hides the list.
  list.List()->SelectRow(2, TRUE);
  // The record is built and delivered by hand, with the chosen row in its fifth field, so the
  // check does not depend on SelectRow sending a notification itself.
  BkNotifyRecord chosen{BKN_LIST_SELCHANGED, 0, 0, list.List(), 2, 0};
  EXPECT_EQ(1, list.OnNotify(&chosen));
  EXPECT_FALSE(::IsWindowVisible(list.m_hWnd));
}
