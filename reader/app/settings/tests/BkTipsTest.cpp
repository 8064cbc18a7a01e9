// Balloon tips: their geometry for every arrow place, the window shown at a point of its owner,
// every way it goes away with the owner's procedure given back, and its painting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "app/BkTips.h"
#include "app/PointFont.h"
#include "winlayer/WindowObject.h"

using namespace settingstest;

namespace {

// POINT is a bare Win32 struct without a comparison of its own; the arrow vertex check below needs
// this one.
bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

// Pure arithmetic, no window is made. Position 3 puts the balloon above the point, 2 below, 1 to
// the right and 0 to the left. An arrow adds 8 pixels on its side: a 40-high box at position 3
// becomes 48 high and starts at 300 - 48 = 252, so its lower edge meets the point. Align 1 moves
// the box back by its own size, 500 - 100 = 400, and mirrors the arrow, 100 - 21 = 79.
TEST(BkTipGeometry, EveryArrowPositionAndAlignment) {
  const SIZE box = {100, 40};
  const POINT at = {500, 300};
  struct Row {
    int position, align;
    bool arrow;
    SIZE window;
    POINT position_;
    POINT text;
    RECT body;
    POINT arrowPoints[3];
  } rows[] = {
      {3, 0, true, {100, 48}, {500, 252}, {0, 0}, {0, 0, 100, 40}, {{16, 39}, {26, 39}, {21, 47}}},
      {3, 1, true, {100, 48}, {400, 252}, {0, 0}, {0, 0, 100, 40}, {{74, 39}, {84, 39}, {79, 47}}},
      {2, 0, true, {100, 48}, {500, 300}, {0, 7}, {0, 7, 100, 48}, {{21, 0}, {16, 8}, {26, 8}}},
      {2, 1, true, {100, 48}, {400, 300}, {0, 7}, {0, 7, 100, 48}, {{79, 0}, {74, 8}, {84, 8}}},
      {1, 0, true, {108, 40}, {500, 300}, {8, 0}, {7, 0, 108, 40}, {{0, 21}, {8, 16}, {8, 26}}},
      {1, 1, true, {108, 40}, {500, 260}, {8, 0}, {7, 0, 108, 40}, {{0, 19}, {8, 14}, {8, 24}}},
      {0, 0, true, {108, 40}, {392, 300}, {0, 0}, {0, 0, 101, 40}, {{100, 16}, {100, 26}, {108, 21}}},
      {0, 1, true, {108, 40}, {392, 260}, {0, 0}, {0, 0, 101, 40}, {{100, 14}, {100, 24}, {108, 19}}},
      {3, 0, false, {100, 40}, {500, 260}, {0, 0}, {0, 0, 100, 40}, {{0, 0}, {0, 0}, {0, 0}}},
      {0, 0, false, {100, 40}, {400, 300}, {0, 0}, {0, 0, 101, 40}, {{0, 0}, {0, 0}, {0, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "position " << row.position << " align " << row.align
                                      << " arrow " << row.arrow);
    const BkTipGeometry g = ComputeTipGeometry(box, row.position, row.align, row.arrow, at);
    EXPECT_EQ(g.window.cx, row.window.cx);
    EXPECT_EQ(g.window.cy, row.window.cy);
    EXPECT_EQ(g.position.x, row.position_.x);
    EXPECT_EQ(g.position.y, row.position_.y);
    EXPECT_EQ(g.textOffset.x, row.text.x);
    EXPECT_EQ(g.textOffset.y, row.text.y);
    EXPECT_TRUE(EqualRect(&g.body, &row.body))
        << g.body.left << "," << g.body.top << "," << g.body.right << "," << g.body.bottom;
    EXPECT_EQ(g.hasArrow, row.arrow);
    // Vertices are compared index by index, so their order is pinned too: the tip comes last for
    // positions 3 and 0 and first for 2 and 1. The arrow's base lies one pixel inside the body (39
    // against a bottom of 40), which lets the two shapes join without a gap.
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(g.arrow[i] == row.arrowPoints[i]) << i << ": " << g.arrow[i].x << "," << g.arrow[i].y;
    }
  }
}

// The rows follow tenths * dpi / 720, a point being 1/72 inch: 90 * 96 / 720 = 12 and 105 * 96 /
// 720 = 14.
TEST(PointFont, TenthsOfAPointBecomeACharacterHeight) {
  struct Row {
    int tenths, dpi, pixels;
  } rows[] = {{90, 96, 12}, {105, 96, 14}, {90, 120, 15}, {120, 144, 24}, {0, 96, 0}};
  for (const Row& row : rows) EXPECT_EQ(PointFontPixelHeight(row.tenths, row.dpi), row.pixels);

  LOGFONTW font = {};
  // On the way in the height is in tenths of a point; in the font that comes out it is a negative
  // pixel count, -12 at 96 dpi. GDI takes a negative height as the character height without the
  // internal leading.
  font.lfHeight = 90;
  font.lfCharSet = DEFAULT_CHARSET;
  wcscpy(font.lfFaceName, L"宋体");
  kit::CFont made(CreatePointFont(font));
  ASSERT_TRUE(made);
  LOGFONTW back = {};
  // GetObject returns the logical font as it was requested, so the face name matches even where
  // the system lacks the face and draws with another.
  ASSERT_NE(GetObjectW(made.Get(), sizeof(back), &back), 0);
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(back.lfHeight, -PointFontPixelHeight(90, dpi));
  EXPECT_STREQ(back.lfFaceName, L"宋体");
}

// A popup owner of the test's own that counts the messages its own procedure sees.
class COwner : public wl::CWindowObject {
 public:
  WL_BEGIN_MSG_MAP(COwner)
  WL_MESSAGE_HANDLER(WM_APP + 7, OnProbe)
  WL_END_MSG_MAP()
  COwner() { Create(nullptr, nullptr, L"owner", WS_POPUP); }
  // Deleting the object destroys its window if that still exists; the test of an owner that dies
  // under a shown tip relies on this.
  ~COwner() override {
    if (m_hWnd) DestroyWindow(m_hWnd);
  }
  // The reply is the running count, so a first answer of 1 shows that the message arrived, and
  // arrived once.
  LRESULT OnProbe(UINT, WPARAM, LPARAM, BOOL&) { return ++probes; }
  // Gives the outermost procedure at this moment, which is the tip's while the owner is
  // subclassed.
  WNDPROC Proc() const { return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC)); }
  int probes = 0;
};

