// The view attached to a page panel and a main tool area loaded from layouts: scroll bars,
// tool-bar refresh, commands, scroll-bar notifications, wheel and hand drag, all against a
// recording document frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FakeFrame.h"
#include "TestHost.h"
#include "app/BookBiz.h"
#include "app/BookNavgtUI.h"
#include "app/BookUI.h"
#include "app/BookViewIds.h"
#include "app/HotkeyTables.h"
#include "bk/BkPanel.h"
#include "ctl/BkScroll.h"
#include "Doubles.h"

namespace {

// A control that keeps the text it is given, as the tool bar's edits and labels do.
class CTextProbe : public bktest::CTestControl {
 public:
  // The pool creates this control under the same tag, "label", so the layouts below name it as an
  // element.
  const char* GetClass() override { return "label"; }
  // A null text is kept as an empty string, so GetText has a valid pointer to return; ToolText
  // builds a std::wstring from it, which must not be given null.
  void SetText(const wchar_t* text) override { m_text = text ? text : L""; }
  const wchar_t* GetText() override { return m_text.c_str(); }
  // Clears the text together with the base state, so a control that is reset does not show the
  // text of its earlier use.
  void Reset() override {
    bktest::CTestControl::Reset();
    m_text.clear();
  }
  std::wstring m_text;
};

// Runs for each Loaded, so several times in one test, while the pool is one shared instance. The
// check on "label" stands for both tags: they are registered together, so a later call finds the
// first and leaves before registering either again.
void RegisterCreators() {
  bktest::RegisterTestCreators();
  CBkObjectPool& pool = CBkObjectPool::Instance();
  if (pool.HasTag("label")) return;
  pool.Register(new bktest::CTestCreator<CTextProbe>("label"));
  pool.Register(new bktest::CTestCreator<CBkScroll>("scroll"));
}

// A negative coordinate counts back from the right or bottom edge: in a 400 x 300 panel the view
// host ends at 380, 280, and the bars take the 20 pixels that remain. The ids are written as
// numbers, while the tests look the controls up by constants such as kPageVScroll, so the two must
// agree.
const char kPanel[] =
    "<div pos=\"0,0,-0,-0\">"
    "<ctl id=\"1036\" pos=\"0,0,-20,-20\"/>"
    "<scroll id=\"1037\" pos=\"-20,0,-0,-20\"/>"
    "<scroll id=\"1038\" pos=\"0,-20,-20,-0\"/>"
    "</div>";

// The three "label" controls are the ones whose text a test reads back: zoom edit, page edit and
// page count. The others only have their visible and disabled states checked.
const char kTools[] =
    "<div pos=\"0,0,-0,-0\">"
    "<ctl id=\"3002\"/><ctl id=\"3003\"/><ctl id=\"3004\"/><ctl id=\"3005\"/><ctl id=\"3006\"/>"
    "<ctl id=\"3030\"/><ctl id=\"3031\"/><label id=\"3032\"/><label id=\"3033\"/>"
    "<ctl id=\"3034\"/><ctl id=\"3035\"/><ctl id=\"3036\"/><label id=\"3037\"/><ctl id=\"3038\"/>"
    "</div>";

// Owns one control tree loaded from a layout. Loading does not size it: Place has to run before
// positions inside the tree mean anything.
struct Loaded {
  CBkWnd* root = nullptr;
  Loaded(const char* xml, HWND host) {
    RegisterCreators();
    root = bktest::LoadLayout(xml, host);
  }
  // The root is null when loading failed. SetUp then stops at its assertion, but TearDown still
  // runs and comes here.
  ~Loaded() {
    if (!root) return;
    root->Release();
    CBkObjectPool::Instance().Recycle(root);
  }
  // Sizes the tree as a window move would, at 0,0 because the rest of the structure is zeroed.
  void Place(int width, int height) {
    WINDOWPOS wp{};
    wp.cx = width;
    wp.cy = height;
    root->Move(&wp);
  }
};

// Each test drives a real BookUI and reads the result in two places: the state of the controls in
// the two trees, and the calls that m_frame recorded, joined by spaces. The frame's fields
// (pageMode, scroll, extent, extentFails) are the document's answers, set by the test before the
// step that needs them.
class BookViewLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    m_hostWindow = m_host.CreateHidden(400, 300);
    ASSERT_TRUE(m_hostWindow);
    m_panel.reset(new Loaded(kPanel, m_hostWindow));
    m_tools.reset(new Loaded(kTools, m_hostWindow));
    ASSERT_TRUE(m_panel->root && m_tools->root);
    m_panel->Place(400, 300);
    m_tools->Place(400, 30);
  }
  void TearDown() override {
    // The view goes first because it is attached to both trees, and the host window goes last
    // because the trees were loaded into it.
    m_ui.reset();
    m_panel.reset();
    m_tools.reset();
    if (IsWindow(m_hostWindow)) DestroyWindow(m_hostWindow);
  }
  // The view with a client area of 200 x 150, attached.
  BookUI& MakeView(bool withBook = true) {
    // The new view is built before reset destroys the old one, so for a moment two views share the
    // frame and the host window. Attach waits until the old one is gone.
    m_ui.reset(new BookUI(m_hostWindow, withBook ? &m_book : nullptr, &m_frame));
    m_ui->Attach(m_panel->root, m_tools->root);
    // Sets the size directly instead of taking the host control's 380 x 280, so the tests can
    // count with round numbers.
    MoveWindow(m_ui->GetViewWindow(), 10, 10, 200, 150, FALSE);
    // Drops what attaching and sizing recorded. The frame's other fields are not touched here, so
    // a page mode set before MakeView still holds after it.
    m_frame.calls.clear();
    return *m_ui;
  }
  CBkScroll* Bar(int id) { return dynamic_cast<CBkScroll*>(m_panel->root->FindChildById(id)); }
  CBkWnd* Tool(int id) { return m_tools->root->FindChildById(id); }
  std::wstring ToolText(int id) { return Tool(id)->GetText(); }
  // The drag routing takes screen points. Coordinates outside the client area, negative ones too,
  // are converted the same way and stay outside.
  POINT ViewPoint(int x, int y) {
    POINT p = {x, y};
    ClientToScreen(m_ui->GetViewWindow(), &p);
    return p;
  }

  bktest::CTestHost m_host;
  HWND m_hostWindow = nullptr;
  std::unique_ptr<Loaded> m_panel;
  std::unique_ptr<Loaded> m_tools;
  bvtest::FakeFrame m_frame;
  // Shared by the views of one test, so a setting such as the text tool carries over from row to
  // row unless the row sets it.
  BookBiz m_book{nullptr};
  std::unique_ptr<BookUI> m_ui;
};

