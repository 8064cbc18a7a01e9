// Hosted controls driven by real keyboard input through the system's queue.
#include <gtest/gtest.h>

#include <initializer_list>

#include "Doubles.h"
#include "HostedTestHost.h"
#include "ctl/BkEdit.h"
#include "ctl/BkHotKeyCtrl.h"

namespace {

using hostedtest::LoadInto;
using hostedtest::TextOf;

// In each pair, true presses the key and false releases it. A key that is pressed needs its
// release in the list, or it stays down for later input.
void Keys(std::initializer_list<std::pair<WORD, bool>> strokes) {
  for (const auto& s : strokes) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = s.first;
    in.ki.dwFlags = s.second ? 0 : KEYEVENTF_KEYUP;
    ::SendInput(1, &in, sizeof(in));
  }
}

// Pumps until the condition holds or about two seconds pass.
template <class F>
bool PumpUntil(F done) {
  // Input arrives through the message queue, so the condition can only become true while messages
  // are pumped; it is tested once more after the last round.
  for (int i = 0; i < 200 && !done(); ++i) {
    bktest::CTestHost::Pump();
    ::Sleep(10);
  }
  return done();
}

class HostedInputTest : public ::testing::Test {
 protected:
  // SendInput delivers to the foreground window's focus, so the host has to come to the front
  // before a test types.
  void SetUp() override {
    host.CreateHost(300, 120, 700, 80);
    ::SetForegroundWindow(host.GetHwnd());
    bktest::CTestHost::Pump();
  }
  hostedtest::CReflectingHost host;
  bktest::CTestOwner owner;
};

TEST_F(HostedInputTest, AltF4InAFieldLeavesTheWindowOpen) {
  auto edit = LoadInto<CBkEdit>(host.GetHwnd(), &owner, "<edit pos=\"10,10,200,34\"/>");
  HWND w = edit->GetRealHwnd();
  ::SetFocus(w);
  Keys({{'H', true}, {'H', false}});
  // Waiting for the first letter shows that typing reaches the field before Alt+F4 is sent. It is
  // lower case because Shift is not held.
  ASSERT_TRUE(PumpUntil([&] { return TextOf(w) == L"h"; }));
  Keys({{VK_MENU, true}, {VK_F4, true}, {VK_F4, false}, {VK_MENU, false}});
  // The second letter marks the end of the sequence: once it shows, the Alt+F4 ahead of it in the
  // queue has been handled and the close count can be checked.
  Keys({{'I', true}, {'I', false}});
  ASSERT_TRUE(PumpUntil([&] { return TextOf(w) == L"hi"; }));
  EXPECT_TRUE(::IsWindow(host.GetHwnd()));
  EXPECT_EQ(0, host.closes);
}

TEST_F(HostedInputTest, TheCaptureFieldShowsARealCombination) {
  auto field = LoadInto<CBkHotKeyCtrl>(host.GetHwnd(), &owner,
                                       "<hotkeyctrl pos=\"10,10,200,34\"/>");
  HWND w = field->GetRealHwnd();
  ::SetFocus(w);
  // Ctrl and Shift each clear the field, then K stores the combination; the releases that follow
  // must leave it in place.
  Keys({{VK_CONTROL, true}, {VK_SHIFT, true}, {'K', true}, {'K', false}, {VK_SHIFT, false},
        {VK_CONTROL, false}});
  ASSERT_TRUE(PumpUntil([&] { return field->GetHotKey() == 'K'; }));
  EXPECT_EQ(kHotKeyCtrl | kHotKeyShift, field->GetModifiers());
  // The layout's names, joined as the field joins them.
  std::wstring expected = LayoutKeyName(VK_CONTROL, false) + L" + " +
                          LayoutKeyName(VK_SHIFT, false) + L" + " + LayoutKeyName('K', false);
  EXPECT_EQ(expected, TextOf(w));
  // Ctrl alone clears the key, and the field goes back to its text for no combination.
  Keys({{VK_CONTROL, true}, {VK_CONTROL, false}});
  ASSERT_TRUE(PumpUntil([&] { return field->GetHotKey() == 0; }));
  EXPECT_EQ(L"\u65e0", TextOf(w));
}

}  // namespace
