// The settings business object over a settings file of the test's own: UI ids, hot keys loaded
// from the settings, system-wide registration, the stored window placement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SettingsTestSupport.h"
#include "app/MenuKeyTexts.h"
#include "app/SettingBiz.h"

namespace {

// One message box the code under test asked for. RecordBox fills it by position, so the member
// order here has to match the braces there; it differs from the parameter order of the callback.
struct Box {
  std::wstring text;
  std::wstring caption;
  UINT type;
  HWND owner;
};
std::vector<Box> g_boxes;
// Returns IDOK at once, as if the user had pressed OK, so a refused hot key cannot leave the test
// run waiting on a modal box.
int RecordBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  g_boxes.push_back({text, caption, type, owner});
  return IDOK;
}

// A plain window of the test's own that owns hot keys.
class CHotkeyOwner {
 public:
  CHotkeyOwner() {
    // STATIC is a class Windows itself registers, so the test needs no window class of its own.
    // Without WS_VISIBLE the window stays hidden.
    m_window = CreateWindowExW(0, L"STATIC", L"hotkeys", WS_POPUP, 0, 0, 10, 10, nullptr,
                               nullptr, nullptr, nullptr);
  }
  ~CHotkeyOwner() { DestroyWindow(m_window); }
  HWND Handle() const { return m_window; }
  // Whether the combination is free: registering it for this window succeeds (and is undone).
  bool IsFree(UINT modifiers, UINT vk) {
    // RegisterHotKey refuses a combination that is already registered, whichever window or program
    // holds it, so this probe also sees keys held by the fixture's other window. The id 0x7000
    // keeps the probe apart from ids equal to the command numbers used here, such as 200 and 201.
    if (!RegisterHotKey(m_window, 0x7000, modifiers, vk)) return false;
    UnregisterHotKey(m_window, 0x7000);
    return true;
  }

 private:
  HWND m_window;
};

class SettingBiz : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a missing
    // manager. TearDown still runs.
    ASSERT_NE(settings.Conf(), nullptr);
    g_boxes.clear();
    OverrideSettingMessageBox(RecordBox);
    // The hot-key window is static state of the class and outlives this fixture's object, which is
    // why TearDown sets it back to null.
    CSettingBiz::SetHotkeyWindow(owner.Handle());
  }
  void TearDown() override {
    // The keys are given up first, while the window they were registered for is still set and
    // still exists.
    biz.RegisterGlobalHotkeys(false);
    CSettingBiz::SetHotkeyWindow(nullptr);
    OverrideSettingMessageBox(nullptr);
  }
  std::wstring GetText(int uiId) {
    // Two marker texts keep the outcomes apart: "<false>" means the call was refused, and
    // "<untouched>" means it claimed success without writing the string.
    CZVPtr<IZVString> text = MakeString(L"<untouched>");
    if (!biz.GetString(uiId, text.p)) return L"<false>";
    return text->GetString();
  }

  // The order matters: biz is built from settings.Conf(), so settings must be declared before it.
  // Destruction runs backwards, so biz goes while its manager still exists.
  CTestSettings settings;
  CSettingBiz biz{settings.Conf()};
  CHotkeyOwner owner;
  // Stands for another program: it probes which combinations the owner window holds, or takes one
  // first so that the owner is refused.
  CHotkeyOwner other;
};

TEST_F(SettingBiz, IsTheInstanceWhileItLives) {
  EXPECT_EQ(CSettingBiz::Instance(), &biz);
  EXPECT_EQ(biz.ConfMgr(), settings.Conf());
  {
    CSettingBiz second(settings.Conf());
    EXPECT_EQ(CSettingBiz::Instance(), &second);
  }
  // Destroying the newer object clears the instance and does not hand it back to biz, which is
  // still alive here. Code that creates a second object therefore loses the first as the instance.
  EXPECT_EQ(CSettingBiz::Instance(), nullptr);
}