// The limit is strict: 200 x 150 fits the view exactly and shows no bar, one pixel more each way
// shows both. When the first argument is false, as for a spread, both stay hidden even at 900 x
// 900.
TEST_F(BookViewLayout, BarsShowOnlyWhenTheDocumentIsLongerThanTheView) {
  BookUI& ui = MakeView();
  struct Case {
    bool singlePage;
    int width, height;
    bool hShown, vShown;
  } cases[] = {
      {true, 200, 150, false, false}, {true, 201, 151, true, true},
      {true, 100, 900, false, true},  {false, 900, 900, false, false},
  };
  // One view serves all rows, so a row also proves that bars are taken back: the last one hides
  // the vertical bar that the row before it showed.
  for (const Case& c : cases) {
    ui.OnExtentChanged(c.singlePage, c.width, c.height);
    EXPECT_EQ(c.hShown, Bar(kPageHScroll)->IsVisible() != FALSE) << c.width << "x" << c.height;
    EXPECT_EQ(c.vShown, Bar(kPageVScroll)->IsVisible() != FALSE) << c.width << "x" << c.height;
    EXPECT_EQ(c.hShown, ui.IsHScrollVisible());
  }
  ui.OnExtentChanged(true, 400, 900);
  BookScrollInfo v;
  ui.GetVScrollInfo(&v);
  EXPECT_EQ(28, v.size);
  // The maximum is the full length of the document and the page is the view's own size, here 150
  // high and 200 wide.
  EXPECT_EQ(900, v.maximum);
  EXPECT_EQ(150, v.page);
  BookScrollInfo h;
  ui.GetHScrollInfo(&h);
  EXPECT_EQ(400, h.maximum);
  EXPECT_EQ(200, h.page);
  // The horizontal position comes first, then the vertical one.
  ui.SyncScrollBars(30, 70);
  ui.GetVScrollInfo(&v);
  ui.GetHScrollInfo(&h);
  EXPECT_EQ(70, v.position);
  EXPECT_EQ(30, h.position);
}

