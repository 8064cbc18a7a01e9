// The aids as real windows under Xvfb: the password dialog's modal runs ended by clicks, keys
// and commands (the edit masked, the text wiped); the message tip's placement, replacement and
// frames; the bookmark tip's placement, close button and fade. Pictures from the real theme.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "TestHost.h"
#include "TestSupport.h"
#include "WindowShot.h"
#include "app/BookMarkTip.h"
#include "app/BookPasswordUI.h"
#include "app/BookTipUI.h"
#include "app/ReaderPaths.h"
#include "ctl/BkEdit.h"
#include "ctl/ControlLayer.h"
#include "glint/Theme.h"

namespace {

// The edit carries no password flag: the dialog masks it all the same.
const char kPassword[] = R"(<div width="360" height="164" crbg="FFFFFF">
  <button id="1006" pos="-30,6,-6,26" crbg="E0E0E0"/>
  <edit id="1081" pos="16,72,-16,98"/>
  <button id="1074" pos="180,-40,260,-12" crbg="D0D0F0"/>
  <button id="1075" pos="270,-40,350,-12" crbg="D0D0F0"/>
</div>)";

const char kTip[] = R"(<div width="240" height="49" crbg="FFFFFF">
  <text id="1067" pos="10,0,-10,-0"/>
</div>)";

const char kMarkTip[] = R"(<div width="200" height="36" crbg="FFFFFF">
  <text id="10206" pos="10,0,-34,-0"/>
  <button id="10207" pos="-30,6,-6,30" crbg="C08040"/>
</div>)";

// A password dialog driven from inside its modal run.
class CScriptedPassword : public BookPasswordUI {
 public:
  int OnShow(BOOL show) override {
    if (show && script) script(this);
    return 0;
  }
  HWND Edit() { return dynamic_cast<CBkEdit*>(FindChildById(kEditId))->m_hWnd; }
  std::function<void(CScriptedPassword*)> script;
};

void Pump(int ms) {
  DWORD end = ::GetTickCount() + static_cast<DWORD>(ms);
  do {
    bktest::CTestHost::Pump();
    ::Sleep(5);
  } while (static_cast<int>(end - ::GetTickCount()) > 0);
}

