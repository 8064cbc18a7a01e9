// The message box and the first-run tips as real windows under Xvfb: modal runs ended by keys
// and clicks, the button styles, the message's growth; tips offered by the settings file's
// counts, animated by their frame timer, hidden by input and by their close buttons.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "TestHost.h"
#include "TestSupport.h"
#include "app/IntroTip.h"
#include "app/ReaderMessageBox.h"
#include "app/ReaderPaths.h"
#include "WindowShot.h"
#include "ctl/ControlLayer.h"
#include "glint/Theme.h"

namespace {

// The ids are those of the ReaderMessageBox enum. The message control runs from 60 to 16 short of
// the right edge, 360 - 60 - 16 = 284 pixels wide, and its top and bottom are measured from the
// middle. The title "Layout" differs from every caption used, so a box that kept it would be
// noticed.
const char kMessageBox[] = R"(<div width="360" height="160" crbg="FFFFFF" title="Layout">
  <text id="1071" pos="10,6,-40,26"/>
  <button id="1006" pos="-30,6,-6,26" crbg="E0E0E0"/>
  <img id="1072" pos="16,50,48,82"/>
  <text id="1073" pos="60,|-9,-16,|9"/>
  <button id="1074" pos="150,-40,230,-12" crbg="D0D0F0"/>
  <button id="1075" pos="260,-40,340,-12" crbg="D0D0F0"/>
  <text id="1076" pos="160,-36,220,-16"/>
  <text id="1077" pos="270,-36,330,-16"/>
</div>)";

// Panel 2201 is required, since IntroTip::Show does nothing without it; 2202 is the close button
// inside it.
const char kTip[] = R"(<div width="220" height="120" crbg="FFFFFF">
  <div id="2201" pos="10,10,-10,-10" crbg="F0E0A0">
    <button id="2202" pos="-34,6,-6,30" crbg="C08040"/>
  </div>
</div>)";

// A message box driven from inside its modal run.
class CScriptedBox : public ReaderMessageBox {
 public:
  using ReaderMessageBox::ReaderMessageBox;
  // Runs the script from within RunModal, when the box is being shown. The script must end the box
  // or post something that does, or RunModal would go on waiting.
  int OnShow(BOOL show) override {
    if (show && script) script(this);
    return 0;
  }
  std::function<void(CScriptedBox*)> script;
};

// Pumps at least once, even for 0 ms. The signed difference keeps the wait right when the tick
// count wraps: an end of 0x10 seen from 0xFFFFFFF0 still gives 32 ms left.
void Pump(int ms) {
  DWORD end = ::GetTickCount() + static_cast<DWORD>(ms);
  do {
    bktest::CTestHost::Pump();
    ::Sleep(5);
  } while (static_cast<int>(end - ::GetTickCount()) > 0);
}

// Pumps until the condition holds or the time is up (frames come from a timer thread, which a
// loaded machine slows down).
bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
  DWORD end = ::GetTickCount() + static_cast<DWORD>(ms);
  // The condition is tested before the clock, so one that comes true during the last pump still
  // counts as success.
  while (!done()) {
    if (static_cast<int>(end - ::GetTickCount()) <= 0) return false;
    bktest::CTestHost::Pump();
    ::Sleep(5);
  }
  return true;
}