// Members are destroyed in reverse order, so the tip goes while the owner's window still exists,
// even when a test ends with the tip shown.
class BkTips : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed place on the screen lets the tests state screen coordinates as plain sums.
    SetWindowPos(owner.m_hWnd, nullptr, 200, 200, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    // Has to be read before the first Show, which puts the tip's procedure in its place.
    ownProc = owner.Proc();
    tip.SetText(CBkTips::kConflictText);
  }
  // A shown tip leaves two traces on its owner, the replaced procedure and the property; both must
  // be gone.
  bool OwnerRestored() {
    return owner.Proc() == ownProc && GetPropW(owner.m_hWnd, L"TipProp") == nullptr;
  }
  COwner owner;
  WNDPROC ownProc = nullptr;
  CBkTips tip;
};

TEST_F(BkTips, ShowsAPopupOfItsOwnerWithTheBalloonAboveThePoint) {
  tip.Show(owner.m_hWnd, 150, 100);
  ASSERT_TRUE(tip.IsShown());
  HWND window = tip.m_hWnd;
  EXPECT_EQ(GetWindow(window, GW_OWNER), owner.m_hWnd);
  EXPECT_TRUE(GetWindowLongPtrW(window, GWL_STYLE) & WS_POPUP);
  EXPECT_TRUE(IsWindowVisible(window));
  const BkTipGeometry& g = tip.Geometry();
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.right - rect.left, g.window.cx);
  EXPECT_EQ(rect.bottom - rect.top, g.window.cy);
  EXPECT_EQ(rect.left, 200 + 150);  // the owner's client origin is its corner: a plain popup
  EXPECT_EQ(rect.bottom, 200 + 100);
  // One line of twelve characters fits the 200-pixel width: the box is the text and margins.
  EXPECT_LE(g.body.right - g.body.left, 200 + 24);
  EXPECT_GE(g.body.bottom - g.body.top, 12 + 12);
  // GetWindowRgn copies into a region that already exists, hence the empty one. It answers ERROR
  // for a window that has no region.
  kit::CRegion region(CreateRectRgn(0, 0, 0, 0));
  EXPECT_NE(GetWindowRgn(window, region.Get()), ERROR);
  // One row up from the vertex, because a region does not contain its lower edge.
  EXPECT_TRUE(PtInRegion(region.Get(), g.arrow[2].x, g.arrow[2].y - 1));  // the arrow's tip
  EXPECT_FALSE(PtInRegion(region.Get(), 0, g.window.cy - 1));             // beside the arrow
  EXPECT_EQ(GetPropW(owner.m_hWnd, L"TipProp"), &tip);
  // The owner's own messages still reach it through the tip's procedure.
  EXPECT_EQ(SendMessageW(owner.m_hWnd, WM_APP + 7, 0, 0), 1);
}