TEST_F(SettingBiz, UiIdsReachTheirKeysInTheFile) {
  struct Row {
    int uiId;
    const wchar_t* section;
    const wchar_t* key;
  } rows[] = {
      {3, L"Global_Setting", L"tip_subscribe"},
      {4, L"Global_Setting", L"tip_recommend"},
      {5, L"Global_Setting", L"fa_pdf"},
      {6, L"Global_Setting", L"fa_txt"},
      {7, L"Global_Setting", L"fa_epub"},
      {8, L"Global_Setting", L"fa_chm"},
      {9, L"Global_Setting", L"action_onclose"},
      {10, L"Global_Setting", L"action_onmin"},
      {11, L"Global_Setting", L"action_auto_update"},
      {12, L"First_Close", L"first_close"},
      {13, L"Global_Setting", L"window_pos"},
      {14, L"Global_Setting", L"main_win_zoomed"},
      {15, L"Global_Setting", L"main_menu_show"},
      {20, L"Default_Hotkey", L"readbkg"},
      {21, L"Default_Hotkey", L"navgtexpnd"},
      {29, L"Default_Hotkey", L"handarrow"},
      {30, L"Default_Hotkey", L"bookmode"},
      {34, L"Default_Hotkey", L"anticlockwise"},
      {35, L"Default_Hotkey", L"snapshot"},
      {36, L"Default_Hotkey", L"bosskey"},
  };
  for (const Row& row : rows) {
    // Each id gets its own number, for instance 1013 for id 13, so a value that landed under
    // another row's key cannot pass for this one.
    const int value = 1000 + row.uiId;
    ASSERT_TRUE(biz.SetInt(row.uiId, value)) << row.uiId;
    EXPECT_EQ(settings.Read(row.section, row.key), std::to_wstring(value)) << row.uiId;
    int read = 0;
    EXPECT_TRUE(biz.GetInt(row.uiId, &read)) << row.uiId;
    EXPECT_EQ(read, value) << row.uiId;
    CZVPtr<IZVString> text = MakeString(L"t-");
    text->SetString((L"t" + std::to_wstring(row.uiId)).c_str());
    // The text replaces the number just written to the same key, which shows that the integer and
    // string accessors share one mapping.
    ASSERT_TRUE(biz.SetString(row.uiId, text.p)) << row.uiId;
    EXPECT_EQ(settings.Read(row.section, row.key), L"t" + std::to_wstring(row.uiId));
    EXPECT_EQ(GetText(row.uiId), L"t" + std::to_wstring(row.uiId));
  }
  // The reading group's keys go through the same table.
  for (int uiId = 16; uiId <= 19; ++uiId) EXPECT_TRUE(biz.SetInt(uiId, 7)) << uiId;
}

