// The full-screen window and its tool bar as real windows under Xvfb, against a view double:
// the page panel taken over the monitor and given back to its place, the message filter's
// routing, the timer step that calls the bar up and sends it away, the bar's placement, buttons
// and typed page.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "TestHost.h"
#include "TestSupport.h"
#include "app/BookToolbarUI.h"
#include "app/FullScreenReadUI.h"
#include "bk/BkPanel.h"
#include "ctl/BkEdit.h"
#include "ctl/ControlLayer.h"
#include "dialog/BkDialog.h"

namespace {

// Panel 8 is the middle one of three siblings, so its index 1 and its top of 24 both show whether
// it came back to its exact place. Control 81 inside it shows that the children change their host
// window along with the panel.
const char kHost[] = R"(<div title="host" width="600" height="400" crbg="FFFFFF">
  <div id="1002" pos="0,0,-0,-0">
    <div id="7" pos="0,0,-0,24" crbg="E0E0E0"/>
    <div id="8" pos="0,24,-0,-0" crbg="D2E3C7">
      <div id="81" pos="10,10,110,60" crbg="3A7CA5"/>
    </div>
    <div id="9" pos="0,0,10,10"/>
  </div>
</div>)";

// The empty container 1035 receives the page panel. The 800 by 600 given here has to yield to the
// monitor's size.
const char kFullScreen[] = R"(<div title="full" class="desk" width="800" height="600">
  <div id="1035" pos="0,0,-0,-0"/>
</div>)";

// The 304 by 44 size enters the centring sums of the placement test, and the button places are the
// targets of its clicks.
const char kBar[] = R"(<div width="304" height="44" crbg="FFFFFF" alpha="0" layer-trans="1">
  <button id="1056" pos="12,10,36,34" crbg="C0C0C0"/>
  <edit id="1061" pos="44,11,88,33" want_return="1"/>
  <text id="1062" pos="92,10,140,34"/>
  <button id="1057" pos="144,10,168,34" crbg="C0C0C0"/>
  <button id="1058" pos="192,10,216,34" crbg="C0C0C0"/>
  <button id="1059" pos="220,10,244,34" crbg="C0C0C0"/>
  <button id="1060" pos="268,10,292,34" crbg="C0C0C0"/>
</div>)";

// The view double: records what reaches it and answers as scripted.
class CFakeView : public IFullScreenView, public IFloatBarOwner {
 public:
  // The scripted answer decides whether the filter consumes the key: nonzero makes
  // PreTranslateMessage return TRUE, 0 lets the key go on.
  int OnKeyCommand(UINT key) override {
    calls.push_back("key " + std::to_string(key));
    return keyAnswer;
  }
  int OnMouseEvent(POINT p, UINT flags) override {
    calls.push_back("move " + Point(p) + " " + std::to_string(flags));
    return 0;
  }
  int OnButtonDown(POINT p) override {
    calls.push_back("down " + Point(p));
    return 0;
  }
  void EndDrag() override { calls.push_back("enddrag"); }
  int OnMouseWheel(int delta) override {
    calls.push_back("wheel " + std::to_string(delta));
    return 0;
  }
  // When true, the filter must not hand the wheel to OnMouseWheel.
  bool IsWheelForOthers() override { return wheelForOthers; }
  bool IsFullScreen() override { return fullScreen; }
  // Null by default; the filter then keeps a button release from EndDrag.
  BookBiz* GetBook() const override { return book; }
  bool IsInFloatBarZone(POINT) override { return inZone; }
  bool IsOverFloatBar(POINT) override { return overBar; }
  // Jumps straight to shown, with no fade between, so the next TimerStep already meets a shown
  // bar.
  void ShowFloatBar() override {
    calls.push_back("showbar");
    barState = BookToolbarFade::kShown;
  }
  // Stays at fading out because no frames run here. The timer test relies on that: a bar on its
  // way out can be called up again.
  void HideFloatBar(bool animated) override {
    calls.push_back(animated ? "hidebar animated" : "hidebar");
    barState = BookToolbarFade::kFadingOut;
  }
  int FloatBarState() override { return barState; }