TEST_F(BkTips, EveryWayOfGoingGivesTheOwnerItsProcedureBack) {
  struct Way {
    const char* what;
    void (*go)(CBkTips& tip, HWND owner);
  } ways[] = {
      {"a click on the tip", [](CBkTips& t, HWND) { SendMessageW(t.m_hWnd, WM_LBUTTONDOWN, 0, 0); }},
      {"a click in the owner", [](CBkTips&, HWND o) { SendMessageW(o, WM_LBUTTONDOWN, 0, 0); }},
      {"a command in the owner", [](CBkTips&, HWND o) { SendMessageW(o, WM_COMMAND, 1, 0); }},
      {"Hide", [](CBkTips& t, HWND) { t.Hide(); }},
      {"the next Show", [](CBkTips& t, HWND o) { t.Show(o, 20, 20); }},
  };
  // The same tip and owner serve the whole table, so anything one way leaves behind fails the rows
  // after it.
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    tip.Show(owner.m_hWnd, 150, 100);
    // Kept aside because the next Show gives the tip another window, while the question is what
    // became of this one.
    HWND first = tip.m_hWnd;
    ASSERT_TRUE(IsWindow(first));
    way.go(tip, owner.m_hWnd);
    // Lets a close that was only posted run before the window is looked for.
    Pump();
    EXPECT_FALSE(IsWindow(first));
    if (tip.IsShown()) {  // the next Show: a new tip, the owner subclassed once
      EXPECT_EQ(GetPropW(owner.m_hWnd, L"TipProp"), &tip);
      tip.Hide();
    }
    EXPECT_TRUE(OwnerRestored());
  }
  // No earlier message in this test raises the count, so 1 means that the repeated subclassing
  // left a single path to the owner.
  EXPECT_EQ(SendMessageW(owner.m_hWnd, WM_APP + 7, 0, 0), 1);
}

// Stands for another component that subclasses the owner after the tip did. It adds 100 to the
// probe's reply, so the number tells whether a message passed through here. The procedure to call
// next is read from a window property on each message.
LRESULT CALLBACK Later(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto previous = reinterpret_cast<WNDPROC>(GetPropW(window, L"TestLaterPrev"));
  if (msg == WM_APP + 7) return 100 + CallWindowProcW(previous, window, msg, wParam, lParam);
  return CallWindowProcW(previous, window, msg, wParam, lParam);
}