POINT CentreOf(CBkWnd* control) {
  RECT r{};
  control->GetRect(&r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Click(HWND window, POINT at) {
  const LPARAM where = MAKELPARAM(at.x, at.y);
  ::PostMessageW(window, WM_MOUSEMOVE, 0, where);
  ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
  ::PostMessageW(window, WM_LBUTTONUP, 0, where);
}

// Whether the installed theme holds a layout (the theme's own layouts arrive on their own).
bool InTheme(const std::wstring& program, const wchar_t* layout) {
  const std::wstring path = program + L"\\themes\\default\\" + layout;
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring WindowText(HWND window) {
  wchar_t text[256] = {};
  ::GetWindowTextW(window, text, 256);
  return text;
}

class Aids : public ::testing::Test {
 protected:
  void SetUp() override {
    m_theme.Write(L"book_password.xml", kPassword);
    m_theme.Write(L"book_tip.xml", kTip);
    m_theme.Write(L"book_mark_tip.xml", kMarkTip);
    StartControlLayer(m_theme.Path());
    ASSERT_NE(nullptr, m_owner.CreateHost(500, 400));
  }

  glinttest::TempFolder m_theme;
  bktest::CTestHost m_owner;
};

}  // namespace

TEST_F(Aids, PasswordDialogKeepsTheTextOnlyForOkAndEmptiesItsMaskedEdit) {
  struct Row {
    const char* how;
    std::function<void(CScriptedPassword*)> act;
    int answer;
  } rows[] = {
      {"OK", [](CScriptedPassword* d) { Click(d->m_hWnd, CentreOf(d->FindChildById(1074))); }, 1},
      {"Enter", [](CScriptedPassword* d) { ::PostMessageW(d->Edit(), WM_KEYDOWN, VK_RETURN, 0); }, 1},
      {"IDOK", [](CScriptedPassword* d) { ::PostMessageW(d->m_hWnd, WM_COMMAND, IDOK, 0); }, 1},
      {"Cancel", [](CScriptedPassword* d) { Click(d->m_hWnd, CentreOf(d->FindChildById(1075))); }, 2},
      {"Close", [](CScriptedPassword* d) { Click(d->m_hWnd, CentreOf(d->FindChildById(1006))); }, 2},
      {"Esc", [](CScriptedPassword* d) { ::PostMessageW(d->Edit(), WM_KEYDOWN, VK_ESCAPE, 0); }, 2},
      {"IDCANCEL", [](CScriptedPassword* d) { ::PostMessageW(d->m_hWnd, WM_COMMAND, IDCANCEL, 0); }, 2},
  };
  for (const Row& row : rows) {
    CScriptedPassword dialog;
    WPARAM mask = 0;
    HWND edit = nullptr;
    dialog.script = [&](CScriptedPassword* d) {
      edit = d->Edit();
      mask = ::SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0);
      ::SetWindowTextW(edit, L"s3cret 密码");
      row.act(d);
    };
    EXPECT_EQ(row.answer, dialog.RunModal(L"book_password.xml", m_owner.m_hWnd)) << row.how;
    EXPECT_NE(0u, mask) << row.how;
    EXPECT_EQ(row.answer == 1 ? L"s3cret 密码" : L"", dialog.GetPassword()) << row.how;
    // Wiped once read: the stored text and the edit's own text.
    dialog.Wipe();
    EXPECT_EQ(L"", dialog.GetPassword()) << row.how;
    if (::IsWindow(edit)) {
      EXPECT_EQ(L"", WindowText(edit)) << row.how;
    }
  }
  std::wstring copy = L"copy of a password";
  BookPasswordUI::WipeString(copy);
  EXPECT_TRUE(copy.empty());
}

TEST_F(Aids, PasswordDialogWithoutItsLayoutEndsAsCancelled) {
  m_theme.Write(L"book_password.xml", "<div");
  BookPasswordUI dialog;
  EXPECT_NE(1, dialog.RunModal(L"book_password.xml", m_owner.m_hWnd));
  EXPECT_EQ(L"", dialog.GetPassword());
}

TEST_F(Aids, MessageTipIsPlacedReplacedAtOnceAndGoesWithoutAParent) {
  BookTipUI tip;
  EXPECT_EQ(&tip, BookTipUI::Instance());
  // Nothing to touch before a first show.
  tip.SetText(L"无");
  tip.Hide();
  EXPECT_EQ(nullptr, tip.m_hWnd);
  EXPECT_EQ(BookTipFade::kHidden, tip.Fade().state);

  const RECT place{100, 120, 340, 169};
  tip.Show(place, m_owner.m_hWnd, L"已经是第一页");
  ASSERT_NE(nullptr, tip.m_hWnd);
  RECT placed{};
  ::GetWindowRect(tip.m_hWnd, &placed);
  EXPECT_EQ(0, memcmp(&place, &placed, sizeof(RECT)));
  EXPECT_EQ(L"已经是第一页", tip.Text());
  EXPECT_EQ(BookTipFade::kFadingIn, tip.Fade().state);
  Pump(100);  // the frame timer fades it in
  EXPECT_GT(tip.Fade().level, 0);
  EXPECT_TRUE(::IsWindowVisible(tip.m_hWnd));

  // A second message 100 ms later replaces the first at once, with the full time.
  HWND first = tip.m_hWnd;
  tip.Show(place, m_owner.m_hWnd, L"已经是最后一页");
  EXPECT_FALSE(::IsWindow(first));
  EXPECT_EQ(L"已经是最后一页", tip.Text());
  EXPECT_EQ(0, tip.Fade().level);
  EXPECT_EQ(1200, tip.Fade().remaining);
  tip.SetText(L"第二行");
  EXPECT_EQ(L"第二行", tip.Text());
  EXPECT_EQ(BookTipFade::kFadingIn, tip.Fade().state);

  // A parent that is no window: the tip before goes and nothing shows.
  HWND second = tip.m_hWnd;
  tip.Show(place, reinterpret_cast<HWND>(0x7FFF0), L"无处可显示");
  EXPECT_FALSE(::IsWindow(second));
  EXPECT_EQ(nullptr, tip.m_hWnd);

  // Hide cuts a live tip short.
  tip.Show(place, m_owner.m_hWnd, L"再来");
  HWND third = tip.m_hWnd;
  tip.Hide();
  EXPECT_FALSE(::IsWindow(third));
  EXPECT_EQ(BookTipFade::kHidden, tip.Fade().state);
}

TEST_F(Aids, MessageTipFramesRunToItsEndAndDestroyIt) {
  BookTipUI tip;
  tip.Show(RECT{50, 50, 290, 99}, m_owner.m_hWnd, L"搜索到文档末尾");
  ASSERT_NE(nullptr, tip.m_hWnd);
  HWND window = tip.m_hWnd;
  // Frames driven here without pumping: the timer's own frames wait for the next pump.
  int frames = 0, answer = 1;
  bool shownMidway = false;
  while (answer != 0 && frames < 200) {
    answer = tip.OnFrame();
    if (++frames == 40) shownMidway = ::IsWindowVisible(window) != FALSE;
  }
  EXPECT_EQ(16 + 60 + 16, frames);
  EXPECT_TRUE(shownMidway);
  EXPECT_EQ(0, tip.GetAlpha());
  EXPECT_FALSE(::IsWindowVisible(window));
  Pump(50);
  EXPECT_FALSE(::IsWindow(window));
}

TEST_F(Aids, BookmarkTipSitsOnItsPointClosesByItsButtonAndFadesAway) {
  BookMarkTip tip;
  EXPECT_EQ(&tip, BookMarkTip::Instance());
  tip.Show(L"第三章 书签", m_owner.m_hWnd, 120, 300);
  ASSERT_NE(nullptr, tip.m_hWnd);
  RECT placed{};
  ::GetWindowRect(tip.m_hWnd, &placed);
  EXPECT_EQ(120, placed.left);
  EXPECT_EQ(300, placed.bottom);
  EXPECT_EQ(L"第三章 书签", std::wstring(tip.FindChildById(10206)->GetText()));
  EXPECT_TRUE(::IsWindowVisible(tip.m_hWnd));
  EXPECT_EQ(255, tip.GetAlpha());

  Click(tip.m_hWnd, CentreOf(tip.FindChildById(10207)));
  Pump(30);
  EXPECT_FALSE(::IsWindowVisible(tip.m_hWnd));

  // Shown again: a new window, opaque, then gone after the opaque ticks and the fade.
  HWND before = tip.m_hWnd;
  tip.Show(L"另一个书签", m_owner.m_hWnd, 10, 100);
  EXPECT_FALSE(::IsWindow(before));
  ASSERT_TRUE(::IsWindowVisible(tip.m_hWnd));
  for (int tick = 0; tick < 25 + 16; ++tick) tip.OnTick();
  EXPECT_TRUE(::IsWindowVisible(tip.m_hWnd));
  EXPECT_EQ(15, tip.GetAlpha());
  tip.OnTick();
  EXPECT_FALSE(::IsWindowVisible(tip.m_hWnd));
  EXPECT_EQ(0, tip.Fade().counter);
}

// The real theme's aids, saved for a person to judge their looks (each when the theme has its
// layout).
TEST(AidsTheme, PasswordDialogAndTipsDrawnFromTheThemeAreSaved) {
  const std::wstring tests = testshot::TestsFolderFile(L"");
  const std::wstring program =
      tests.substr(0, tests.find_last_of(L'\\', tests.size() - 2)) + L"\\program";
  glinttest::GlintSession glint;
  Glint::LoadGlintTheme(program + L"\\themes", L"default");
  ASSERT_EQ(1, StartControlLayer(program + L"\\themes\\default"));
  bktest::CTestHost owner;
  ASSERT_NE(nullptr, owner.CreateHost(600, 400));

  if (InTheme(program, L"book_password.xml")) {
    CScriptedPassword dialog;
    testshot::Picture shot;
    WPARAM mask = 0;
    dialog.script = [&](CScriptedPassword* d) {
      ::SetWindowTextW(d->Edit(), L"hunter2");
      mask = ::SendMessageW(d->Edit(), EM_GETPASSWORDCHAR, 0, 0);
      bktest::CTestHost::Pump();
      shot = testshot::CaptureWindow(d->m_hWnd);
      d->EndDialog(2);
    };
    dialog.RunModal(L"book_password.xml", owner.m_hWnd);
    ASSERT_GT(shot.width, 0);
    EXPECT_NE(0u, mask);
    EXPECT_TRUE(testshot::SaveBmp(shot, testshot::TestsFolderFile(L"aids-password.bmp")));
    EXPECT_EQ(0xFFFFFFu, shot.At(shot.width / 2, 110));  // canvas between the edit and the buttons
  }

  BookTipUI tip;
  tip.Show(RECT{100, 100, 340, 149}, owner.m_hWnd, L"已经是最后一页");
  ASSERT_NE(nullptr, tip.m_hWnd);
  RECT size{};
  ::GetClientRect(tip.m_hWnd, &size);
  EXPECT_EQ(49, size.bottom);
  for (int i = 0; i < 16; ++i) tip.OnFrame();
  Pump(30);
  EXPECT_TRUE(testshot::SaveBmp(testshot::CaptureScreenOf(tip.m_hWnd),
                                testshot::TestsFolderFile(L"aids-tip.bmp")));

  BookMarkTip mark;
  if (InTheme(program, L"book_mark_tip.xml")) {
    mark.Show(L"第十二章 归途", owner.m_hWnd, 100, 260);
    Pump(30);
    ASSERT_NE(nullptr, mark.m_hWnd);
    EXPECT_TRUE(testshot::SaveBmp(testshot::CaptureScreenOf(mark.m_hWnd),
                                  testshot::TestsFolderFile(L"aids-marktip.bmp")));
  }
  tip.Hide();
  ShutdownControlLayer();
}