  void PrevPage() override { calls.push_back("prev"); }
  void NextPage() override { calls.push_back("next"); }
  void ZoomIn() override { calls.push_back("zoomin"); }
  void ZoomOut() override { calls.push_back("zoomout"); }
  // Answers with the page really reached, held within 1 to pages: 999 gives 300 and 0 gives 1. The
  // bar writes this answer back into its edit.
  int GotoPageNumber(int page) override {
    calls.push_back("goto " + std::to_string(page));
    return page < 1 ? 1 : page > pages ? pages : page;
  }
  void LeaveFullScreen() override { calls.push_back("leave"); }

  static std::string Point(POINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
  // Joins the calls in order, so one string comparison checks which calls came, how often and in
  // what sequence. An empty string means the view heard nothing.
  std::string Calls() const {
    std::string all;
    for (const std::string& c : calls) all += (all.empty() ? "" : "; ") + c;
    return all;
  }

  std::vector<std::string> calls;
  int keyAnswer = 1;
  bool wheelForOthers = false;
  bool fullScreen = true;
  bool inZone = false;
  bool overBar = false;
  int barState = BookToolbarFade::kHidden;
  int pages = 300;
  BookBiz* book = nullptr;
};

// Real time has to pass here, since the bar's delay for a typed page runs on a window timer and
// leaving comes as a posted message.
void Pump(int ms) {
  DWORD end = ::GetTickCount() + static_cast<DWORD>(ms);
  do {
    bktest::CTestHost::Pump();
    ::Sleep(5);
  } while (static_cast<int>(end - ::GetTickCount()) > 0);
}

// In client coordinates of the window that hosts the control, as the mouse messages need them.
POINT CentreOf(CBkWnd* control) {
  RECT r{};
  control->GetRect(&r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The messages are sent, not posted, so the handlers have run when this returns. What a handler
// posts itself still needs a Pump afterwards.
void Click(HWND window, POINT at) {
  const LPARAM where = MAKELPARAM(at.x, at.y);
  ::SendMessageW(window, WM_MOUSEMOVE, 0, where);
  ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
  ::SendMessageW(window, WM_LBUTTONUP, 0, where);
}

// The whole monitor, including any part a task bar reserves, which the work area would leave out.
RECT MonitorOf(HWND window) {
  MONITORINFO info{sizeof(info)};
  ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcMonitor;
}

// Builds a message for the filter without the queue. Its pt and time stay zero, so a screen
// position can come from lParam alone.
MSG Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg{};
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  return msg;
}

// Gives each test a host window with the page panel in its place and a full-screen window not yet
// entered. Tests enter it themselves, some with arguments that must be refused.
class FullScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // The layouts have to lie in the theme folder before anything is created from them.
    m_theme.Write(L"fs_host.xml", kHost);
    m_theme.Write(L"fullscreen.xml", kFullScreen);
    m_theme.Write(L"book_toolbar.xml", kBar);
    StartControlLayer(m_theme.Path());
    ASSERT_NE(nullptr, m_host.CreateFromXml(L"fs_host.xml", nullptr));
    m_tabs = dynamic_cast<CBkPanel*>(m_host.FindChildById(1002));
    m_page = m_host.FindChildById(8);
    ASSERT_TRUE(m_tabs && m_page);
  }
  void TearDown() override {
    // Runs after every test, also where nothing was entered or the window has already gone, so
    // Leave has to cope with being idle. It comes before the host is destroyed, while the page
    // panel can still be put back there.
    m_window.Leave(nullptr);
    if (m_host.m_hWnd) ::DestroyWindow(m_host.m_hWnd);
  }

  glinttest::TempFolder m_theme;
  CBkDialog m_host;
  CBkPanel* m_tabs = nullptr;
  CBkWnd* m_page = nullptr;
  FullScreenReadUI m_window;
  CFakeView m_view;
};

}  // namespace