TEST_F(BookViewLayout, ResizingTellsTheDocumentItsViewRectangle) {
  BookUI& ui = MakeView();
  // The bar's position is expected to come from the document: nothing here passes 40 to
  // SyncScrollBars.
  m_frame.scroll[1] = 40;
  ui.OnExtentChanged(true, 200, 600);
  MoveWindow(ui.GetViewWindow(), 10, 10, 180, 120, FALSE);
  EXPECT_EQ(180, m_frame.viewRect.right);
  EXPECT_EQ(120, m_frame.viewRect.bottom);
  BookScrollInfo v;
  ui.GetVScrollInfo(&v);
  EXPECT_EQ(120, v.page);
  EXPECT_EQ(40, v.position);
  // Now the document is wider than the view, but a spread hides both bars.
  m_frame.pageMode = 3;
  // The width has to differ from the 180 before, since Windows sends no WM_SIZE for a move that
  // keeps the size, and the bars would not be worked out again.
  MoveWindow(ui.GetViewWindow(), 10, 10, 150, 120, FALSE);
  EXPECT_FALSE(Bar(kPageVScroll)->IsVisible());
  EXPECT_FALSE(Bar(kPageHScroll)->IsVisible());
}

// Mode 3 is a spread: zoom, fit and print controls are disabled and the zoom group is hidden. In
// mode 1 they are usable. The texts are the same in both modes, the zoom text being the document's
// 125 with a percent sign.
TEST_F(BookViewLayout, ToolBarFollowsThePageMode) {
  struct Case {
    int mode;
    bool disabled;
  } cases[] = {{3, true}, {1, false}};
  for (const Case& c : cases) {
    m_frame.pageMode = c.mode;
    m_frame.zoom = 125;
    BookUI& ui = MakeView();
    ui.UpdateZoomControls(kFitWidth, false);
    for (int id : {kToolZoomMenu, kMainZoomEdit, kToolFit, kToolFitMenu, kToolPrint}) {
      EXPECT_EQ(c.disabled, Tool(id)->IsDisabled() != FALSE) << id << " mode " << c.mode;
    }
    // The zoom steps stop at the ends of the zoom list as well.
    EXPECT_EQ(c.disabled || m_book.IsAtZoomLimit(true), Tool(kToolZoomIn)->IsDisabled() != FALSE);
    EXPECT_EQ(c.disabled || m_book.IsAtZoomLimit(false), Tool(kToolZoomOut)->IsDisabled() != FALSE);
    EXPECT_EQ(!c.disabled, Tool(kToolZoomGroup)->IsVisible() != FALSE) << c.mode;
    EXPECT_EQ(L"125%", ToolText(kMainZoomEdit));
    // A document without pages still shows page 1 of 1 in the main tool bar.
    EXPECT_EQ(L"1", ToolText(kMainPageEdit));
    EXPECT_EQ(L"/1", ToolText(kMainPageCount));
  }
}

// An inactive view must not write to the tool bar, so the 7 survives the update. Activating it
// refreshes the page edit by itself, without another call to UpdatePageControls.
TEST_F(BookViewLayout, PageControlsAreLeftAloneWhileInactive) {
  BookUI& ui = MakeView();
  Tool(kMainPageEdit)->SetText(L"7");
  ui.SetActive(0);
  ui.UpdatePageControls();
  EXPECT_EQ(L"7", ToolText(kMainPageEdit));
  ui.SetActive(1);
  EXPECT_EQ(L"1", ToolText(kMainPageEdit));
}