// The chain is Later, then the tip's procedure, then the owner's. Giving the owner its own
// procedure back on Hide would cut Later out, so the tip has to leave the chain as it is.
TEST_F(BkTips, AProcedurePutOverTheTipsStaysInPlace) {
  tip.Show(owner.m_hWnd, 150, 100);
  auto tipProc = reinterpret_cast<LONG_PTR>(owner.Proc());
  // Set before the procedure is swapped, since Later needs it from its first message on.
  SetPropW(owner.m_hWnd, L"TestLaterPrev", reinterpret_cast<HANDLE>(tipProc));
  SetWindowLongPtrW(owner.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Later));
  tip.Hide();
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(owner.m_hWnd, GWLP_WNDPROC)), &Later);
  // Messages still pass through the tip's procedure to the owner's own.
  EXPECT_EQ(SendMessageW(owner.m_hWnd, WM_APP + 7, 0, 0), 101);
  // A click that would have closed a shown tip still comes through the tip's procedure and must
  // pass quietly now that the tip is hidden.
  EXPECT_EQ(SendMessageW(owner.m_hWnd, WM_LBUTTONDOWN, 0, 0), 0);
  // Later is unhooked before its property goes; in the other order it would have no procedure to
  // call.
  SetWindowLongPtrW(owner.m_hWnd, GWLP_WNDPROC, tipProc);
  RemovePropW(owner.m_hWnd, L"TestLaterPrev");
}

TEST_F(BkTips, AnOwnerDestroyedUnderTheTipTakesTheTipWithIt) {
  // On the heap so that it can die before the tip; the fixture's own owner outlives it. Windows
  // destroys an owned popup together with its owner.
  auto* other = new COwner();
  tip.Show(other->m_hWnd, 10, 10);
  HWND window = tip.m_hWnd;
  delete other;
  Pump();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(tip.IsShown());
  tip.Hide();  // nothing left to do
  EXPECT_EQ(tip.Owner(), nullptr);
}

TEST_F(BkTips, AutoHideWaitsWhileTheCursorIsOverTheTip) {
  tip.SetDelay(100);
  tip.Show(owner.m_hWnd, 150, 100);
  RECT rect;
  GetWindowRect(tip.m_hWnd, &rect);
  // Moves the real cursor, so this fails in a session where the cursor cannot be set.
  ASSERT_TRUE(SetCursorPos(rect.left + 20, rect.top + 10));
  // Four times the delay: the tip survives only because the cursor rests on it.
  PumpFor(400);
  EXPECT_TRUE(tip.IsShown());
  SetCursorPos(rect.right + 200, rect.bottom + 200);
  PumpFor(300);
  EXPECT_FALSE(tip.IsShown());
  EXPECT_TRUE(OwnerRestored());

  tip.Show(owner.m_hWnd, 150, 100);  // the cursor is away: the delay hides it
  PumpFor(400);
  EXPECT_FALSE(tip.IsShown());
  // No delay: it stays.
  tip.SetDelay(-1);
  tip.Show(owner.m_hWnd, 150, 100);
  PumpFor(200);
  EXPECT_TRUE(tip.IsShown());
}

TEST_F(BkTips, PaintsTheOutlineTheFillAndTheText) {
  tip.Show(owner.m_hWnd, 150, 100);
  Shot shot = CaptureWindow(tip.m_hWnd);
  const BkTipGeometry& g = tip.Geometry();
  // The pixel positions below come from the geometry and hold only if the picture has the same
  // size.
  ASSERT_EQ(shot.width, g.window.cx);
  // Halfway down the body, clear of its corners and of the arrow.
  const int middle = (g.body.top + g.body.bottom) / 2;
  EXPECT_EQ(shot.At(0, middle), 0x909EB2u);   // the outer outline
  EXPECT_EQ(shot.At(1, middle), 0xF8F8F8u);   // the inner outline
  EXPECT_EQ(shot.At(4, middle), 0xF0F4F9u);   // the fill
  // Text pixels: at least halfway from the fill (red F0) to the text colour (red 53); the
  // Chinese face is smoothed, so most of a glyph's pixels blend its colour into the fill.
  int textPixels = 0;
  // The margin of two pixels keeps out both outlines; the outer one has red 90 and would count as
  // text. Red F0 is 240 and 53 is 83, so halfway is about 161, hence the limit A0 (160).
  for (int y = g.body.top + 2; y < g.body.bottom - 2; ++y)
    for (int x = 2; x < shot.width - 2; ++x) textPixels += (shot.At(x, y) >> 16) <= 0xA0;
  EXPECT_GT(textPixels, 20);
}

}  // namespace