TEST_F(SettingBiz, UnknownUiIdsAnswerFalseAndTouchNothing) {
  // 2 and 37 lie just outside the lowest and highest ids used in the test above, 3 and 36; the
  // rest cover zero, a negative id and one far out of range.
  for (int uiId : {0, 1, 2, 37, -1, 1000}) {
    int out = 4242;
    EXPECT_FALSE(biz.GetInt(uiId, &out)) << uiId;
    EXPECT_EQ(out, 4242) << uiId;
    EXPECT_EQ(GetText(uiId), L"<false>") << uiId;
    EXPECT_FALSE(biz.SetInt(uiId, 1)) << uiId;
    CZVPtr<IZVString> text = MakeString(L"x");
    EXPECT_FALSE(biz.SetString(uiId, text.p)) << uiId;
  }
  // The settings file must not even exist afterwards: a refused write may not create it.
  EXPECT_EQ(GetFileAttributesW(settings.IniPath().c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SettingBiz, DefaultsAreReadWhenTheFileIsEmpty) {
  // The default comes back exactly as it is spelled, with the blank before 189. It reads as
  // command 53 with Ctrl and key 189, which is VK_OEM_MINUS.
  EXPECT_EQ(GetText(22), L"53,1,0,0, 189,0");
  int onclose = -1;
  EXPECT_TRUE(biz.GetInt(9, &onclose));
  EXPECT_EQ(onclose, 1);
}

TEST_F(SettingBiz, LoadHotkeysTakesOnlyWellFormedSettingsOfKnownCommands) {
  // The numbers are command, Ctrl, Shift, Alt, virtual key and the system-wide flag. Blanks around
  // them are accepted, and 82 is 'R'.
  settings.Write(L"Default_Hotkey", L"readbkg", L" 51, 0, 1, 1, 82, 0 ");  // Shift+Alt+R
  settings.Write(L"Default_Hotkey", L"findtext", L"55,0,0,1,70");           // five numbers
  settings.Write(L"Default_Hotkey", L"enlarge", L"999,1,1,1,65,0");         // unknown command
  settings.Write(L"Default_Hotkey", L"narrow", L"");                        // empty
  settings.Write(L"Default_Hotkey", L"bookmode", L"garbage");
  // A setting may move another command's keys: the text names the command, not the row.
  settings.Write(L"Default_Hotkey", L"fullscreen", L"61,1,0,0,116,0");
  biz.LoadHotkeys();

  EXPECT_EQ(CommandFromKeyState('R', false, true, true), 51);
  // Loading replaces a command's keys instead of adding to them: 51 had Ctrl+E built in and loses
  // it to Shift+Alt+R.
  EXPECT_EQ(CommandFromKeyState('E', true, false, false), 0);
  // From here to the minus key, commands whose settings were rejected keep their built-in keys: 55
  // for the short text, 54 for the unknown command and 53 for the empty text.
  EXPECT_EQ(CommandFromKeyState('F', true, false, false), 55);
  EXPECT_EQ(CommandFromKeyState(VK_OEM_PLUS, true, false, false), 54);
  EXPECT_EQ(CommandFromKeyState(VK_OEM_MINUS, true, false, false), 53);
  // The text stored under the fullscreen key names command 61, so 61 gets Ctrl+F5 (116 is VK_F5),
  // while 62 keeps its own F11.
  EXPECT_EQ(CommandFromKeyState(VK_F5, true, false, false), 61);
  EXPECT_EQ(CommandFromKeyState(VK_F11, false, false, false), 62);
  EXPECT_EQ(CommandFromKeyState('A', true, true, true), 0);
  EXPECT_EQ(CSettingBiz::FindHotkey(999).vk, 0);  // the none record kept no keys

  // A new business object starts again from the built-in bindings.
  CSettingBiz fresh(settings.Conf());
  EXPECT_EQ(CommandFromKeyState('E', true, false, false), 51);
}

TEST_F(SettingBiz, MenuKeyTextsFollowTheLoadedSettings) {
  EXPECT_EQ(L"Shift+Alt+L", HotkeyMenuText(63));
  settings.Write(L"Default_Hotkey", L"addbookmark", L"63,1,0,0,68,0");  // Ctrl+D
  settings.Write(L"Default_Hotkey", L"findtext", L"55,0,1,0,114,0");    // Shift+F3
  biz.LoadHotkeys();
  EXPECT_EQ(L"Ctrl+D", HotkeyMenuText(63));
  EXPECT_EQ(L"Shift+F3", HotkeyMenuText(55));
  // Nothing was stored for command 62, so loading leaves its built-in text in place.
  EXPECT_EQ(L"F11", HotkeyMenuText(62));
}

TEST_F(SettingBiz, SetHotkeyCopiesKeysAndRegistersGlobalOnes) {
  // The members are command, Ctrl, Shift, Alt, virtual key and the system-wide flag, the same
  // order as in the stored text. This one is Shift+F9 for command 57.
  HotkeyValue local{57, 0, 1, 0, VK_F9, 0};
  EXPECT_EQ(biz.SetHotkey(&local), 1);
  EXPECT_EQ(CommandFromKeyState(VK_F9, false, true, false), 57);
  EXPECT_TRUE(other.IsFree(MOD_SHIFT, VK_F9));  // not global: nothing registered

  HotkeyValue global{201, 1, 0, 1, VK_F8, 1};
  EXPECT_EQ(biz.SetHotkey(&global), 1);
  EXPECT_EQ(CommandFromKeyState(VK_F8, true, false, true), 201);
  EXPECT_FALSE(other.IsFree(MOD_CONTROL | MOD_ALT, VK_F8));
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(biz.SetHotkey(nullptr), 0);
}

TEST_F(SettingBiz, AGlobalKeyThatCannotBeRegisteredIsToldAndStillTaken) {
  // The other window takes Ctrl+Shift+F7 first, which forces the refusal. It is an ASSERT because
  // without this hold the rest would prove nothing.
  ASSERT_TRUE(RegisterHotKey(other.Handle(), 0x7001, MOD_CONTROL | MOD_SHIFT, VK_F7));
  HotkeyValue global{200, 1, 1, 0, VK_F7, 1};
  EXPECT_EQ(biz.SetHotkey(&global), 1);
  // Released before the ASSERT below, which would leave the test early with the combination still
  // held.
  UnregisterHotKey(other.Handle(), 0x7001);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text, L"此系统热键不能注册!");
  EXPECT_EQ(g_boxes[0].caption, L"提示框");
  EXPECT_EQ(g_boxes[0].type, static_cast<UINT>(MB_OK));
  EXPECT_EQ(g_boxes[0].owner, nullptr);
  EXPECT_EQ(CommandFromKeyState(VK_F7, true, true, false), 200);
}

TEST_F(SettingBiz, AGlobalValueOfAMissingCommandLeavesTheNoneRecordWithoutKeys) {
  HotkeyValue missing{777, 1, 1, 1, VK_F6, 1};
  EXPECT_EQ(biz.SetHotkey(&missing), 1);
  // The result is not checked, so this works whether or not a registration under id 777 was made.
  // The fixture's own clean-up goes by the known command range, which does not include 777.
  UnregisterHotKey(owner.Handle(), 777);
  const HotkeyItem& none = CSettingBiz::FindHotkey(777);
  EXPECT_EQ(none.command, kNoneHotkeyCommand);
  EXPECT_EQ(none.ctrl + none.shift + none.alt + none.vk, 0);
  EXPECT_EQ(CommandFromKeyState(VK_F6, true, true, true), 0);
}

TEST_F(SettingBiz, GlobalRegistrationGoesByTheCommandRange) {
  // The two default combinations must be free beforehand. If another program holds one, the test
  // stops here instead of blaming the registration.
  ASSERT_TRUE(other.IsFree(MOD_SHIFT | MOD_ALT, 'X'));
  ASSERT_TRUE(other.IsFree(MOD_ALT, 'B'));
  EXPECT_EQ(biz.RegisterGlobalHotkeys(true), 1);
  EXPECT_FALSE(other.IsFree(MOD_SHIFT | MOD_ALT, 'X'));  // 200, snapshot
  EXPECT_FALSE(other.IsFree(MOD_ALT, 'B'));              // 201, boss key
  EXPECT_TRUE(other.IsFree(MOD_CONTROL, 'E'));           // 51 is no system-wide command
  EXPECT_EQ(biz.RegisterGlobalHotkeys(false), 1);
  EXPECT_TRUE(other.IsFree(MOD_SHIFT | MOD_ALT, 'X'));
  EXPECT_TRUE(other.IsFree(MOD_ALT, 'B'));

  // The table's current keys are registered, and the hot-key window receives them.
  ASSERT_TRUE(CSettingBiz::UpdateHotkey({201, 1, 1, 1, 'K'}));
  biz.RegisterGlobalHotkeys(true);
  // Registration follows the table as it is now: 201 moved to Ctrl+Shift+Alt+K, so its old Alt+B
  // stays free.
  EXPECT_TRUE(other.IsFree(MOD_ALT, 'B'));
  EXPECT_FALSE(other.IsFree(MOD_CONTROL | MOD_SHIFT | MOD_ALT, 'K'));
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(SettingBiz, WindowPlacementReadsFourNumbersElseTheDefault) {
  struct Row {
    const wchar_t* stored;
    RECT expected;
  } rows[] = {
      {L"10, 20, 300, 400", {10, 20, 300, 400}},
      {L" -8,-8 ,1928,1048 ", {-8, -8, 1928, 1048}},
      {L"1,2,3", {0, 0, 0, 0}},
      {L"1,2,3,4,5", {0, 0, 0, 0}},
      {L"a,b,c,d", {0, 0, 0, 0}},
      {L"", {0, 0, 0, 0}},
      {L",,,,", {0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    settings.Write(L"Global_Setting", L"window_pos", row.stored);
    // Starting from -1 shows that the zeros are really written when the stored text is rejected,
    // not left over from the caller.
    RECT rect = {-1, -1, -1, -1};
    // Malformed text is no failure: the call still answers true and hands out the default, so
    // callers cannot tell from the result that the stored text was bad.
    ASSERT_TRUE(ReadWindowPosSetting(&rect)) << row.stored;
    EXPECT_EQ(rect.left, row.expected.left) << row.stored;
    EXPECT_EQ(rect.top, row.expected.top) << row.stored;
    EXPECT_EQ(rect.right, row.expected.right) << row.stored;
    EXPECT_EQ(rect.bottom, row.expected.bottom) << row.stored;
  }
  EXPECT_FALSE(ReadWindowPosSetting(nullptr));
}

TEST_F(SettingBiz, NothingIsRegisteredWithoutAHotkeyWindow) {
  CSettingBiz::SetHotkeyWindow(nullptr);
  biz.RegisterGlobalHotkeys(true);
  HotkeyValue global{201, 0, 0, 1, 'B', 1};
  EXPECT_EQ(biz.SetHotkey(&global), 1);
  EXPECT_TRUE(other.IsFree(MOD_ALT, 'B'));
  EXPECT_TRUE(other.IsFree(MOD_SHIFT | MOD_ALT, 'X'));
  // A missing window is not treated as a refused key, so no message box appears.
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(CommandFromKeyState('B', false, false, true), 201);  // the table still takes it
  // Once the window is set, its registration succeeds.
  CSettingBiz::SetHotkeyWindow(owner.Handle());
  biz.RegisterGlobalHotkeys(true);
  EXPECT_FALSE(other.IsFree(MOD_ALT, 'B'));
}

TEST(SettingBizWithoutManager, EveryAccessorFailsQuietly) {
  CSettingBiz biz(static_cast<IZQConfMgr*>(nullptr));
  int out = 5;
  EXPECT_FALSE(biz.GetInt(9, &out));
  EXPECT_EQ(out, 5);
  EXPECT_FALSE(biz.SetInt(9, 1));
  RECT rect = {};
  // The rectangle is valid, so the false answer comes from the missing manager and not from a bad
  // argument.
  EXPECT_FALSE(ReadWindowPosSetting(&rect));
  biz.LoadHotkeys();
  // Loading without a manager changes nothing: command 51 still has its built-in Ctrl+E.
  EXPECT_EQ(CommandFromKeyState('E', true, false, false), 51);
}

}  // namespace