// RunCommand answers 1 in every row, even where nothing reaches the document, so the recorded
// calls are the real check. A positive ScrollBy moves up. In a spread, fit page and zoom out are
// dropped while fit width still goes through; 65 and 300 cause no call.
TEST_F(BookViewLayout, CommandsReachTheDocument) {
  struct Case {
    int command;
    int mode;
    const char* calls;
  } cases[] = {
      {kCmdLineUp, 1, "ScrollBy(1)"},
      {kCmdLineDown, 1, "ScrollBy(-1)"},
      {kCmdFirstPage, 3, "FirstPage"},
      {kCmdLastPage, 1, "LastPage"},
      {kCmdRotateClockwise, 1, "Rotate(0,0)"},
      {kCmdRotateCounterClockwise, 3, "Rotate(1,0)"},
      {kCmdFitWidth, 3, "SetFitMode(2)"},
      {kCmdFitPage, 1, "SetFitMode(3)"},
      {kCmdFitPage, 3, ""},
      {kCmdZoomOut, 3, ""},
      {65, 1, ""},
      {300, 1, ""},
  };
  for (const Case& c : cases) {
    m_frame.pageMode = c.mode;
    BookUI& ui = MakeView();
    EXPECT_EQ(1, ui.RunCommand(c.command)) << c.command;
    EXPECT_EQ(c.calls, m_frame.Joined()) << c.command << " mode " << c.mode;
  }
}

// The frame is present and would record a call; the missing book alone keeps these commands from
// it, and the answer is still 1.
TEST_F(BookViewLayout, CommandsNeedTheBusinessObject) {
  for (int command : {kCmdLineUp, kCmdLineDown, kCmdFirstPage, kCmdLastPage, kCmdRotateClockwise,
                      kCmdRotateCounterClockwise, kCmdFitWidth}) {
    BookUI& ui = MakeView(false);
    EXPECT_EQ(1, ui.RunCommand(command));
    EXPECT_EQ("", m_frame.Joined()) << command;
  }
}

// A line moves by 1 and a held arrow by 3, positive upwards. The thumb carries its target in the
// data field, keeps the horizontal position (5) as it was, and is the one code answered with 1.
TEST_F(BookViewLayout, VerticalBarNotifications) {
  struct Case {
    uint32_t code;
    intptr_t data;
    const char* calls;
    int answer;
  } cases[] = {
      {BKN_SCROLL_LINEUP, 0, "ScrollBy(1)", 0},
      {BKN_SCROLL_LINEDOWN, 0, "ScrollBy(-1)", 0},
      {BKN_SCROLL_ARROW1REPEAT, 0, "ScrollBy(3)", 0},
      {BKN_SCROLL_ARROW2REPEAT, 0, "ScrollBy(-3)", 0},
      {BKN_SCROLL_THUMB, 250, "SetScrollPos(5,250,1)", 1},
  };
  for (const Case& c : cases) {
    BookUI& ui = MakeView();
    m_frame.scroll[0] = 5;
    m_frame.scroll[1] = 40;
    // The record works both ways: the fifth field brings the thumb position in and carries the
    // resulting position back to the bar.
    BkNotifyRecord record = {c.code, 0, 0, Bar(kPageVScroll), c.data, 0};
    EXPECT_EQ(c.answer, ui.OnNotify(&record)) << std::hex << c.code;
    EXPECT_EQ(c.calls, m_frame.Joined());
    // The bar takes the document's own answer as its position.
    EXPECT_EQ(m_frame.scroll[1], record.data);
    EXPECT_TRUE(ui.IsScrollFeedback());
  }
}

