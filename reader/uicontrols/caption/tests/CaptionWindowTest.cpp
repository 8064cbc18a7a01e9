// The caption controls in a real host window driven with real input: hover, press, click,
// check and keys reach the owner, and the captured window shows each state in its flat colour.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "CaptionTestSupport.h"
#include "Doubles.h"
#include "TestHost.h"
#include "bk/BkStyle.h"

namespace {

// The test host with the input routing of the toolkit's host window.
class CInputHost : public bktest::CTestHost {
 public:
  // These entries come before the chain, so input goes to the root control and the messages not
  // listed go on to CTestHost.
  WL_BEGIN_MSG_MAP(CInputHost)
    WL_MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
    WL_MESSAGE_HANDLER(WM_MOUSELEAVE, OnMouseLeave)
    WL_MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
    WL_MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
    WL_MESSAGE_HANDLER(WM_RBUTTONUP, OnRButtonUp)
    WL_MESSAGE_HANDLER(WM_KEYDOWN, OnKey)
    WL_MESSAGE_HANDLER(WM_KEYUP, OnKey)
    WL_CHAIN_MSG_MAP(bktest::CTestHost)
  WL_END_MSG_MAP()

  CBkWnd* root = nullptr;

 private:
  // The cast to short keeps the sign: under capture a point left of the client area arrives as
  // 0xFFFB, which must become -5 and not 65531.
  static int X(LPARAM l) { return static_cast<short>(LOWORD(l)); }
  static int Y(LPARAM l) { return static_cast<short>(HIWORD(l)); }
  LRESULT OnMouseMove(UINT, WPARAM w, LPARAM l, BOOL&) {
    // Windows sends WM_MOUSELEAVE once per request, so tracking is asked for on the first move and
    // again after each leave. If the request fails, the flag stays false and the next move tries
    // again.
    if (!m_tracking) {
      TRACKMOUSEEVENT t{sizeof(t), TME_LEAVE, m_hWnd, 0};
      m_tracking = ::TrackMouseEvent(&t) != FALSE;
    }
    if (root) root->OnMouseMove(static_cast<UINT>(w), X(l), Y(l));
    return 0;
  }
  LRESULT OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&) {
    m_tracking = false;
    if (root) root->OnMouseLeave();
    return 0;
  }
  // The capture brings the button-up to this window even when the pointer has left it; OnLButtonUp
  // lets go only after the root has handled the release.
  LRESULT OnLButtonDown(UINT, WPARAM w, LPARAM l, BOOL&) {
    ::SetCapture(m_hWnd);
    if (root) root->OnLButtonDown(static_cast<UINT>(w), X(l), Y(l));
    return 0;
  }
  LRESULT OnLButtonUp(UINT, WPARAM w, LPARAM l, BOOL&) {
    if (root) root->OnLButtonUp(static_cast<UINT>(w), X(l), Y(l), 1);
    ::ReleaseCapture();
    return 0;
  }
  LRESULT OnRButtonUp(UINT, WPARAM w, LPARAM l, BOOL&) {
    if (root) root->OnRButtonUp(static_cast<UINT>(w), X(l), Y(l), 1);
    return 0;
  }
  LRESULT OnKey(UINT msg, WPARAM w, LPARAM l, BOOL&) {
    if (!root) return 0;
    // The low word of lParam is the repeat count, the high word holds the scan code and the flag
    // bits.
    UINT repeat = LOWORD(l), flags = HIWORD(l);
    if (msg == WM_KEYDOWN)
      root->OnKeyDown(static_cast<UINT>(w), repeat, flags);
    else
      root->OnKeyUp(static_cast<UINT>(w), repeat, flags);
    return 0;
  }
  bool m_tracking = false;
};

class COwner : public INotify {
 public:
  int OnNotify(const BkNotifyRecord* r) override {
    // Copied, so that tests can read the record after the call has returned.
    records.push_back(*r);
    return 0;
  }
  // Searches the whole history, so a test must clear the records first when an earlier match would
  // also count.
  bool Heard(UINT code, intptr_t data) const {
    for (const BkNotifyRecord& r : records)
      if (r.code == code && r.data == data) return true;
    return false;
  }
  std::vector<BkNotifyRecord> records;
};