TEST_F(FullScreen, EnterNeedsAViewAContentAndAnOwnerWindow) {
  // The fixture's own object is the instance even before it is entered.
  EXPECT_EQ(&m_window, FullScreenReadUI::Instance());
  struct Row {
    const char* what;
    bool view, content;
    HWND owner;
  } rows[] = {
      {"no view", false, true, m_host.m_hWnd},
      {"no content", true, false, m_host.m_hWnd},
      {"no owner", true, true, nullptr},
      {"owner no window", true, true, reinterpret_cast<HWND>(0x7FFF0)},
  };
  // Each row spoils one argument and keeps the other two good, so a refusal can be traced to that
  // argument. A refused call must leave no window behind and the page at index 1.
  for (const Row& row : rows) {
    EXPECT_EQ(0u, m_window.Enter(row.view ? &m_view : nullptr, row.content ? m_page : nullptr,
                                 row.owner))
        << row.what;
    EXPECT_FALSE(m_window.IsActive()) << row.what;
    EXPECT_EQ(nullptr, m_window.m_hWnd) << row.what;
    EXPECT_EQ(1, m_tabs->IndexOfChild(m_page)) << row.what;
  }
  // Without its layout nothing is taken either.
  m_theme.Write(L"fullscreen.xml", "<div");
  // The layout is overwritten after the control layer has started, so this counts on Enter reading
  // the file when called. The arguments are all good here; the failure comes from creating the
  // window, and the page must still end up with its old host.
  EXPECT_EQ(0u, m_window.Enter(&m_view, m_page, m_host.m_hWnd));
  EXPECT_EQ(1, m_tabs->IndexOfChild(m_page));
  EXPECT_EQ(m_host.m_hWnd, m_page->GetHostHwnd());
}