// The vertical position, 9, is passed through unchanged. A line moves by 10 and a held arrow by
// 20, so 50 becomes 40 or 30, while 195 + 10 is cut to 200, the document's 400 less the view's
// 200. Both page rows end at a limit, so they only show a page step of at least 100. For a width
// of 150 the difference is -50, and the upper limit must then be taken as 0.
TEST_F(BookViewLayout, HorizontalBarStaysInsideTheDocument) {
  struct Case {
    uint32_t code;
    int x;
    intptr_t data;
    int expectedX;
    int width = 400;  // the view is 200 wide: x runs 0..200
  } cases[] = {
      {BKN_SCROLL_LINEUP, 5, 0, 0},       {BKN_SCROLL_LINEUP, 50, 0, 40},
      {BKN_SCROLL_ARROW1REPEAT, 50, 0, 30}, {BKN_SCROLL_LINEDOWN, 195, 0, 200},
      {BKN_SCROLL_ARROW2REPEAT, 100, 0, 120}, {BKN_SCROLL_PAGEDOWN, 100, 0, 200},
      {BKN_SCROLL_PAGEUP, 100, 0, 0},      {BKN_SCROLL_THUMB, 10, 77, 77},
      {BKN_SCROLL_THUMB, 10, -30, 0},      {BKN_SCROLL_THUMB, 10, 450, 200},
      // A document narrower than the view: every step stays at 0.
      {BKN_SCROLL_LINEDOWN, 0, 0, 0, 150}, {BKN_SCROLL_ARROW2REPEAT, 0, 0, 0, 150},
      {BKN_SCROLL_PAGEDOWN, 0, 0, 0, 150}, {BKN_SCROLL_THUMB, 0, 20, 0, 150},
  };
  for (const Case& c : cases) {
    BookUI& ui = MakeView();
    // The extent is given twice: in the frame, which the view asks during a notification, and
    // through OnExtentChanged, which sets up the bars.
    m_frame.extent[0] = c.width;
    m_frame.extent[1] = 100;
    ui.OnExtentChanged(true, c.width, 100);
    m_frame.calls.clear();
    m_frame.scroll[0] = c.x;
    m_frame.scroll[1] = 9;
    BkNotifyRecord record = {c.code, 0, 0, Bar(kPageHScroll), c.data, 0};
    ui.OnNotify(&record);
    EXPECT_EQ("SetScrollPos(" + std::to_string(c.expectedX) + ",9,0)", m_frame.Joined())
        << std::hex << c.code << std::dec << " from " << c.x;
    // The bar gets the limited position, so a thumb dragged to 450 is put back at 200.
    EXPECT_EQ(c.expectedX, record.data);
  }
  BookUI& ui = MakeView();
  // When the document cannot give its extent there is no range to limit the step to, so nothing is
  // scrolled and the answer is 0.
  m_frame.extentFails = true;
  BkNotifyRecord record = {BKN_SCROLL_LINEDOWN, 0, 0, Bar(kPageHScroll), 0, 0};
  EXPECT_EQ(0, ui.OnNotify(&record));
  EXPECT_EQ("", m_frame.Joined());
}

TEST_F(BookViewLayout, PageTurnEffectNotifications) {
  BookUI& ui = MakeView();
  CBkWnd* host = m_panel->root->FindChildById(kPageViewHost);
  // The flag is already set before the start notification, so that step shows only that it stays
  // set; the stop notification is seen to clear it.
  ui.SetEffectRunning(true);
  BkNotifyRecord started = {0x20000001, 0, 0, host, 7, 0};
  EXPECT_EQ(1, ui.OnNotify(&started));
  EXPECT_TRUE(ui.IsEffectRunning());
  BkNotifyRecord stopped = {0x20000002, 0, 0, host, 0, 0};
  EXPECT_EQ(1, ui.OnNotify(&stopped));
  EXPECT_FALSE(ui.IsEffectRunning());
}

// A notch is 120. The delta is divided into whole notches, rounded towards zero, so 60 and -119 do
// nothing. A single page scrolls 3 per notch (-240 gives -2 notches and -6), a spread 1 per notch.
// With a new view for each row, the table says nothing about adding up partial notches.
TEST_F(BookViewLayout, WheelScrollsByNotches) {
  struct Case {
    int delta;
    int mode;
    const char* calls;
  } cases[] = {
      {120, 1, "ScrollBy(3)"},  {-240, 1, "ScrollBy(-6)"}, {60, 1, ""},
      {-119, 1, ""},            {240, 3, "ScrollBy(2)"},   {-120, 3, "ScrollBy(-1)"},
  };
  for (const Case& c : cases) {
    m_frame.pageMode = c.mode;
    BookUI& ui = MakeView();
    EXPECT_EQ(0, ui.OnMouseWheel(c.delta));
    EXPECT_EQ(c.calls, m_frame.Joined()) << c.delta << " mode " << c.mode;
  }
}