const COLORREF kNormal = RGB(220, 220, 220), kHover = RGB(255, 220, 0), kPressed = RGB(200, 0, 120);

COLORREF CStripColor(int picture) { return captest::CStripSkin::kColors[picture]; }

// RecordOpen, installed as the link opener in SetUp, collects addresses here, so a clicked link
// starts no browser.
std::vector<std::wstring> g_opened;
void RecordOpen(const wchar_t* href) { g_opened.push_back(href); }

// Pumps messages and asks the condition about every 5 ms until it holds or the time is up. The
// last pump and check after the deadline keep a slow final pass from counting as a failure, and
// make the condition run at least once even for 0 ms.
bool PumpUntil(const std::function<bool()>& done, int ms = 3000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    bktest::CTestHost::Pump();
    if (done()) return true;
    ::Sleep(5);
  }
  bktest::CTestHost::Pump();
  return done();
}

// Carries no position: the event happens wherever the cursor is, so MoveTo comes first. SendInput
// returns before the window has handled it, so callers must pump afterwards.
void Mouse(DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  ::SendInput(1, &in, sizeof(in));
}

// Down and up go in one call, so no other input can come between them.
void Key(WORD vk) {
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ::SendInput(2, in, sizeof(INPUT));
}

class CaptionWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    captest::RegisterCaptionCreators();
    // In place before the layout is loaded, whose class attributes name the styles, which in turn
    // name these skins.
    GetSkinPool().Insert("btn", new bktest::CTestSkin(kNormal, kHover, kPressed));
    GetSkinPool().Insert("glyphs", strip = new captest::CStripSkin);
    BkStylePool::Instance().GetOrAdd("btnstyle").skin = "btn";
    BkStylePool::Instance().GetOrAdd("btnstyle").textmode = 0x25;
    BkStylePool::Instance().GetOrAdd("glyphstyle").skin = "glyphs";
    BkStylePool::Instance().GetOrAdd("glyphstyle").xMargin = 2;
    oldOpener = CBkLink::SetOpener(RecordOpen);
    g_opened.clear();
    ::SetCursorPos(kLeft - 100, kTop + 400);  // wherever the last test left it: not over us
    // Only the keyboard needs an active window; Wine takes seconds to hide an active one, so
    // the mouse tests leave it inactive.
    ASSERT_TRUE(host.CreateHidden(300, 200));
    ::SetWindowPos(host.m_hWnd, HWND_TOPMOST, kLeft, kTop, 0, 0,
                   SWP_NOSIZE | SWP_SHOWWINDOW | (Keyboard() ? 0 : SWP_NOACTIVATE));
    // Injected keys go to the focus window of the foreground thread, so the key tests need both
    // calls.
    if (Keyboard()) {
      ::SetForegroundWindow(host.m_hWnd);
      ::SetFocus(host.m_hWnd);
    }
    tip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0,
                            host.m_hWnd, nullptr, nullptr, nullptr);
    // The radios' positions count from their radiobox: radio 32 at 0,25 inside the box at 10,80
    // starts at client point (10, 105).
    root = captest::LoadLayout(
        "<div>"
        "<button id=\"1\" class=\"btnstyle\" accept=\"1\" pos=\"10,10,110,40\">Push</button>"
        "<check id=\"2\" class=\"glyphstyle\" pos=\"10,50,150,70\">Check</check>"
        "<radiobox id=\"3\" pos=\"10,80,200,130\">"
        "<radio id=\"31\" class=\"glyphstyle\" pos=\"0,0,90,20\">A</radio>"
        "<radio id=\"32\" class=\"glyphstyle\" pos=\"0,25,90,45\">B</radio>"
        "</radiobox>"
        "<link id=\"4\" pos=\"160,10,260,30\" href=\"http://example.invalid/\">Link</link>"
        "<text id=\"5\" pos=\"160,50\" tooltip=\"tip\" tooltip_when_over=\"1\">Some text</text>"
        "</div>",
        host.m_hWnd);
    ASSERT_NE(nullptr, root);
    root->AttachHost(host.m_hWnd, &tip);
    // The same 300 by 200 the host was created with, so layout positions are client points.
    WINDOWPOS wp{nullptr, nullptr, 0, 0, 300, 200, 0};
    root->Move(&wp);
    // SetRoot serves CTestHost, the root member serves the input handlers above; both are set here
    // and both cleared in TearDown.
    host.SetRoot(root);
    host.root = root;
    // Radios 31 and 32 are left out, because their selection is reported by box 3 as the sender.
    for (int id : {1, 2, 3, 4, 5}) root->FindChild(id)->SetNotify(&owner);
    BYTE keys[256] = {};
    ::SetKeyboardState(keys);  // no modifier left down by anyone
    bktest::CTestHost::Pump();
  }
  // Asked from SetUp, when the object is fully built, so the override of a derived fixture takes
  // effect.
  virtual bool Keyboard() const { return false; }
  // Also runs after a failed ASSERT in SetUp, so root and tip may still be null. The host forgets
  // the tree before it is given back, so a late message finds no root, and the skins go after the
  // controls that draw with them.
  void TearDown() override {
    host.SetRoot(nullptr);
    host.root = nullptr;
    captest::GiveBack(root);
    if (tip) ::DestroyWindow(tip);
    CBkLink::SetOpener(oldOpener);
    ClearSkinPool();
  }
  // Moves the real cursor to a client point and waits until the host saw it there.
  void MoveTo(int x, int y) {
    ::SetCursorPos(kLeft + x, kTop + y);
    PumpUntil([&] {
      POINT p;
      ::GetCursorPos(&p);
      return p.x == kLeft + x && p.y == kTop + y;
    });
    // The cursor may reach its place before the move message has been handled; this pump delivers
    // it.
    bktest::CTestHost::Pump();
  }
  void Click(int x, int y, int waitMs = 1500) {
    MoveTo(x, y);
    // Taken after the move, so only what the click itself reports ends the wait. Running out of
    // time is no failure here: the caller checks the records, and a click that reports nothing
    // costs the full waitMs.
    size_t before = owner.records.size();
    Mouse(MOUSEEVENTF_LEFTDOWN);
    Mouse(MOUSEEVENTF_LEFTUP);
    PumpUntil([&] { return owner.records.size() > before; }, waitMs);
  }
  COLORREF Pixel(int x, int y) {
    int w = 0, h = 0;
    std::vector<DWORD> shot = host.Print(&w, &h);
    // CLR_INVALID equals no RGB value, so a comparison with a point outside the picture fails.
    if (x < 0 || y < 0 || x >= w || y >= h) return CLR_INVALID;
    DWORD p = shot[static_cast<size_t>(y * w + x)];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  bool WaitPixel(int x, int y, COLORREF want) {
    return PumpUntil([&] { return Pixel(x, y) == want; });
  }

  // Screen position of the host. Adding it to a client point gives the cursor position, (20, 20)
  // becoming (1200, 60), which holds only while the host has no border or title bar.
  static const int kLeft = 1180, kTop = 40;
  CInputHost host;
  HWND tip = nullptr;
  CBkWnd* root = nullptr;
  COwner owner;
  captest::CStripSkin* strip = nullptr;
  CBkLink::Opener oldOpener = nullptr;
};

