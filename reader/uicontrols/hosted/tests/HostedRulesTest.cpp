// The rules of the hosted controls that need no window: the byte budget, the dialog-code rule,
// the reserved combinations and the text of a captured combination.
#include <gtest/gtest.h>

#include <string>

#include "ctl/BkHotKeyCtrl.h"
#include "ctl/BkRealCtrl.h"
#include "ctl/EditBudget.h"

namespace {

TEST(EditBudget, CharactersAbove127CountTwoAndTheSelectionIsFree) {
  const std::wstring zh = L"\u4e2d";  // one character of two bytes
  // BudgetFit answers how many characters of the insertion may go in. Selected characters are
  // taken off first: of three wide characters with two selected, 2 bytes stay used, so two more
  // wide ones fit in 6.
  struct Case {
    const char* what;
    std::wstring text;
    size_t selStart, selEnd;
    std::wstring insert;
    int max;
    size_t fit;
  };
  // The paste case counts 1 + 2 + 2 + 1 = 6 and stops before the last wide character, so three are
  // kept. In the surrogate case the x makes 4 bytes; half of the pair would still fit, but the
  // whole pair needs 4 more, so the answer is 1.
  Case cases[] = {
      {"three wide characters fill six bytes", zh + zh, 2, 2, zh, 6, 1},
      {"a fourth is refused", zh + zh + zh, 3, 3, zh, 6, 0},
      {"two wide and two narrow", zh + zh + L"a", 3, 3, L"b", 6, 1},
      {"then nothing", zh + zh + L"ab", 4, 4, L"c", 6, 0},
      {"one byte left takes a narrow character", zh + zh + L"a", 3, 3, L"x", 6, 1},
      {"one byte left refuses a wide one", zh + zh + L"a", 3, 3, zh, 6, 0},
      {"a selection does not count", zh + zh + zh, 0, 2, zh + zh, 6, 2},
      {"a selection of all frees everything", zh + zh + zh, 0, 3, L"abcdefg", 6, 6},
      {"a paste keeps what fits", L"a", 1, 1, zh + zh + L"a" + zh, 6, 3},
      {"a surrogate pair is not cut", L"abc", 3, 3, L"x\U0001F600", 6, 1},
      {"a selection past the end is clamped", L"ab", 5, 9, L"cd", 3, 1},
      {"no budget left at all", L"abcdef", 6, 6, L"g", 6, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.fit, BudgetFit(c.text, c.selStart, c.selEnd, c.insert, c.max)) << c.what;
  EXPECT_EQ(5, BudgetBytes(zh + zh + L"a"));
}

TEST(HostedDlgCode, OnlyTheKeysAskedForAreTaken) {
  // A key gets the full code when its own flag is set, whatever the other flags say. Letters and
  // arrows get 0 even with all three set.
  struct Case {
    UINT key;
    int tab, ret, esc;
    UINT code;
  };
  Case cases[] = {
      {VK_TAB, 1, 0, 0, kHostedWantAllKeys},   {VK_TAB, 0, 1, 1, 0},
      {VK_RETURN, 0, 1, 0, kHostedWantAllKeys}, {VK_RETURN, 1, 0, 1, 0},
      {VK_ESCAPE, 0, 0, 1, kHostedWantAllKeys}, {VK_ESCAPE, 1, 1, 0, 0},
      {'A', 1, 1, 1, 0},                         {VK_DOWN, 1, 1, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.code, HostedDlgCode(c.key, c.tab, c.ret, c.esc)) << c.key;
  // The table compares with the constant's name and would follow a changed value, so the value
  // itself is pinned here.
  EXPECT_EQ(0x8Du, kHostedWantAllKeys);
  // The message in lParam wins over the key in wParam: wParam says Tab, the message says Enter,
  // and Enter is the answer. With lParam 0 the key in wParam is used.
  MSG msg{nullptr, WM_KEYDOWN, VK_RETURN, 0};
  EXPECT_EQ(static_cast<UINT>(VK_RETURN), DlgCodeKey(VK_TAB, reinterpret_cast<LPARAM>(&msg)));
  EXPECT_EQ(static_cast<UINT>(VK_TAB), DlgCodeKey(VK_TAB, 0));
}

TEST(HotKeyReserved, ModifiersMustMatchExactly) {
  const WORD C = kHotKeyCtrl, S = kHotKeyShift, A = kHotKeyAlt;
  struct Case {
    WORD key, mods;
    bool reserved;
  };
  // A combination is judged as a whole: Ctrl+F4 and Alt+F4 are reserved, yet Ctrl+Alt+F4 is free.
  // Key 0 is not reserved.
  Case cases[] = {
      {'O', C, true},        {'O', C | S, false},   {'O', 0, false},     {'W', C, true},
      {'W', C | S, true},    {'W', C | A, false},   {VK_F4, C, true},    {VK_F4, A, true},
      {VK_F4, C | A, false}, {VK_PRIOR, 0, true},   {VK_PRIOR, S, false}, {VK_ESCAPE, 0, true},
      {'S', S | A, true},    {'S', A, false},       {VK_TAB, C, true},   {VK_TAB, 0, true},
      {VK_TAB, S, false},    {VK_F1, 0, true},      {VK_F2, 0, false},   {VK_LWIN, 0, true},
      {VK_SPACE, 0, true},   {VK_SPACE, C, false},  {'K', C | S, false}, {0, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.reserved, IsReservedHotKey(c.key, c.mods)) << c.key << "/" << c.mods;
}

// These names do not depend on the keyboard layout or language, and the star makes the extended
// flag visible in the expected text.
std::wstring FakeName(UINT vk, bool extended) {
  std::wstring name;
  switch (vk) {
    case VK_CONTROL: name = L"Ctl"; break;
    case VK_SHIFT: name = L"Shf"; break;
    case VK_MENU: name = L"Alt"; break;
    default: name = L"k" + std::to_wstring(vk); break;
  }
  return extended ? name + L"*" : name;
}

TEST(HotKeyText, NamesInOrderWithTheSeparator) {
  const WORD C = kHotKeyCtrl, S = kHotKeyShift, A = kHotKeyAlt;
  struct Case {
    WORD key, mods;
    const wchar_t* text;
  };
  // Modifiers come out as Ctrl, Shift, Alt however the flags are combined. The plus and minus keys
  // show their sign instead of asking the name function, which would give k187 and k189.
  Case cases[] = {
      {'K', C | S, L"Ctl + Shf + k75"},
      {VK_F5, A | C, L"Ctl + Alt + k116"},
      {VK_OEM_PLUS, C, L"Ctl + +"},
      {VK_OEM_MINUS, S, L"Shf + -"},
      {VK_HOME, 0, L"k36*"},
      {VK_INSERT, A, L"Alt + k45*"},
      {VK_DELETE, 0, L"k46*"},
      {VK_NUMPAD1, 0, L"k97"},
      {0, 0, L""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, FormatHotKeyText(c.key, c.mods, FakeName));
}

// A capture without a window: what is kept, refused and shown.
TEST(HotKeyCapture, KeysModifiersAndRefusals) {
  const WORD C = kHotKeyCtrl, S = kHotKeyShift, A = kHotKeyAlt;
  CBkHotKeyCtrl field;
  field.SetKeyNameFunc(FakeName);
  struct Case {
    UINT vk;
    WORD held;
    bool system;
    WORD key, mods;
    const wchar_t* text;
  };
  // One field runs through the cases in order, so Ctrl+O also shows that a refused key clears the
  // K captured before it. F10 arrives as a system key even without Alt, so the system flag must
  // not add Alt to the modifiers.
  Case cases[] = {
      {'K', C | S, false, 'K', C | S, L"Ctl + Shf + k75"},
      {'O', C, false, 0, 0, L""},
      {VK_F4, A, true, 0, 0, L""},
      {VK_ADD, C, false, VK_OEM_PLUS, C, L"Ctl + +"},
      {VK_SUBTRACT, 0, false, VK_OEM_MINUS, 0, L"-"},
      {VK_CONTROL, C, false, 0, 0, L""},
      {VK_F10, 0, true, VK_F10, 0, L"k121"},
      {VK_F10, S, true, VK_F10, S, L"Shf + k121"},
      {'T', A, true, 'T', A, L"Alt + k84"},
  };
  for (const Case& c : cases) {
    field.CaptureKey(c.vk, c.held, c.system);
    EXPECT_EQ(c.key, field.GetHotKey()) << c.vk;
    EXPECT_EQ(c.mods, field.GetModifiers()) << c.vk;
    EXPECT_EQ(c.text, field.GetHotKeyText()) << c.vk;
  }
  field.SetHotKey(VK_F5, C | A);
  EXPECT_EQ(L"Ctl + Alt + k116", field.GetHotKeyText());
}

}  // namespace