POINT CentreOf(CBkWnd* control) {
  RECT r{};
  control->GetRect(&r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Takes client coordinates, as CentreOf returns them. The messages are posted, so a script's click
// is handled by the modal loop after the script has returned.
void Click(HWND window, POINT at) {
  const LPARAM where = MAKELPARAM(at.x, at.y);
  ::PostMessageW(window, WM_MOUSEMOVE, 0, where);
  ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
  ::PostMessageW(window, WM_LBUTTONUP, 0, where);
}

class Notice : public ::testing::Test {
 protected:
  void SetUp() override {
    // The layouts are written before the control layer is started on their folder. The settings
    // folder is redirected to a temporary one, new for each test, so each starts as a first run
    // and leaves the user's own settings alone.
    m_theme.Write(L"messagebox.xml", kMessageBox);
    for (const wchar_t* name :
         {L"introtip_opendoc.xml", L"introtip_readbackground.xml", L"introtip_navigation.xml"})
      m_theme.Write(name, kTip);
    StartControlLayer(m_theme.Path());
    OverrideConfDir((m_conf.Path() + L"\\conf").c_str());
    ASSERT_NE(nullptr, m_owner.CreateHost(400, 300));
  }
  void TearDown() override { OverrideConfDir(nullptr); }

  int Run(CScriptedBox& box) { return box.RunModal(L"messagebox.xml", m_owner.m_hWnd); }
  int IniValue(const wchar_t* key) {
    // The fallback -7 is a value the tips do not write, so a missing key cannot pass for a count
    // of 0 or 1.
    return static_cast<int>(::GetPrivateProfileIntW(L"Intro", key, -7, GetReaderIniPath()));
  }

  // Members are destroyed in reverse order: the owner window goes first, then the temporary
  // folders.
  glinttest::TempFolder m_theme;
  glinttest::TempFolder m_conf;
  bktest::CTestHost m_owner;
};

}  // namespace

TEST_F(Notice, MessageBoxAnswersOneForOkAndEnterAndTwoForCancelCloseAndEsc) {
  struct Row {
    const char* how;
    std::function<void(CScriptedBox*)> act;
    int answer;
  } rows[] = {
      {"Enter", [](CScriptedBox* b) { ::PostMessageW(b->m_hWnd, WM_KEYDOWN, VK_RETURN, 0); }, 1},
      {"Esc", [](CScriptedBox* b) { ::PostMessageW(b->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0); }, 2},
      {"OK", [](CScriptedBox* b) { Click(b->m_hWnd, CentreOf(b->FindChildById(1074))); }, 1},
      {"Cancel", [](CScriptedBox* b) { Click(b->m_hWnd, CentreOf(b->FindChildById(1075))); }, 2},
      {"Close", [](CScriptedBox* b) { Click(b->m_hWnd, CentreOf(b->FindChildById(1006))); }, 2},
      {"IDOK", [](CScriptedBox* b) { ::PostMessageW(b->m_hWnd, WM_COMMAND, IDOK, 0); }, 1},
  };
  for (const Row& row : rows) {
    // Style 1 keeps the layout's buttons as they are. Style 0 would hide Cancel, and its row would
    // have nothing to click.
    CScriptedBox box(L"问题", L"标题", 1, 1);
    box.script = row.act;
    EXPECT_EQ(row.answer, Run(box)) << row.how;
  }
}

TEST_F(Notice, StylesSetTheButtonsAndTheCaptionDefaults) {
  CScriptedBox one(L"只有确定", L"", 0, 0);
  BkPosRecord cancelPlace{}, okPlace{};
  bool cancelVisible = true;
  std::wstring caption;
  one.script = [&](CScriptedBox* b) {
    // Cancel is only hidden, not moved, so its place can still be read and compared with the one
    // OK took over.
    b->FindChildById(1075)->GetPos(&cancelPlace);
    cancelVisible = b->FindChildById(1075)->IsVisible() != FALSE;
    b->FindChildById(1074)->GetPos(&okPlace);
    caption = b->FindChildById(1071)->GetText();
    b->EndDialog(1);
  };
  wchar_t windowText[64] = {};
  auto script = one.script;
  // Wraps the first script, to read the window's title before that script ends the box. The
  // caption passed in is empty, so both the title and the caption control must show the default.
  one.script = [&](CScriptedBox* b) {
    ::GetWindowTextW(b->m_hWnd, windowText, 64);
    script(b);
  };
  Run(one);
  EXPECT_STREQ(L"福莲阅读器轻享版", windowText);
  EXPECT_FALSE(cancelVisible);
  EXPECT_EQ(0, memcmp(&cancelPlace, &okPlace, sizeof(okPlace)));  // OK sits where Cancel was
  EXPECT_EQ(L"福莲阅读器轻享版", caption);

  CScriptedBox yesNo(L"继续吗？", L"问", 2, 4);
  std::wstring yes, no;
  yesNo.script = [&](CScriptedBox* b) {
    ::GetWindowTextW(b->m_hWnd, windowText, 64);
    // In style 4 the words change in the text controls 1076 and 1077, which lie over the buttons,
    // not in the buttons themselves.
    yes = b->FindChildById(1076)->GetText();
    no = b->FindChildById(1077)->GetText();
    b->EndDialog(2);
  };
  Run(yesNo);
  EXPECT_STREQ(L"问", windowText);  // each box's own caption, whatever the layout's title
  EXPECT_EQ(L"是", yes);
  EXPECT_EQ(L"否", no);
}

TEST_F(Notice, LongMessageGrowsByWholeLinesAroundTheMiddle) {
  const std::wstring shortText = L"短";
  std::wstring longText;
  // Five characters added 40 times give 200, with no line break among them, so the growth comes
  // from the measured width alone.
  for (int i = 0; i < 40; ++i) longText += L"很长的消息";
  int halves[2] = {};
  for (int i = 0; i < 2; ++i) {
    CScriptedBox box((i ? longText : shortText).c_str(), L"", 2, 0);
    box.script = [&, i](CScriptedBox* b) {
      BkPosRecord pos{};
      b->FindChildById(1073)->GetPos(&pos);
      // Equal extents above and below the middle keep the message centred.
      EXPECT_EQ(pos.item[1].value, pos.item[3].value);
      halves[i] = pos.item[3].value;
      b->EndDialog(1);
    };
    Run(box);
  }
  EXPECT_GT(halves[0], 0);
  EXPECT_GE(halves[1], 4 * halves[0]);  // 200 characters in a 284-pixel line: several lines
  // Whole lines with a tenth of slack, and never none: a short message must show.
  struct Row {
    int text, control, lines;
  } rows[] = {{12, 284, 1}, {0, 0, 1}, {300, 284, 1}, {320, 284, 2}, {600, 284, 3}, {300, -5, 300}};
  // 300 / 284 + 0.9 is 1.96 and gives 1 line; 320 gives 2.03, so 2; 600 gives 3.01, so 3. An empty
  // text gives 0.9, cut to 0 and raised to 1. A control width of -5 is taken as 1, so 300 pixels
  // need 300 lines.
  for (const Row& row : rows)
    EXPECT_EQ(row.lines, ReaderMessageBox::LinesFor(row.text, row.control)) << row.text;
}

TEST_F(Notice, TipsAreOfferedOnceAfterTheFirstRunAndAnimateIn) {
  IntroTipSet tips;
  for (const wchar_t* key : {L"ShowTip", L"OpenDoc", L"ReadBackground", L"Navigation"})
    EXPECT_EQ(1, IniValue(key)) << key;
  tips.OfferOpenDoc(m_owner.m_hWnd, 100, 100);
  // The count drops when the tip is offered, before its animation has run.
  EXPECT_EQ(0, IniValue(L"OpenDoc"));
  IntroTip& tip = tips.OpenDocTip();
  ASSERT_NE(nullptr, tip.m_hWnd);
  EXPECT_TRUE(PumpUntil([&] { return !tip.Animation().showing; }));
  EXPECT_TRUE(tip.IsShown());
  EXPECT_FALSE(tip.Animation().showing);
  // The last frame sets these values exactly: alpha to 255, and the scale held at 1.0 by its lower
  // limit.
  EXPECT_EQ(255, tip.Animation().alpha);
  EXPECT_FLOAT_EQ(1.0f, tip.Animation().scale);
  RECT placed{};
  ::GetWindowRect(tip.m_hWnd, &placed);
  EXPECT_EQ(100, placed.left);
  EXPECT_EQ(100, placed.top);

  // Its close button fades it out and the window goes.
  Click(tip.m_hWnd, CentreOf(tip.FindChildById(2202)));
  // Either a hidden window or a destroyed one will do, as the closing is posted and comes a little
  // after the last frame.
  EXPECT_TRUE(PumpUntil([&] { return !(::IsWindow(tip.m_hWnd) && ::IsWindowVisible(tip.m_hWnd)); }));

  // A later start: the count is used up, nothing is shown.
  IntroTipSet later;
  // This set finds ShowTip already written and leaves the counts alone. OpenDoc is 0, so Offer
  // returns before it creates a window.
  later.OfferOpenDoc(m_owner.m_hWnd, 100, 100);
  EXPECT_EQ(nullptr, later.OpenDocTip().m_hWnd);
}

TEST_F(Notice, InputHidesTheTipsButACloseButtonHidesOnlyItsOwn) {
  IntroTipSet tips;
  // The layout is 220 by 120, so the tips cover 20 to 240 and 260 to 480 across, and 20 to 140 and
  // 200 to 320 down. None overlap, and the point (5, 5) used below lies outside them all.
  tips.OfferOpenDoc(m_owner.m_hWnd, 20, 20);
  tips.OfferReadBackground(m_owner.m_hWnd, 260, 20);
  tips.OfferNavigation(m_owner.m_hWnd, 20, 200);
  // Waits for all three showing runs to end; the assertions after it catch a wait that ran out.
  PumpUntil([&] {
    return !tips.OpenDocTip().Animation().showing && !tips.ReadBackgroundTip().Animation().showing &&
           !tips.NavigationTip().Animation().showing;
  });
  ASSERT_TRUE(tips.OpenDocTip().IsShown());
  ASSERT_TRUE(tips.ReadBackgroundTip().IsShown());
  ASSERT_TRUE(tips.NavigationTip().IsShown());

  // A press on the reading-background tip's close button: only that tip goes (by its click).
  IntroTip& background = tips.ReadBackgroundTip();
  POINT close = CentreOf(background.FindChildById(2202));
  ::ClientToScreen(background.m_hWnd, &close);
  // Only the point is passed and no click is posted, so this checks that OnInput leaves the other
  // tips alone, not that the background tip closes.
  tips.OnInput(close.x, close.y);
  EXPECT_TRUE(tips.OpenDocTip().IsShown());
  EXPECT_TRUE(tips.NavigationTip().IsShown());

  // Anywhere else: every tip fades out.
  tips.OnInput(5, 5);
  // True at once, without pumping, because IsShown turns false as soon as the hiding run starts.
  EXPECT_FALSE(tips.OpenDocTip().IsShown());
  EXPECT_FALSE(tips.NavigationTip().IsShown());
  EXPECT_FALSE(tips.ReadBackgroundTip().IsShown());
  // Lets the fades, nominally 10 frames of 10 ms, and the posted closes finish while the set still
  // exists.
  Pump(400);
}

// The real theme's windows, saved for a person to judge their looks.
TEST(NoticeTheme, MessageBoxAndTipDrawnFromTheThemeAreSaved) {
  const std::wstring tests = testshot::TestsFolderFile(L"");
  // The search starts at the second last character to pass over a trailing separator:
  // "C:\a\tests\" gives "C:\a", and so "C:\a\program".
  const std::wstring program = tests.substr(0, tests.find_last_of(L'\\', tests.size() - 2)) + L"\\program";
  glinttest::GlintSession glint;
  Glint::LoadGlintTheme(program + L"\\themes", L"default");  // the pictures skins name
  ASSERT_EQ(1, StartControlLayer(program + L"\\themes\\default"));
  glinttest::TempFolder conf;
  OverrideConfDir((conf.Path() + L"\\conf").c_str());
  bktest::CTestHost owner;
  ASSERT_NE(nullptr, owner.CreateHost(600, 400));

  CScriptedBox box(L"无法打开这个文档：文件已损坏，或者不是阅读器认识的格式。", L"", 2, 0);
  testshot::Picture shot;
  box.script = [&](CScriptedBox* b) {
    // Handles waiting messages, painting among them, before the picture is taken.
    bktest::CTestHost::Pump();
    shot = testshot::CaptureWindow(b->m_hWnd);
    b->EndDialog(1);
  };
  box.RunModal(L"messagebox.xml", owner.m_hWnd);
  ASSERT_GT(shot.width, 0);
  EXPECT_TRUE(testshot::SaveBmp(shot, testshot::TestsFolderFile(L"notice-messagebox.bmp")));
  // The primary button wears the accent; the dialog is canvas.
  EXPECT_EQ(0xFFFFFFu, shot.At(shot.width / 2, 60));

  CScriptedBox yesNo(L"这本书正在打印，仍要关闭吗？", L"关闭", 0, 4);
  yesNo.script = [&](CScriptedBox* b) {
    bktest::CTestHost::Pump();
    shot = testshot::CaptureWindow(b->m_hWnd);
    b->EndDialog(2);
  };
  yesNo.RunModal(L"messagebox.xml", owner.m_hWnd);
  EXPECT_TRUE(testshot::SaveBmp(shot, testshot::TestsFolderFile(L"notice-messagebox-yesno.bmp")));

  IntroTipSet tips;
  tips.OfferOpenDoc(owner.m_hWnd, 80, 80);
  // A picture taken earlier could catch the tip half grown or half transparent.
  PumpUntil([&] { return !tips.OpenDocTip().Animation().showing; });
  ASSERT_TRUE(tips.OpenDocTip().IsShown());
  EXPECT_TRUE(testshot::SaveBmp(testshot::CaptureScreenOf(tips.OpenDocTip().m_hWnd),
                                testshot::TestsFolderFile(L"notice-introtip.bmp")));
  // This test does not use the Notice fixture, so it undoes the settings redirection itself.
  OverrideConfDir(nullptr);
  ShutdownControlLayer();
}