TEST_F(CaptionWindowTest, ButtonHoverPressAndClick) {
  // Two pixels inside the button's corner, where the skin's colour shows and not the caption.
  EXPECT_EQ(kNormal, Pixel(12, 12));
  MoveTo(20, 20);
  EXPECT_TRUE(WaitPixel(12, 12, kHover));
  Mouse(MOUSEEVENTF_LEFTDOWN);
  EXPECT_TRUE(WaitPixel(12, 12, kPressed));
  // A press alone reports nothing; the click is told on release.
  EXPECT_TRUE(owner.records.empty());
  Mouse(MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(PumpUntil([&] { return !owner.records.empty(); }));
  const BkNotifyRecord& r = owner.records.back();
  EXPECT_EQ(WM_LBUTTONUP, r.code);
  // The point is in client coordinates of the host: relative to the button, which starts at 10,10,
  // it would be 10.
  EXPECT_EQ(20, r.x);
  EXPECT_EQ(20, r.y);
  EXPECT_EQ(static_cast<IBkWnd*>(root->FindChildById(1)), r.sender);
  EXPECT_TRUE(WaitPixel(12, 12, kHover));  // drawn unpressed after the click
  MoveTo(280, 190);                        // away: the hover ends
  EXPECT_TRUE(WaitPixel(12, 12, kNormal));
}

class CaptionKeysTest : public CaptionWindowTest {
 protected:
  bool Keyboard() const override { return true; }
};

TEST_F(CaptionKeysTest, SpaceTogglesTheCheckBoxAndEnterClicksTheAcceptButton) {
  RECT sq = static_cast<CBkGlyphCaption*>(root->FindChildById(2))->GlyphSquare();
  int gx = (sq.left + sq.right) / 2, gy = (sq.top + sq.bottom) / 2;
  EXPECT_EQ(CStripColor(0), Pixel(gx, gy));
  Click(gx, gy);
  // Turning checked reports 0x10000, turning unchecked 0x1.
  EXPECT_TRUE(owner.Heard(BKN_CHECK_CHANGED, 0x10000));
  EXPECT_TRUE(WaitPixel(gx, gy, CStripColor(3)));  // hovered and checked
  // Relies on the click above, which gave the check box the keys.
  Key(VK_SPACE);
  EXPECT_TRUE(PumpUntil([&] { return owner.Heard(BKN_CHECK_CHANGED, 0x1); }));
  EXPECT_TRUE(WaitPixel(gx, gy, CStripColor(1)));  // hovered, unchecked
  Key('A');
  EXPECT_TRUE(PumpUntil([&] { return owner.Heard(BKN_KEYDOWN, 0); }));
  MoveTo(280, 190);
  EXPECT_TRUE(WaitPixel(gx, gy, CStripColor(0)));
  // Enter on the accept button clicks it without the mouse, once it took the keys.
  Click(20, 20);
  // The mouse click has just reported WM_LBUTTONUP with data 0 as well, which Heard would take for
  // the answer to Enter.
  owner.records.clear();
  Key(VK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return owner.Heard(WM_LBUTTONUP, 0); }));
  // A click made by the key reports x as 0, where the mouse click would have given 20.
  EXPECT_EQ(0, owner.records[0].x);
  EXPECT_EQ(static_cast<IBkWnd*>(root->FindChildById(1)), owner.records[0].sender);
}