// The pan is measured from the press point and the scroll position held then. Moving to (90,95)
// gives 50 + 10 and 60 + 5. Moving to (300,300) would give -150 and -140, so both become 0;
// (-500,-500) is cut to 400 - 200 and 300 - 150. Back at the press point the target equals the
// start, and no call is made.
TEST_F(BookViewLayout, HandDragPansInsideTheDocument) {
  struct Case {
    POINT to;  // view client coordinates; the press is at (100, 100) with scroll (50, 60)
    const char* calls;
  } cases[] = {
      {{90, 95}, "SetScrollPos(60,65,0)"},
      {{300, 300}, "SetScrollPos(0,0,0)"},
      {{-500, -500}, "SetScrollPos(200,150,0)"},
      {{100, 100}, ""},
  };
  for (const Case& c : cases) {
    BookUI& ui = MakeView();
    m_frame.extent[0] = 400;
    m_frame.extent[1] = 300;
    m_frame.scroll[0] = 50;
    m_frame.scroll[1] = 60;
    ui.Routing().BeginDrag(ViewPoint(100, 100));
    // State 1 is a press that has not moved far enough, 2 a running pan, 0 no drag. The view holds
    // the mouse capture while it pans and gives it up in EndDrag.
    EXPECT_EQ(1, ui.Routing().DragState());
    ui.Routing().DragMove(ViewPoint(110, 100), MK_LBUTTON);  // beyond the threshold: the pan starts
    ASSERT_EQ(2, ui.Routing().DragState());
    EXPECT_EQ(ui.GetViewWindow(), GetCapture());
    // Only the calls of the second move are compared, not those of the move that started the pan.
    m_frame.calls.clear();
    EXPECT_EQ(1, ui.Routing().DragMove(ViewPoint(c.to.x, c.to.y), MK_LBUTTON));
    EXPECT_EQ(c.calls, m_frame.Joined()) << c.to.x << "," << c.to.y;
    ui.EndDrag();
    EXPECT_EQ(0, ui.Routing().DragState());
    EXPECT_NE(ui.GetViewWindow(), GetCapture());
  }
}

// State 3 is a drag that will not pan. A press in the view begins at 1 and turns to 3 once it
// passes the threshold with the text tool on or a document no larger than the view; a press
// outside the view is 3 at once. A move of two pixels each way leaves 1, and so do flags other
// than the left button alone, such as Shift held with it. DragMove answers 0 in all these rows,
// against 1 while panning.
TEST_F(BookViewLayout, DragStatesWithoutPanning) {
  struct Case {
    const char* what;
    bool textTool;
    int extentW, extentH;
    POINT press, move;
    UINT flags;
    int stateAfterPress, stateAfterMove;
  } cases[] = {
      {"text tool", true, 400, 300, {100, 100}, {110, 100}, MK_LBUTTON, 1, 3},
      {"document fits", false, 200, 150, {100, 100}, {110, 100}, MK_LBUTTON, 1, 3},
      {"within threshold", false, 400, 300, {100, 100}, {102, 98}, MK_LBUTTON, 1, 1},
      {"no button", false, 400, 300, {100, 100}, {120, 100}, 0, 1, 1},
      {"two buttons", false, 400, 300, {100, 100}, {120, 100}, MK_LBUTTON | MK_SHIFT, 1, 1},
      {"outside the view", false, 400, 300, {-50, 10}, {-20, 10}, MK_LBUTTON, 3, 3},
  };
  for (const Case& c : cases) {
    BookUI& ui = MakeView();
    m_book.SetTextSelect(c.textTool);
    m_frame.extent[0] = c.extentW;
    m_frame.extent[1] = c.extentH;
    ui.Routing().BeginDrag(ViewPoint(c.press.x, c.press.y));
    EXPECT_EQ(c.stateAfterPress, ui.Routing().DragState()) << c.what;
    EXPECT_EQ(0, ui.Routing().DragMove(ViewPoint(c.move.x, c.move.y), c.flags)) << c.what;
    EXPECT_EQ(c.stateAfterMove, ui.Routing().DragState()) << c.what;
    EXPECT_EQ("", m_frame.Joined()) << c.what;
    ui.EndDrag();
  }
  m_book.SetTextSelect(false);
}