TEST_F(FullScreen, TakesThePagePanelOverTheMonitorAndGivesItBackToItsPlace) {
  const UINT_PTR timer = m_window.Enter(&m_view, m_page, m_host.m_hWnd);
  // The answer doubles as the success flag: the id of the running timer, or 0 when nothing was
  // entered.
  EXPECT_EQ(FullScreenReadUI::kTimerId, timer);
  ASSERT_NE(nullptr, m_window.m_hWnd);
  EXPECT_TRUE(m_window.IsActive());
  EXPECT_EQ(&m_view, m_window.View());
  // An owned window rather than a child: it can cover the monitor beyond the host's edges and
  // stays above its owner.
  EXPECT_EQ(m_host.m_hWnd, ::GetWindow(m_window.m_hWnd, GW_OWNER));

  // The page is the container's only child, hosted by the full-screen window, from the top.
  CBkPanel* container = dynamic_cast<CBkPanel*>(m_window.FindChildById(1035));
  ASSERT_NE(nullptr, container);
  EXPECT_EQ(0, container->IndexOfChild(m_page));
  EXPECT_EQ(-1, m_tabs->IndexOfChild(m_page));
  EXPECT_EQ(m_window.m_hWnd, m_page->GetHostHwnd());
  // The lookup goes through the full-screen window, so 81 must be found in its new tree and not
  // merely keep its pointer.
  ASSERT_NE(nullptr, m_window.FindChildById(81));
  EXPECT_EQ(m_window.m_hWnd, m_window.FindChildById(81)->GetHostHwnd());
  BkPosRecord pos{};
  m_page->GetPos(&pos);
  // Item 1 of the record is the top. Were the 24 from the host layout kept, a strip of that height
  // would stay uncovered above the page.
  EXPECT_EQ(0, pos.item[1].value);

  // The window covers the whole monitor, without frame, caption or tool-window look.
  RECT placed{};
  ::GetWindowRect(m_window.m_hWnd, &placed);
  const RECT monitor = MonitorOf(m_window.m_hWnd);
  // RECT is four LONGs without padding, so comparing the bytes compares the four edges.
  EXPECT_EQ(0, memcmp(&monitor, &placed, sizeof(RECT)));
  RECT page{};
  m_page->GetRect(&page);
  EXPECT_EQ(monitor.right - monitor.left, page.right - page.left);
  EXPECT_EQ(0, page.top);
  // Besides the missing frame, the clip styles count: WS_CLIPCHILDREN keeps the window from
  // painting over native child windows laid on the page.
  const LONG style = ::GetWindowLongW(m_window.m_hWnd, GWL_STYLE);
  EXPECT_EQ(0, style & (WS_BORDER | WS_DLGFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_EQ(WS_CLIPSIBLINGS | WS_CLIPCHILDREN, style & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
  EXPECT_EQ(0, ::GetWindowLongW(m_window.m_hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);

  // Kept in a local, because after Leave the member can no longer tell which window should be
  // gone.
  HWND window = m_window.m_hWnd;
  m_window.Leave(m_host.m_hWnd);
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_FALSE(m_window.IsActive());
  EXPECT_EQ(nullptr, m_window.View());
  EXPECT_EQ(nullptr, m_window.Content());
  // Back at its index among its siblings, hosted and placed as before: 24 px down.
  EXPECT_EQ(1, m_tabs->IndexOfChild(m_page));
  EXPECT_EQ(m_host.m_hWnd, m_page->GetHostHwnd());
  EXPECT_EQ(m_host.m_hWnd, m_host.FindChildById(81)->GetHostHwnd());
  m_page->GetPos(&pos);
  // The placement record is restored as well as the index. With the old top of 24 the layout puts
  // the panel below its sibling again, at the host's width of 600.
  EXPECT_EQ(24, pos.item[1].value);
  m_page->GetRect(&page);
  EXPECT_EQ(24, page.top);
  EXPECT_EQ(600, page.right - page.left);
  // Leave hands the focus to the window it is given.
  EXPECT_EQ(m_host.m_hWnd, ::GetFocus());
}

// Here the window is destroyed directly, without Leave, as also happens when Windows destroys an
// owned window together with its owner. The page must be handed back during that destruction,
// since a panel still inside the window would go with it.
TEST_F(FullScreen, ItsWindowGoingGivesThePageBackInsteadOfDestroyingIt) {
  ASSERT_NE(0u, m_window.Enter(&m_view, m_page, m_host.m_hWnd));
  // A native window its owner laid over the page (as the view lays the engine's) goes back too.
  HWND engine = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 50, 50, m_window.m_hWnd,
                                  nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, engine);
  ::DestroyWindow(m_window.m_hWnd);
  // Windows destroys child windows with their parent, so this one survives only if it was moved to
  // the host before that happened.
  EXPECT_TRUE(::IsWindow(engine));
  EXPECT_EQ(m_host.m_hWnd, ::GetParent(engine));
  EXPECT_EQ(nullptr, m_window.Content());
  EXPECT_EQ(1, m_tabs->IndexOfChild(m_page));
  ASSERT_NE(nullptr, m_host.FindChildById(81));
  EXPECT_EQ(m_host.m_hWnd, m_page->GetHostHwnd());
  // Entering again works from a clean slate.
  ASSERT_NE(0u, m_window.Enter(&m_view, m_page, m_host.m_hWnd));
  // The second entry takes the page out of the host again, which shows that the forced end left no
  // state that blocks a new start.
  EXPECT_EQ(-1, m_tabs->IndexOfChild(m_page));
}

TEST_F(FullScreen, MessageFilterPassesKeysMouseAndWheelToTheView) {
  ASSERT_NE(0u, m_window.Enter(&m_view, m_page, m_host.m_hWnd));
  HWND w = m_window.m_hWnd;
  POINT origin{0, 0};
  ::ClientToScreen(w, &origin);
  // The view is given screen points while lParam carries client ones. For (30, 40) it must hear
  // the window's client origin plus 30 and 40.
  const std::string at = CFakeView::Point(POINT{origin.x + 30, origin.y + 40});
  struct Row {
    const char* what;
    MSG msg;
    int keyAnswer;
    bool wheelForOthers, fullScreen;
    BOOL consumed;
    std::string calls;
  } rows[] = {
      {"Esc, taken", Message(w, WM_KEYDOWN, VK_ESCAPE, 0), 1, false, true, TRUE, "key 27"},
      {"a key the view leaves", Message(w, WM_KEYDOWN, 'Q', 0), 0, false, true, FALSE, "key 81"},
      {"move", Message(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 40)), 1, false, true, FALSE,
       "move " + at + " 1"},
      {"wheel", Message(w, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0), 1, false, true, FALSE,
       "wheel -120"},
      {"wheel the view leaves to others", Message(w, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0), 1, true,
       true, FALSE, ""},
      {"wheel outside full screen", Message(w, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0), 1, false,
       false, FALSE, ""},
      {"key up", Message(w, WM_KEYUP, VK_ESCAPE, 0), 1, false, true, FALSE, ""},
      {"button up without a book", Message(w, WM_LBUTTONUP, 0, 0), 1, false, true, FALSE, ""},
  };
  // Only a key the view takes is consumed; moves and wheel turns return FALSE, so they still reach
  // their window. The wheel delta is the signed high word of wParam: -120 has to arrive as -120,
  // not as 65416. The 1 at the end of the move is MK_LBUTTON.
  for (Row& row : rows) {
    m_view.calls.clear();
    m_view.keyAnswer = row.keyAnswer;
    m_view.wheelForOthers = row.wheelForOthers;
    m_view.fullScreen = row.fullScreen;
    EXPECT_EQ(row.consumed, m_window.PreTranslateMessage(&row.msg)) << row.what;
    EXPECT_EQ(row.calls, m_view.Calls()) << row.what;
  }

  // Keys wait while the left button is held.
  m_view.calls.clear();
  MSG down = Message(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40));
  MSG key = Message(w, WM_KEYDOWN, VK_NEXT, 0);
  MSG up = Message(w, WM_LBUTTONUP, 0, MAKELPARAM(30, 40));
  EXPECT_FALSE(m_window.PreTranslateMessage(&down));
  EXPECT_TRUE(m_window.LeftButtonDown());
  // The held key is neither consumed nor shown to the view: FALSE here, and no entry for it in the
  // calls checked below.
  EXPECT_FALSE(m_window.PreTranslateMessage(&key));
  // A non-null book is what lets the release through to EndDrag; the row without a book above
  // expects no call.
  m_view.book = reinterpret_cast<BookBiz*>(&m_view);  // never called through: only tested
  EXPECT_FALSE(m_window.PreTranslateMessage(&up));
  // The same key message now gets through, so the release has cleared the held-button state.
  EXPECT_TRUE(m_window.PreTranslateMessage(&key));
  // Key 34 is VK_NEXT and appears once, though the key was offered twice.
  EXPECT_EQ("down " + at + "; enddrag; key 34", m_view.Calls());

  // A disabled window (a modal dialog over it) passes nothing on.
  m_view.calls.clear();
  ::EnableWindow(w, FALSE);
  // The view took this very key a moment ago, so the refusal comes from the disabled window alone.
  EXPECT_FALSE(m_window.PreTranslateMessage(&key));
  ::EnableWindow(w, TRUE);
  EXPECT_EQ("", m_view.Calls());
}

// TimerStep is given the cursor and the time, so the two seconds pass in made-up ticks and the
// limits can be tested to the millisecond.
TEST_F(FullScreen, TimerCallsTheBarUpByMovesInItsZoneAndSendsItAwayAfterTwoSeconds) {
  ASSERT_NE(0u, m_window.Enter(&m_view, m_page, m_host.m_hWnd));
  ::ShowWindow(m_window.m_hWnd, SW_SHOWNA);
  const DWORD t0 = 100000;
  struct Step {
    const char* what;
    POINT cursor;
    DWORD at;
    bool inZone, overBar;
    std::string calls;
    int barState;
  } steps[] = {
      {"a move of 14 px is no move", {14, 14}, t0, true, false, "", BookToolbarFade::kHidden},
      {"15 px in the zone", {29, 14}, t0 + 300, true, false, "showbar", BookToolbarFade::kShown},
      {"shown: the first idle tick", {29, 14}, t0 + 600, false, false, "", BookToolbarFade::kShown},
      {"over the bar the wait starts again", {29, 14}, t0 + 2700, false, true, "",
       BookToolbarFade::kShown},
      {"off it", {29, 14}, t0 + 3000, false, false, "", BookToolbarFade::kShown},
      {"2000 ms: not yet", {29, 14}, t0 + 5000, false, false, "", BookToolbarFade::kShown},
      {"2001 ms: hidden", {29, 14}, t0 + 5001, false, false, "hidebar animated",
       BookToolbarFade::kFadingOut},
      {"moves outside the zone", {300, 300}, t0 + 5300, false, false, "",
       BookToolbarFade::kFadingOut},
      {"back in the zone", {300, 10}, t0 + 5600, true, false, "showbar", BookToolbarFade::kShown},
  };
  // Sets the starting point for measuring moves. The row names count from the cursor of the step
  // before: 0 to 14 is too little, 14 to 29 makes the 15 px that count as a move.
  m_window.TimerStep(POINT{0, 0}, t0 - 300);
  // The idle wait begins at t0 + 600. At t0 + 2700 it would be over, but the cursor is on the bar,
  // so it starts afresh at t0 + 3000. At t0 + 5000 exactly 2000 ms have passed and the bar stays;
  // one millisecond later it goes. Clearing the calls before each step makes an empty string mean
  // that this step called nothing.
  for (const Step& step : steps) {
    m_view.calls.clear();
    m_view.inZone = step.inZone;
    m_view.overBar = step.overBar;
    m_window.TimerStep(step.cursor, step.at);
    EXPECT_EQ(step.calls, m_view.Calls()) << step.what;
    EXPECT_EQ(step.barState, m_view.barState) << step.what;
  }
  // A hidden (or disabled) window calls no bar up.
  ::EnableWindow(m_window.m_hWnd, FALSE);
  m_view.calls.clear();
  // The last step left the bar shown, which would itself keep it from being called up. With the
  // bar hidden, the cursor 300 px further on and inZone still true, the disabled window is the one
  // reason left for silence.
  m_view.barState = BookToolbarFade::kHidden;
  m_window.TimerStep(POINT{600, 10}, t0 + 6000);
  EXPECT_EQ("", m_view.Calls());
  ::EnableWindow(m_window.m_hWnd, TRUE);
}

TEST_F(FullScreen, BarIsCentredInItsStripFadesInAndItsButtonsReachTheOwner) {
  // A bar of the test's own under the host, so its fade and buttons are tried without entering
  // full screen.
  BookToolbarUI bar;
  ASSERT_NE(nullptr, bar.CreateUnder(m_host.m_hWnd));
  // In screen coordinates, 800 wide and 108 high. The bar has 496 px to spare across and 64 down,
  // half on each side, which puts its corner at (348, 532).
  const RECT strip{100, 500, 900, 608};
  bar.FadeInAt(&m_view, strip);
  EXPECT_EQ(&m_view, bar.Owner());
  RECT placed{};
  ::GetWindowRect(bar.m_hWnd, &placed);
  EXPECT_EQ(100 + (800 - 304) / 2, placed.left);
  EXPECT_EQ(608 - 44 - (108 - 44) / 2, placed.top);
  EXPECT_EQ(BookToolbarFade::kFadingIn, bar.State());
  EXPECT_EQ(0, bar.Level());
  // At level 0 the bar would be fully transparent, so it is not shown until a frame applies a
  // level above it.
  EXPECT_FALSE(::IsWindowVisible(bar.m_hWnd));
  // No messages are pumped here, so the frames come from the loop alone. Levels 0 to 15 take 16
  // frames, but the last one answers 0 and ends the loop uncounted, hence 15. The limit of 50
  // stops a fade that never ends.
  int frames = 0;
  while (bar.OnFrame() != 0 && frames < 50) ++frames;
  EXPECT_EQ(15, frames);
  EXPECT_EQ(BookToolbarFade::kShown, bar.State());
  EXPECT_TRUE(::IsWindowVisible(bar.m_hWnd));
  // Level 15 of 15 gives 15 * 255 / 15 = 255, fully opaque.
  EXPECT_EQ(255, bar.GetAlpha());

  struct Row {
    int id;
    const char* call;
  } rows[] = {{1056, "prev"}, {1057, "next"}, {1058, "zoomin"}, {1059, "zoomout"},
              {1060, "leave"}};
  for (const Row& row : rows) {
    m_view.calls.clear();
    Click(bar.m_hWnd, CentreOf(bar.FindChildById(row.id)));
    Pump(20);  // leaving comes posted: the full-screen window goes with the bar
    EXPECT_EQ(row.call, m_view.Calls()) << row.id;
  }

  // Hidden at once: at rest with level -1, and the buttons no longer reach the view.
  bar.Hide(false);
  EXPECT_EQ(BookToolbarFade::kHidden, bar.State());
  // Hiding at once also drops the owner, so a bar that outlives its view holds no pointer to it.
  EXPECT_EQ(nullptr, bar.Owner());
  EXPECT_FALSE(::IsWindowVisible(bar.m_hWnd));
  // The window still exists while hidden and can get messages. The click below goes to (24, 22),
  // the middle of button 1056, which called prev before.
  m_view.calls.clear();
  ::SendMessageW(bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(24, 22));
  ::SendMessageW(bar.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(24, 22));
  EXPECT_EQ("", m_view.Calls());
}

TEST_F(FullScreen, TypedPageIsGoneToOnEnterOrHalfASecondAfterTheLastChange) {
  BookToolbarUI bar;
  ASSERT_NE(nullptr, bar.CreateUnder(m_host.m_hWnd));
  // The strip is wider than the bar's 304 px. The fade-in also gives the bar its owner, without
  // which a typed page would reach nobody.
  bar.FadeInAt(&m_view, RECT{0, 0, 400, 108});
  auto* edit = dynamic_cast<CBkEdit*>(bar.FindChildById(1061));
  ASSERT_NE(nullptr, edit);
  struct Row {
    const wchar_t* typed;
    std::string call;
    const wchar_t* shown;
  } rows[] = {
      {L"12", "goto 12", L"12"},
      {L"999", "goto 999", L"300"},  // beyond the last page: the edit shows the page reached
      {L"", "goto 0", L"1"},
      {L"abc", "goto 0", L"1"},
  };
  // Empty text and letters both count as page 0, which the view turns into 1. The edit then shows
  // the answer, not what was typed.
  for (const Row& row : rows) {
    m_view.calls.clear();
    ::SetWindowTextW(edit->m_hWnd, row.typed);
    bar.GoToTypedPage();
    EXPECT_EQ(row.call, m_view.Calls()) << row.call;
    EXPECT_EQ(std::wstring(row.shown), edit->GetEditText()) << row.call;
    DWORD start = 0, end = 0;
    ::SendMessageW(edit->m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    // The selection has to end behind the last digit, so that digits typed next are added to the
    // number shown.
    EXPECT_EQ(wcslen(row.shown), end) << row.call;
  }
  // Typing re-arms the 500-ms timer; the page is gone to once, after the last change.
  m_view.calls.clear();
  ::SendMessageW(edit->m_hWnd, WM_CHAR, '4', 0);
  Pump(200);
  ::SendMessageW(edit->m_hWnd, WM_CHAR, '2', 0);
  // By now 500 ms have passed since the 4 but just 300 since the 2. A timer that was not started
  // again would have fired by this point.
  Pump(300);
  EXPECT_EQ("", m_view.Calls());
  Pump(400);
  // The edit still held the 1 from the last row, so 4 and 2 make 142. A single entry shows that
  // the unfinished 14 was never gone to.
  EXPECT_EQ("goto 142", m_view.Calls());
  // Enter goes at once.
  m_view.calls.clear();
  ::SetWindowTextW(edit->m_hWnd, L"7");
  ::SendMessageW(edit->m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
  // Checked without pumping: the key was sent, so the jump must happen inside its handler and not
  // wait for the timer.
  EXPECT_EQ("goto 7", m_view.Calls());
}