TEST_F(CaptionWindowTest, CheckBoxClicksToggleIt) {
  RECT sq = static_cast<CBkGlyphCaption*>(root->FindChildById(2))->GlyphSquare();
  int gx = (sq.left + sq.right) / 2, gy = (sq.top + sq.bottom) / 2;
  Click(gx, gy);
  // The input map has no entry for WM_LBUTTONDBLCLK, so this quick second press counts only if it
  // arrives as a plain WM_LBUTTONDOWN.
  Click(gx, gy);
  EXPECT_TRUE(owner.Heard(BKN_CHECK_CHANGED, 0x10000));
  EXPECT_TRUE(owner.Heard(BKN_CHECK_CHANGED, 0x1));
  EXPECT_TRUE(WaitPixel(gx, gy, CStripColor(1)));  // hovered, unchecked, not pressed
  auto* check = root->FindChildById(2);
  // The pointer still rests on the box, so this also shows that the disabled picture wins over the
  // hovered one.
  check->SetDisable(TRUE);
  EXPECT_TRUE(WaitPixel(gx, gy, CStripColor(4)));
}

TEST_F(CaptionWindowTest, RadioBoxSelectsTheClickedRadio) {
  auto* box = dynamic_cast<CBkRadioBox*>(root->FindChildById(3));
  ASSERT_NE(nullptr, box);
  // Indexes start at 0, so a is radio 31 and b is radio 32; GetCheck answers with the same
  // indexes.
  RECT a = box->RadioAt(0)->GlyphSquare(), b = box->RadioAt(1)->GlyphSquare();
  Click((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  // The data is the id of the chosen radio, while the sender is the box.
  ASSERT_TRUE(owner.Heard(WM_LBUTTONUP, 32));
  EXPECT_EQ(static_cast<IBkWnd*>(box), owner.records.back().sender);
  EXPECT_EQ(1, box->Radiobox()->GetCheck());
  EXPECT_TRUE(WaitPixel(b.left + 1, b.top + 1, CStripColor(3)));
  EXPECT_EQ(CStripColor(0), Pixel(a.left + 1, a.top + 1));
  size_t heard = owner.records.size();
  // With no report expected the whole wait is spent, hence 300 ms in place of the usual 1500.
  Click((b.left + b.right) / 2, (b.top + b.bottom) / 2, 300);  // already checked: nothing
  EXPECT_EQ(heard, owner.records.size());
  Click((a.left + a.right) / 2, (a.top + a.bottom) / 2);
  EXPECT_TRUE(owner.Heard(WM_LBUTTONUP, 31));
  EXPECT_EQ(0, box->Radiobox()->GetCheck());
  EXPECT_TRUE(WaitPixel(a.left + 1, a.top + 1, CStripColor(3)));  // hovered and checked
  EXPECT_EQ(CStripColor(0), Pixel(b.left + 1, b.top + 1));
}

TEST_F(CaptionWindowTest, LinkOpensThroughTheSeamAndReports) {
  Click(180, 20);
  EXPECT_EQ((std::vector<std::wstring>{L"http://example.invalid/"}), g_opened);
  EXPECT_TRUE(owner.Heard(WM_LBUTTONUP, 0));
  // A right click on a caption reports 517 with the point.
  MoveTo(170, 55);
  // The point (170, 55) lies on text 5, which starts at 160,50.
  Mouse(MOUSEEVENTF_RIGHTDOWN);
  Mouse(MOUSEEVENTF_RIGHTUP);
  EXPECT_TRUE(PumpUntil([&] { return owner.Heard(WM_RBUTTONUP, 0); }));
}

TEST_F(CaptionWindowTest, ToolTipTextAddsUpdatesAndRemovesTools) {
  // Counts the tools of the whole tooltip window, so a change shows whether a call added or
  // removed one.
  auto count = [&] { return static_cast<int>(::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0)); };
  auto* text = dynamic_cast<CBkText*>(root->FindChildById(5));
  ASSERT_NE(nullptr, text);
  // Caption-sized, so the caption fits: with tooltip_when_over no tool was added.
  EXPECT_EQ(0, count());
  CBkWnd* button = root->FindChildById(1);
  EXPECT_EQ(0, CBkWnd::SetToolTipText(button, L""));  // nothing to add for an empty text
  EXPECT_EQ(0, count());
  EXPECT_EQ(1, CBkWnd::SetToolTipText(button, L"first"));
  EXPECT_EQ(1, count());
  EXPECT_EQ(1, CBkWnd::SetToolTipText(button, L"second"));
  EXPECT_EQ(1, count());
  wchar_t got[64] = {};
  TOOLINFOW info{};
  info.cbSize = 48;
  info.hwnd = host.m_hWnd;
  // A tool is found by the host window together with the control's address as its id.
  info.uId = reinterpret_cast<UINT_PTR>(button);
  info.lpszText = got;
  ::SendMessageW(tip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&info));
  EXPECT_STREQ(L"second", got);
  EXPECT_EQ(1, CBkWnd::SetToolTipText(button, L""));  // empty text removes the tool
  EXPECT_EQ(0, count());
  // The text narrowed below its caption: the limited tip now shows.
  BkPosRecord pos{};
  // Only 10 pixels wide, too narrow for the caption.
  ParsePosText("160,50,170,70", &pos);
  text->SetPos(&pos, TRUE);
  EXPECT_EQ(1, CBkWnd::SetToolTipText(text, L"overflowing"));
  EXPECT_EQ(1, count());
  // Now 139 pixels wide, so the caption fits. The next call removes the tool, still answers 1 and
  // keeps the new text, which the last check relies on.
  ParsePosText("160,50,299,70", &pos);
  text->SetPos(&pos, TRUE);
  EXPECT_EQ(1, CBkWnd::SetToolTipText(text, L"fits again"));  // tool removed
  EXPECT_EQ(0, count());
  // A tool-tip window that is gone: 0, and the text stays.
  ::DestroyWindow(tip);
  EXPECT_EQ(0, CBkWnd::SetToolTipText(text, L"lost"));
  EXPECT_EQ(L"fits again", text->GetToolTipText());
  // Already destroyed, so TearDown must skip it.
  tip = nullptr;
}

}  // namespace