// The direction is a set of bits, one vertical and one horizontal value added together. Each step
// is 30 pixels per axis: 100 becomes 70 or 130, 190 + 30 is cut to 200, 140 + 30 to 150, and 10 -
// 30 to 0.
TEST_F(BookViewLayout, AutoScrollStepsTowardsTheCursorSide) {
  struct Case {
    int direction;
    int x, y;
    const char* calls;
  } cases[] = {
      {1 + 4, 100, 100, "SetScrollPos(70,70,0)"},    // up and left
      {2 + 8, 100, 100, "SetScrollPos(130,130,0)"},  // down and right
      {2 + 8, 190, 140, "SetScrollPos(200,150,0)"},  // clamped at the far end
      {1 + 4, 10, 20, "SetScrollPos(0,0,0)"},
  };
  for (const Case& c : cases) {
    BookUI& ui = MakeView();
    m_frame.extent[0] = 400;
    m_frame.extent[1] = 300;
    m_frame.scroll[0] = c.x;
    m_frame.scroll[1] = c.y;
    ui.Routing().AutoScrollStep(c.direction);
    EXPECT_EQ(c.calls, m_frame.Joined()) << c.direction;
  }
  BookUI& ui = MakeView();
  // Without an extent the step has no limits to work with and leaves the document where it is.
  m_frame.extentFails = true;
  ui.Routing().AutoScrollStep(1);
  EXPECT_EQ("", m_frame.Joined());
}

// A middle-button drag runs the auto-scroll on a timer of the main window, whose id is the
// view's routing: a view that goes while it runs takes its timer with it.
TEST_F(BookViewLayout, AnAutoScrollEndsWithItsView) {
  BookUI& ui = MakeView();
  m_frame.extent[0] = 400;
  m_frame.extent[1] = 300;
  ui.Routing().BeginDrag(ViewPoint(100, 100));
  // The first move with the middle button starts the drag; the second one gives the auto-scroll
  // its direction.
  ui.Routing().DragMove(ViewPoint(110, 100), MK_MBUTTON);
  ASSERT_EQ(2, ui.Routing().DragState());
  ui.Routing().DragMove(ViewPoint(120, 100), MK_MBUTTON);
  ASSERT_NE(0, ui.Routing().AutoScrollDirection());
  // Taken while the view still exists, since ui refers to a destroyed object after the reset
  // below.
  const UINT_PTR timer = reinterpret_cast<UINT_PTR>(&ui.Routing());
  ReleaseCapture();
  m_ui.reset();
  // KillTimer fails when no such timer exists, which is what shows that the view removed it.
  EXPECT_FALSE(KillTimer(m_hostWindow, timer)) << "the timer went with the view";
}

// Mode 2 selects text and mode 1 does not. The setting must land both in the book, which the drag
// routing depends on, and in the document.
TEST_F(BookViewLayout, MouseToolReachesTheDocument) {
  BookUI& ui = MakeView();
  ui.ApplyMouseMode(2);
  EXPECT_EQ(1, m_book.GetTextSelect());
  ui.ApplyMouseMode(1);
  EXPECT_EQ(0, m_book.GetTextSelect());
  EXPECT_EQ("SetTextSelectMode(1) SetTextSelectMode(0)", m_frame.Joined());
}

// As loaded, the host already stands where the collapsed single-page case wants it (30 from the
// left, 22 from the right), so the expanded rows are the ones that show it being moved.
const char kNavPanel[] =
    "<div pos=\"0,0,-0,-0\">"
    "<div id=\"10100\" pos=\"0,0,30,-0\">"
    "<ctl id=\"10106\" pos=\"0,0,4,-0\"/><ctl id=\"10101\" pos=\"4,0,34,-0\"/>"
    "<ctl id=\"10102\" pos=\"34,0,194,-0\"/></div>"
    "<ctl id=\"10107\" pos=\"0,0,6,5\"/><ctl id=\"10108\" pos=\"0,0,30,5\"/>"
    "<ctl id=\"10109\" pos=\"0,0,2,5\"/>"
    "<ctl id=\"10110\" pos=\"0,0,10,10\"/><ctl id=\"10111\" pos=\"0,0,10,10\"/>"
    "<ctl id=\"1036\" pos=\"30,0,-22,-20\"/>"
    "<scroll id=\"1037\" pos=\"-20,0,-0,-20\"/>"
    "<scroll id=\"1038\" pos=\"30,-20,-20,-0\"/>"
    "</div>";

