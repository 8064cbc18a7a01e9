// Key lookup and the text form of hot-key settings.
#include <gtest/gtest.h>

#include <vector>

#include "app/HotkeyTables.h"
#include "app/MenuKeyTexts.h"
#include "app/SettingBiz.h"

namespace {

// UpdateHotkey changes tables shared by the whole process; resetting before and after keeps the
// tests independent of their order.
class HotkeyTables : public ::testing::Test {
 protected:
  void SetUp() override { ResetHotkeyTables(); }
  void TearDown() override { ResetHotkeyTables(); }
};

// A modifier that is held but not in the binding rules it out just as a missing one does: Ctrl+W
// is 86 and Ctrl+Shift+W is 87, but Ctrl+Alt+W finds nothing. 0 means no command.
TEST_F(HotkeyTables, EveryModifierMustMatchInBothDirections) {
  struct Row {
    int vk;
    bool ctrl, shift, alt;
    int command;
  } rows[] = {
      {'W', true, false, false, 86},        {'W', true, true, false, 87},
      {'W', true, false, true, 0},          {'W', false, false, false, 0},
      {'O', true, false, false, 1},         {VK_F4, false, false, false, 52},
      {VK_F4, true, false, false, 68},      {VK_OEM_PLUS, true, false, false, 54},
      {VK_OEM_PLUS, true, true, false, 88}, {VK_OEM_MINUS, true, true, false, 89},
      {'X', false, true, true, 200},        {'B', false, false, true, 201},
      {'F', false, false, true, 230},       {'F', true, false, false, 55},
      {VK_SPACE, false, false, false, 79},  {VK_SPACE, true, false, false, 0},
      {'6', false, false, true, 59},        {VK_ESCAPE, false, false, false, 64},
      {0, false, false, false, 0},  // the none record has no keys
  };
  for (const Row& row : rows) {
    EXPECT_EQ(CommandFromKeyState(row.vk, row.ctrl, row.shift, row.alt), row.command)
        << "vk " << row.vk << " ctrl " << row.ctrl << " shift " << row.shift << " alt " << row.alt;
  }
}

TEST_F(HotkeyTables, ThePressedKeyIsLookedUpWithTheModifiersHeldNow) {
  struct Row {
    int vk;
    std::vector<BYTE> held;
    int command;
  } rows[] = {{'W', {VK_CONTROL}, 86},
              {'W', {VK_CONTROL, VK_SHIFT}, 87},
              {'W', {VK_CONTROL, VK_MENU}, 0},
              {'X', {VK_SHIFT, VK_MENU}, 200},
              {VK_SPACE, {}, 79}};
  BYTE saved[256];
  // The key table belongs to the thread and outlives the test, so it is put back at the end. The
  // loop uses EXPECT, which goes on after a failure and still reaches the restore.
  GetKeyboardState(saved);
  for (const Row& row : rows) {
    // Starts from no keys held, so the modifiers of the row before do not carry over; 0x80 marks a
    // key as down.
    BYTE state[256] = {};
    for (BYTE key : row.held) state[key] = 0x80;
    SetKeyboardState(state);
    EXPECT_EQ(CSettingBiz::CommandFromKey(row.vk), row.command) << row.vk;
  }
  SetKeyboardState(saved);
}

// Space belongs to command 79 at first. Once 61 is bound to it as well, both records match the
// same key and the changed one must win.
TEST_F(HotkeyTables, SpaceGoesToTheMainTableFirst) {
  ASSERT_EQ(CommandFromKeyState(VK_SPACE, false, false, false), 79);
  HotkeyItem bookmode = {61, 0, 0, 0, VK_SPACE};
  ASSERT_TRUE(CSettingBiz::UpdateHotkey(bookmode));
  EXPECT_EQ(CommandFromKeyState(VK_SPACE, false, false, false), 61);
  // 61 was on F5 until the update; the old key is released, not kept as a second binding.
  EXPECT_EQ(CommandFromKeyState(VK_F5, false, false, false), 0);
}

TEST_F(HotkeyTables, FindAndUpdateGoByCommand) {
  EXPECT_EQ(CSettingBiz::FindHotkey(55).vk, 'F');
  EXPECT_EQ(CSettingBiz::FindHotkey(999).command, kNoneHotkeyCommand);
  // Compares addresses: a miss returns the last default record itself, so the caller always gets a
  // valid reference.
  EXPECT_EQ(&CSettingBiz::FindHotkey(999), &kDefaultHotkeys[kDefaultHotkeyCount - 1]);

  // Replaces the whole binding, modifiers included: 55 goes from Ctrl+F to Shift+Alt+G.
  EXPECT_TRUE(CSettingBiz::UpdateHotkey({55, 0, 1, 1, 'G'}));
  const HotkeyItem& found = CSettingBiz::FindHotkey(55);
  EXPECT_EQ(found.ctrl, 0);
  EXPECT_EQ(found.shift, 1);
  EXPECT_EQ(found.alt, 1);
  EXPECT_EQ(found.vk, 'G');
  EXPECT_EQ(CommandFromKeyState('G', false, true, true), 55);

  // A command outside the table is refused, and so is the none record, which has to stay without a
  // key. The lookup of Ctrl+K afterwards shows that neither call left a binding.
  EXPECT_FALSE(CSettingBiz::UpdateHotkey({999, 1, 0, 0, 'K'}));
  EXPECT_FALSE(CSettingBiz::UpdateHotkey({kNoneHotkeyCommand, 1, 0, 0, 'K'}));
  EXPECT_EQ(CommandFromKeyState('K', true, false, false), 0);
}

TEST(HotkeyTablesBuiltIn, SettableRowsAreTheSeventeenUiIdsAndTheStoredDefaultsAgree) {
  // The table's settable rows against the stored default texts of the data library.
  struct Row {
    int uiId;
    const wchar_t* storedDefault;
  } rows[] = {{20, L"51,1,0,0,69,0"},   {21, L"52,0,0,0,115,0"},  {22, L"53,1,0,0, 189,0"},
              {23, L"54,1,0,0,187,0"},  {24, L"55,1,0,0,70,0"},   {25, L"56,1,0,0,48,0"},
              {26, L"57,1,0,0,49,0"},   {27, L"58,1,0,0,50,0"},   {28, L"59,0,0,1,54,0"},
              {29, L"60,0,0,1,51,0"},   {30, L"61,0, 0,0,116,0"}, {31, L"62,0, 0,0,122,0"},
              {32, L"63,0, 1,1,76,0"},  {33, L"88,1, 1,0,187,0"}, {34, L"89,1, 1,0,189,0"},
              {35, L"200,0,1,1,88,0"},  {36, L"201,0, 0,1,66,1"}};
  int settable = 0;
  for (const BuiltInHotkey& builtIn : kBuiltInHotkeys) {
    // Rows with id 0 are the fixed combinations, which have no stored text.
    if (builtIn.uiId == 0) continue;
    ++settable;
    const Row* row = nullptr;
    for (const Row& r : rows) {
      if (r.uiId == builtIn.uiId) row = &r;
    }
    // Stops the test here, because the row is dereferenced next.
    ASSERT_NE(row, nullptr) << builtIn.uiId;
    // The texts keep their stray blanks, as in "53,1,0,0, 189,0", so this also relies on the
    // parser's trimming. The sixth number, the global flag, is not compared.
    const HotkeyValue value = ParseHotkeyText(row->storedDefault);
    EXPECT_EQ(value.command, builtIn.item.command) << builtIn.uiId;
    EXPECT_EQ(value.ctrl, builtIn.item.ctrl) << builtIn.uiId;
    EXPECT_EQ(value.shift, builtIn.item.shift) << builtIn.uiId;
    EXPECT_EQ(value.alt, builtIn.item.alt) << builtIn.uiId;
    EXPECT_EQ(value.vk, builtIn.item.vk) << builtIn.uiId;
  }
  // The loop shows that each settable row has a stored text; the count catches a row that has
  // vanished from the table.
  EXPECT_EQ(settable, 17);
  EXPECT_EQ(kBuiltInHotkeys[kDefaultHotkeyCount - 1].item.command, kNoneHotkeyCommand);
}

// Answers only for combinations the user cannot reassign, and 0 for the rest. The modifiers must
// match exactly: Ctrl+O is 1, Ctrl+Shift+O is 0.
TEST(HotkeyTablesBuiltIn, FixedCombinationsAreKnown) {
  EXPECT_EQ(FixedCommandOfCombination(1, 0, 0, 'O'), 1);
  EXPECT_EQ(FixedCommandOfCombination(0, 0, 0, VK_ESCAPE), 64);
  EXPECT_EQ(FixedCommandOfCombination(0, 0, 1, 'H'), 233);
  EXPECT_EQ(FixedCommandOfCombination(1, 0, 0, 'E'), 0);  // settable: readbkg
  EXPECT_EQ(FixedCommandOfCombination(0, 0, 0, 0), 0);    // the none record
  EXPECT_EQ(FixedCommandOfCombination(1, 1, 0, 'O'), 0);
}

// Blanks and tabs are trimmed at the ends of a piece, while those inside stay, as in "a b". A
// piece that is empty after trimming is dropped, so the later ones move up: "  1 ,, 2 ,\t3\t, "
// gives 1, 2, 3.
TEST(HotkeyText, SplitTrimsAndSkipsEmptyPieces) {
  struct Row {
    const wchar_t* text;
    std::vector<std::wstring> pieces;
  } rows[] = {
      {L"53,1,0,0, 189,0", {L"53", L"1", L"0", L"0", L"189", L"0"}},
      {L"  1 ,, 2 ,\t3\t, ", {L"1", L"2", L"3"}},
      {L",,,", {}},
      {L"", {}},
      {L"   ", {}},
      {L"a b,c", {L"a b", L"c"}},
  };
  for (const Row& row : rows) EXPECT_EQ(SplitText(row.text, L','), row.pieces) << row.text;
  EXPECT_TRUE(SplitText(nullptr, L',').empty());
}

// The count is taken after empty pieces are dropped: " 61 , 0 ,,0,0,116 ,0 " has seven places but
// six numbers and is accepted. With another count nothing is taken over, and the result keeps its
// defaults, where the key is -1. The numbers are not checked for range, so -5 passes as a command.
TEST(HotkeyText, OnlySixNumbersReplaceTheDefaults) {
  struct Row {
    const wchar_t* text;
    HotkeyValue value;
  } rows[] = {
      {L"53,1,0,0, 189,0", {53, 1, 0, 0, 189, 0}},
      {L"201,0, 0,1,66,1", {201, 0, 0, 1, 66, 1}},
      {L" 61 , 0 ,,0,0,116 ,0 ", {61, 0, 0, 0, 116, 0}},
      {L"53,1,0,0, 189", {0, 0, 0, 0, -1, 0}},          // five numbers
      {L"53,1,0,0,189,0,7", {0, 0, 0, 0, -1, 0}},       // seven
      {L"", {0, 0, 0, 0, -1, 0}},
      {L"x,1,0,0,70,0", {0, 1, 0, 0, 70, 0}},           // _wtoi reads a non-number as 0
      {L"-5,1,0,0,70,1", {-5, 1, 0, 0, 70, 1}},
      {L"55x,1y,0,0,70z,0", {55, 1, 0, 0, 70, 0}},
  };
  for (const Row& row : rows) {
    const HotkeyValue value = ParseHotkeyText(row.text);
    EXPECT_EQ(value.command, row.value.command) << row.text;
    EXPECT_EQ(value.ctrl, row.value.ctrl) << row.text;
    EXPECT_EQ(value.shift, row.value.shift) << row.text;
    EXPECT_EQ(value.alt, row.value.alt) << row.text;
    EXPECT_EQ(value.vk, row.value.vk) << row.text;
    EXPECT_EQ(value.global, row.value.global) << row.text;
  }
  // Filled with values unlike the defaults, to show that a refused list leaves the target as it
  // was instead of resetting it.
  HotkeyValue kept{7, 1, 1, 1, 9, 1};
  EXPECT_FALSE(ParseHotkeyValue({L"1", L"2"}, &kept));
  EXPECT_EQ(kept.command, 7);
  // Six pieces would be accepted, so here the null target alone makes the call fail.
  EXPECT_FALSE(ParseHotkeyValue({L"1", L"2", L"3", L"4", L"5", L"6"}, nullptr));
}

// The blank is part of the stored form, and the parser trims it off again, so formatted text reads
// back to the same numbers.
TEST(HotkeyText, FormatPutsABlankBeforeTheGlobalFlag) {
  EXPECT_EQ(FormatHotkeyValue({51, 1, 0, 0, 69, 0}), L"51,1,0,0,69, 0");
  EXPECT_EQ(FormatHotkeyValue({201, 0, 0, 1, 66, 1}), L"201,0,0,1,66, 1");
  const HotkeyValue back = ParseHotkeyText(FormatHotkeyValue({-3, 1, 1, 1, 255, 1}).c_str());
  EXPECT_EQ(back.command, -3);
  EXPECT_EQ(back.vk, 255);
  EXPECT_EQ(back.global, 1);
}

TEST(HotkeyText, ModifiersForRegistration) {
  EXPECT_EQ(HotkeyModifiers(0, 0, 0), 0u);
  EXPECT_EQ(HotkeyModifiers(1, 0, 0), static_cast<UINT>(MOD_CONTROL));
  EXPECT_EQ(HotkeyModifiers(1, 1, 1), static_cast<UINT>(MOD_CONTROL | MOD_SHIFT | MOD_ALT));
  // A modifier counts as set when it is not 0, so 2 gives the same flag as 1.
  EXPECT_EQ(HotkeyModifiers(0, 2, 0), static_cast<UINT>(MOD_SHIFT));
}

// The modifiers are named in the order Ctrl, Shift, Alt. Punctuation keys show their unshifted
// character, so VK_OEM_PLUS reads "=", even next to Shift. Without a key the text is empty, and a
// lone Ctrl is not shown.
TEST_F(HotkeyTables, MenusNameABindingByItsModifiersAndKey) {
  struct Row {
    HotkeyItem binding;
    const wchar_t* text;
  } rows[] = {
      {{63, 0, 1, 1, 'L'}, L"Shift+Alt+L"},        {{55, 1, 0, 0, 'F'}, L"Ctrl+F"},
      {{62, 0, 0, 0, VK_F11}, L"F11"},             {{54, 1, 0, 0, VK_OEM_PLUS}, L"Ctrl+="},
      {{89, 1, 1, 0, VK_OEM_MINUS}, L"Ctrl+Shift+-"}, {{57, 1, 0, 0, '1'}, L"Ctrl+1"},
      {{80, 0, 0, 0, VK_PRIOR}, L"PgUp"},          {{64, 0, 0, 0, VK_ESCAPE}, L"Esc"},
      {{79, 0, 0, 0, VK_SPACE}, L"Space"},         {{63, 1, 1, 1, VK_NUMPAD7}, L"Ctrl+Shift+Alt+Num 7"},
      {{63, 0, 0, 0, VK_F24}, L"F24"},             {{63, 1, 0, 0, 0}, L""},  // no key: "无"
  };
  for (const Row& row : rows) EXPECT_EQ(row.text, HotkeyMenuText(row.binding)) << row.binding.vk;
  // By command, from the table as it stands: the built-in binding, then the changed one.
  EXPECT_EQ(L"Shift+Alt+L", HotkeyMenuText(63));
  EXPECT_EQ(L"Ctrl+P", HotkeyMenuText(75));
  // The menu text is made from the current table on each call, so the change shows at once and
  // needs no refresh.
  EXPECT_TRUE(CSettingBiz::UpdateHotkey(HotkeyItem{63, 1, 0, 0, 'D'}));
  EXPECT_EQ(L"Ctrl+D", HotkeyMenuText(63));
  EXPECT_EQ(L"", HotkeyMenuText(999));  // a command the table lacks has no key
}

}  // namespace