TEST_F(BookViewLayout, NavigationPanelMovesTheViewHost) {
  // A panel of the test's own, because the fixture's has no navigation controls. For the same
  // reason the view is built by hand below: MakeView would attach the fixture's panel.
  Loaded panel(kNavPanel, m_hostWindow);
  ASSERT_TRUE(panel.root);
  panel.Place(400, 300);
  struct Case {
    bool expanded;
    int mode;
    int containerRight, hostLeft, hostRight;
  } cases[] = {
      // Expanded: spacer 4 + tab bar 30 + content 160; right spacer 6 (+ the bar's 20 in
      // single-page mode). Collapsed: spacer 30; right spacer 2 (+ 20).
      {true, 1, 194, 194, 400 - 26},
      {false, 1, 30, 30, 400 - 22},
      {true, 3, 194, 194, 400 - 6},
      {false, 3, 30, 30, 400 - 2},
  };
  for (const Case& c : cases) {
    m_frame.pageMode = c.mode;
    m_ui.reset(new BookUI(m_hostWindow, &m_book, &m_frame));
    m_ui->Attach(panel.root, m_tools->root);
    m_ui->SetNavigationExpanded(c.expanded);
    CBkWnd* container = panel.root->FindChildById(kNavContainer);
    CBkWnd* host = panel.root->FindChildById(kPageViewHost);
    CBkWnd* hbar = panel.root->FindChildById(kPageHScroll);
    EXPECT_EQ(c.containerRight, container->Rect().right) << c.expanded << " mode " << c.mode;
    EXPECT_EQ(c.hostLeft, host->Rect().left) << c.expanded << " mode " << c.mode;
    EXPECT_EQ(c.hostRight, host->Rect().right) << c.expanded << " mode " << c.mode;
    EXPECT_EQ(c.hostLeft, hbar->Rect().left);
    EXPECT_EQ(c.expanded, container->IsVisible() != FALSE);
    EXPECT_EQ(c.expanded, panel.root->FindChildById(kNavgtBodyId)->IsVisible() != FALSE);
    EXPECT_EQ(!c.expanded, panel.root->FindChildById(kNavOpen)->IsVisible() != FALSE);
    EXPECT_EQ(c.expanded, panel.root->FindChildById(kNavCollapse)->IsVisible() != FALSE);
    EXPECT_EQ(c.expanded, m_ui->IsNavigationExpanded());
    // The engine's window lies over the host.
    RECT view;
    GetWindowRect(m_ui->GetViewWindow(), &view);
    // Maps both corners from the screen to the host window, the system in which the controls'
    // rectangles are given.
    MapWindowPoints(nullptr, m_hostWindow, reinterpret_cast<POINT*>(&view), 2);
    EXPECT_EQ(c.hostLeft, view.left);
    EXPECT_EQ(c.hostRight, view.right);
  }
  // The panel is a local and is destroyed when the test returns, before TearDown, so the view
  // attached to it has to go first.
  m_ui.reset();
}

// The answer tells whether the key had a command, not whether the document was called: Escape
// answers 1 with no call, Q has no command and answers 0.
TEST_F(BookViewLayout, KeysWithoutModifiersRunTheirCommands) {
  struct Case {
    UINT key;
    int answer;
    const char* calls;
  } cases[] = {
      {VK_HOME, 1, "FirstPage"},   {VK_END, 1, "LastPage"},   {VK_UP, 1, "ScrollBy(1)"},
      {VK_DOWN, 1, "ScrollBy(-1)"}, {'Q', 0, ""},             {VK_ESCAPE, 1, ""},
  };
  // The tables are shared by the whole program, so another test may have left other keys in them.
  ResetHotkeyTables();  // the default keys, as the settings object loads them
  for (const Case& c : cases) {
    BookUI& ui = MakeView();
    EXPECT_EQ(c.answer, ui.OnKeyCommand(c.key)) << c.key;
    EXPECT_EQ(c.calls, m_frame.Joined()) << c.key;
  }
}

}  // namespace
