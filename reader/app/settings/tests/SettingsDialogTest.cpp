// The settings dialog from the reader's layout over a settings file of the test's own: its
// controls, the general page read and saved, the hot-key page filled, edited, checked for
// conflicts and saved, the defaults restored, and screenshots of its pages and of a tip.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "SettingsTestSupport.h"
#include "app/FileAssociation.h"
#include "app/GlobalSettingDlg.h"
#include "app/ReaderTables.h"
#include "app/SettingBiz.h"
#include "ctl/BkHotKeyCtrl.h"
#include "ctl/BkList.h"
#include "ctl/BkRadioBox.h"
#include "ctl/BkTabControl.h"
#include "winlayer/WindowObject.h"

using namespace settingstest;

namespace {

struct Launch {
  std::wstring program;
  std::wstring arguments;
};
std::vector<Launch> g_launches;
bool RecordLaunch(HWND, const std::wstring& program, const wchar_t* arguments) {
  // A null argument string is stored as empty text, because building a std::wstring from a null
  // pointer is undefined.
  g_launches.push_back({program, arguments ? arguments : L""});
  // Reports success, so the dialog carries on as if the program had started, though nothing is
  // launched.
  return true;
}

// A system-wide key another program holds makes the settings say so in a modal box: the
// test records it (and fails on it) instead of waiting for someone to press OK.
std::vector<std::wstring> g_boxes;
// Only the text is kept, since the tests just need to know whether a box was asked for and what it
// said.
int RecordBox(HWND, const wchar_t* text, const wchar_t*, UINT) {
  g_boxes.push_back(text ? text : L"");
  return IDOK;
}

// A hidden window of the test's own: the hot-key window, and the update window that a save
// tells the update mode (the modes it receives are kept).
class CPlainWindow : public wl::CWindowObject {
 public:
  WL_BEGIN_MSG_MAP(CPlainWindow)
  WL_MESSAGE_HANDLER(kReviseUpdateModeMessage, OnUpdateMode)
  WL_END_MSG_MAP()

  CPlainWindow() { Create(nullptr, nullptr, L"plain", WS_POPUP); }
  ~CPlainWindow() override {
    // The handle may already be empty if the window was destroyed earlier, hence the check.
    if (m_hWnd) DestroyWindow(m_hWnd);
  }
  HWND Handle() const { return m_hWnd; }
  std::vector<WPARAM> TakeUpdateModes() {
    // Pumping first delivers messages that are still queued. The swap then empties the store, so
    // each call returns just the modes received since the last one.
    Pump();
    std::vector<WPARAM> modes;
    modes.swap(m_modes);
    return modes;
  }
  // Tries the combination on this window and gives it back at once. The answer is false when the
  // keys are taken by any window, including one of another program, so a test can see from outside
  // what the hot-key window holds.
  bool IsFree(UINT modifiers, UINT vk) {
    if (!RegisterHotKey(m_hWnd, 0x7100, modifiers, vk)) return false;
    UnregisterHotKey(m_hWnd, 0x7100);
    return true;
  }

 private:
  LRESULT OnUpdateMode(UINT, WPARAM mode, LPARAM, BOOL&) {
    m_modes.push_back(mode);
    return 0;
  }
  std::vector<WPARAM> m_modes;
};

class SettingsDialog : public ::testing::Test {
 protected:
  // The overrides and windows set here are shared state outside the fixture, and they must be in
  // place before a test calls Open, because opening the dialog already reads associations and
  // changes the registered keys. TearDown undoes each of them.
  void SetUp() override {
    g_launches.clear();
    g_boxes.clear();
    OverrideSettingMessageBox(RecordBox);
    OverrideProgramLauncher(RecordLaunch);
    CSettingBiz::SetHotkeyWindow(hotkeyWindow.Handle());
    CGlobalSettingDlg::SetUpdateWindow(updateWindow.Handle());
    // No association anywhere: the keys of the test's own, which it never writes here.
    static const AssociationRegistry kNowhere = {
        HKEY_CURRENT_USER, L"Software\\FolianVespTests\\none\\FileExts\\", HKEY_CURRENT_USER,
        L"Software\\FolianVespTests\\none\\Classes\\", 6};
    // The override takes a pointer, and the static struct keeps that pointer valid after SetUp has
    // returned.
    OverrideAssociationRegistry(&kNowhere);
  }
  void TearDown() override {
    // Closing comes first because it turns the system-wide keys on again, and a refusal at that
    // moment would ask for a box. The recorder must still be installed then, and the count below
    // must be taken afterwards.
    Close();
    EXPECT_EQ(0u, g_boxes.size()) << "the settings said a system-wide key was refused";
    OverrideSettingMessageBox(nullptr);
    // This has to follow Close, which registers the keys again, and precede the loss of the
    // hot-key window at the end.
    biz.RegisterGlobalHotkeys(false);
    OverrideProgramLauncher(nullptr);
    OverrideAssociationRegistry(nullptr);
    CGlobalSettingDlg::SetUpdateWindow(nullptr);
    CSettingBiz::SetHotkeyWindow(nullptr);
  }
  void Open() {
    dialog = std::make_unique<CGlobalSettingDlg>();
    window = dialog->CreateFromXml(CGlobalSettingDlg::kLayout, nullptr);
    // An ASSERT in a helper ends only the helper, not the calling test, so after a failure here
    // the test goes on with a null window. The theme folder is printed because the layout is
    // loaded from XML.
    ASSERT_NE(window, nullptr) << "theme: " << ThemeDirectory();
    Pump();
  }
  // May be called when nothing is open, as TearDown does after a test that closed the dialog
  // itself. The window is destroyed and its messages are pumped before the object goes, so no
  // message reaches a deleted dialog.
  void Close() {
    if (window && IsWindow(window)) DestroyWindow(window);
    window = nullptr;
    Pump();
    dialog.reset();
  }
  // Needs an open dialog, since the pointer is used without a check. The result can be null for an
  // unknown id, which Click tests for.
  CBkWnd* C(int id) { return dialog->FindChildById(id); }
  void Click(int id) {
    CBkWnd* control = C(id);
    ASSERT_NE(control, nullptr) << id;
    ClickControl(window, control);
  }
  void ShowHotkeyPage() {
    auto* tabs = dynamic_cast<CBkTabControl*>(C(kSettingTabs));
    ASSERT_NE(tabs, nullptr);
    // Goes through a real click on the tab, so the page change and the filling of the list take
    // the same path as for a user. The 17 rows checked below are what the row numbers in the tests
    // rely on.
    ClickControl(window, tabs->GetItem(kHotkeyPage));
    ASSERT_EQ(tabs->GetCurSel(), kHotkeyPage);
    ASSERT_NE(dialog->HotkeyList(), nullptr);
    ASSERT_EQ(dialog->HotkeyList()->GetRowCount(), 17);
  }
  // Edits a row as the user does: select, double click, keys, then another row's click ends it.
  void EditRow(int row, UINT vk, bool ctrl, bool shift, bool alt) {
    IBkList* list = dialog->HotkeyList();
    // Clearing first leaves the wanted row as the only selected one, whatever an earlier edit left
    // behind.
    list->ClearSelection();
    list->SelectRow(row, TRUE);
    // What the list reports for a double click on the row.
    BkNotifyRecord record = {BKN_LIST_DBLCLK, 0, 0, dynamic_cast<IBkWnd*>(C(kSettingHotkeyList)),
                             row << 16, 0};
    // The record carries the row in its upper 16 bits, so row 3 is passed as 3 << 16 = 196608.
    // Calling OnNotify directly avoids having to hit the row with real mouse messages.
    dialog->OnNotify(&record);
    ASSERT_EQ(dialog->EditedRow(), row);
    CBkHotKeyCtrl* capture = dialog->CaptureOf(row);
    // A key of 0 asks for a row without keys. No key press can express that, so the field is set
    // directly.
    if (vk) {
      PressKey(capture->GetRealHwnd(), vk, ctrl, shift, alt);
    } else {
      capture->SetHotKey(0, 0);
    }
    // Ends the edit by a direct call in place of the click on another row. An edited row of -1
    // means that no row is being edited.
    dialog->EndHotkeyEdit();
    ASSERT_EQ(dialog->EditedRow(), -1);
  }
  std::wstring Hotkey(const wchar_t* key) { return settings.Read(L"Default_Hotkey", key); }
  std::wstring General(const wchar_t* key) { return settings.Read(L"Global_Setting", key); }
  bool IsFieldShown(int row) {
    HWND field = dialog->CaptureOf(row)->GetRealHwnd();
    // Reads the field's own WS_VISIBLE bit. IsWindowVisible would also depend on the parent
    // windows and could say no for a field the dialog has shown. A field without a window counts
    // as not shown.
    return field && (GetWindowLongPtrW(field, GWL_STYLE) & WS_VISIBLE);
  }

  // The declaration order is also the dependency order: biz is built from settings, and the dialog
  // comes after the objects it works with, so it is destroyed before them.
  CTestSettings settings;
  CSettingBiz biz{settings.Conf()};
  CPlainWindow hotkeyWindow;
  CPlainWindow updateWindow;
  CPlainWindow other;
  std::unique_ptr<CGlobalSettingDlg> dialog;
  HWND window = nullptr;
};

TEST_F(SettingsDialog, LayoutHoldsTheControlsTheDialogUses) {
  Open();
  struct Row {
    int id;
    const char* tag;
  } rows[] = {{3001, "imgbtn"},   {3002, "button"},   {3003, "button"},     {3004, "button"},
              {3005, "tabcontrol"}, {3021, "check"},  {3024, "radiobox"},   {3026, "radiobox"},
              {3031, "check"},    {3032, "check"},    {3041, "radiobox"},   {3042, "button"},
              {3046, "button"},   {3047, "edit_list"}};
  // The ids are written as plain numbers here, so a layout whose ids drift from the code's
  // constants fails in this test rather than in a later click.
  for (const Row& row : rows) {
    CBkWnd* control = C(row.id);
    ASSERT_NE(control, nullptr) << row.id;
    EXPECT_STREQ(control->GetClass(), row.tag) << row.id;
  }
  for (int id : {3024, 3026, 3041}) {
    auto* radios = dynamic_cast<CBkPanel*>(C(id));
    ASSERT_NE(radios, nullptr);
    // Each radio group must hold two choices, because other tests pick them by child index 0 and
    // 1.
    EXPECT_EQ(radios->GetChildCount(), 2) << id;
  }
  EXPECT_TRUE(C(kSettingApply)->IsDisabled());
  EXPECT_EQ(dynamic_cast<CBkTabControl*>(C(kSettingTabs))->GetCurSel(), 0);
  EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE) & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
}

TEST_F(SettingsDialog, SystemWideKeysAreOffWhileItIsOpen) {
  biz.RegisterGlobalHotkeys(true);
  // Shows that Alt+B really is held before the dialog opens. Without it the "free" result below
  // would also pass if registration had never worked.
  ASSERT_FALSE(other.IsFree(MOD_ALT, 'B'));
  Open();
  EXPECT_TRUE(other.IsFree(MOD_ALT, 'B'));
  EXPECT_TRUE(other.IsFree(MOD_SHIFT | MOD_ALT, 'X'));
  Close();
  EXPECT_FALSE(other.IsFree(MOD_ALT, 'B'));
  EXPECT_FALSE(other.IsFree(MOD_SHIFT | MOD_ALT, 'X'));
}

TEST_F(SettingsDialog, GeneralPageShowsTheSettingsAndOkSavesThem) {
  settings.Write(L"Global_Setting", L"main_menu_show", L"1");
  settings.Write(L"Global_Setting", L"action_onclose", L"0");
  settings.Write(L"Global_Setting", L"action_onmin", L"1");
  settings.Write(L"Global_Setting", L"action_auto_update", L"1");
  Open();
  EXPECT_TRUE(C(kSettingMainMenuShow)->IsChecked());
  EXPECT_FALSE(C(kSettingFaPdf)->IsChecked());  // the default 1, but no association says so
  EXPECT_EQ(General(L"fa_pdf"), L"0");          // ... and the correction is stored
  EXPECT_EQ(dynamic_cast<IBkRadiobox*>(C(kSettingOnClose))->GetCheck(), 0);
  EXPECT_EQ(dynamic_cast<IBkRadiobox*>(C(kSettingOnMin))->GetCheck(), 1);
  EXPECT_EQ(dynamic_cast<IBkRadiobox*>(C(kSettingAutoUpdate))->GetCheck(), 1);

  Click(kSettingMainMenuShow);
  EXPECT_FALSE(C(kSettingMainMenuShow)->IsChecked());
  EXPECT_FALSE(C(kSettingApply)->IsDisabled());
  // In these groups the child index is the stored value: picking child 0 turns automatic update
  // from 1 to 0, and child 1 on the next line turns the close action from 0 to 1.
  ClickControl(window, dynamic_cast<CBkWnd*>(dynamic_cast<CBkPanel*>(C(kSettingAutoUpdate))->GetChildAt(0)));
  ClickControl(window, dynamic_cast<CBkWnd*>(dynamic_cast<CBkPanel*>(C(kSettingOnClose))->GetChildAt(1)));
  Click(kSettingFaTxt);
  // Changing a control alone must not tell the update window anything; that waits for the save.
  EXPECT_TRUE(updateWindow.TakeUpdateModes().empty());

  Click(kSettingOk);
  EXPECT_TRUE(dialog->IsEnded());
  EXPECT_EQ(dialog->GetEndCode(), 1);
  EXPECT_EQ(General(L"main_menu_show"), L"0");
  EXPECT_EQ(General(L"action_onclose"), L"1");
  // This group was not touched, so the save has to write back the value that was loaded.
  EXPECT_EQ(General(L"action_onmin"), L"1");
  EXPECT_EQ(General(L"action_auto_update"), L"0");
  EXPECT_EQ(General(L"fa_txt"), L"1");
  // Exactly one message arrives, and its mode is the same 0 that was stored for
  // action_auto_update.
  EXPECT_EQ(updateWindow.TakeUpdateModes(), std::vector<WPARAM>{0});
  ASSERT_EQ(g_launches.size(), 1u);
  // The launcher is given a full path beside the test program, not a bare name to be searched for.
  EXPECT_EQ(g_launches[0].program, TestFolder() + L"\\Confora.exe");
  EXPECT_EQ(g_launches[0].arguments, L"-apply");
}

TEST_F(SettingsDialog, ApplySavesAndStaysOpenCancelAndCloseSaveNothing) {
  Open();
  Click(kSettingMainMenuShow);
  Click(kSettingApply);
  EXPECT_FALSE(dialog->IsEnded());
  EXPECT_TRUE(C(kSettingApply)->IsDisabled());
  // The box starts unticked with no stored setting, so a single click makes it 1.
  EXPECT_EQ(General(L"main_menu_show"), L"1");
  EXPECT_EQ(g_launches.size(), 1u);

  for (int id : {kSettingCancel, kSettingClose}) {
    // The dialog from the previous round has ended but its window and object are still there, so
    // both are cleared before a new one opens.
    Close();
    Open();
    Click(kSettingMainMenuShow);
    Click(id);
    EXPECT_TRUE(dialog->IsEnded()) << id;
    EXPECT_EQ(dialog->GetEndCode(), 2) << id;
    // The reopened dialog shows the stored 1 and the click would make it 0, so finding 1 proves
    // that the change was dropped.
    EXPECT_EQ(General(L"main_menu_show"), L"1") << id;
  }
  // Still the single launch from Apply; leaving by Cancel or Close adds none.
  EXPECT_EQ(g_launches.size(), 1u);
}

std::vector<int> g_updateChecks;
// Keeps the argument, so the test can check both how often a check was asked for and that it was
// marked as coming from the user.
void RecordUpdateCheck(int userAsked) { g_updateChecks.push_back(userAsked); }

TEST_F(SettingsDialog, CheckNowAsksTheUpdateLibraryAsTheUser) {
  g_updateChecks.clear();
  Open();
  Click(kSettingCheckUpdate);  // nothing set up: logged, nothing else
  CGlobalSettingDlg::SetUpdateCheckAction(RecordUpdateCheck);
  Click(kSettingCheckUpdate);
  // The action is static and TearDown does not reset it, so the test has to remove it itself.
  CGlobalSettingDlg::SetUpdateCheckAction(nullptr);
  // One entry after two clicks: the first, made before an action was set, was not kept for later.
  EXPECT_EQ(g_updateChecks, std::vector<int>{1});
  EXPECT_FALSE(dialog->IsEnded());
  EXPECT_TRUE(C(kSettingApply)->IsDisabled());  // not a change of the settings
}

TEST_F(SettingsDialog, AMissingConfigurationProgramIsLoggedAndTheSaveStands) {
  OverrideProgramLauncher(nullptr);  // the real launch: no Confora.exe beside the tests
  // Guards the real launch: with such a program in the folder, this test would actually start it.
  ASSERT_EQ(GetFileAttributesW((TestFolder() + L"\\Confora.exe").c_str()), INVALID_FILE_ATTRIBUTES);
  Open();
  Click(kSettingMainMenuShow);
  Click(kSettingOk);
  EXPECT_EQ(dialog->GetEndCode(), 1);
  EXPECT_EQ(General(L"main_menu_show"), L"1");
}

TEST_F(SettingsDialog, HotkeyPageListsTheSeventeenKeysFromTheSettings) {
  settings.Write(L"Default_Hotkey", L"readbkg", L"51,0,1,1,82,0");     // Shift+Alt+R
  settings.Write(L"Default_Hotkey", L"findtext", L"55,1,0,0,70");      // damaged: the default
  Open();
  ShowHotkeyPage();
  IBkList* list = dialog->HotkeyList();
  ASSERT_EQ(dialog->RowTexts().size(), 17u);
  for (int row = 0; row < 17; ++row) {
    EXPECT_STREQ(list->GetItem(row, 0, 0)->GetText(), kHotkeyNames[row]) << row;
    CBkHotKeyCtrl* capture = dialog->CaptureOf(row);
    ASSERT_NE(capture, nullptr) << row;
    EXPECT_FALSE(IsFieldShown(row)) << row;
    // The keys of a row are held three ways, in the hidden capture field, the visible text and the
    // dialog's own list of row texts. All three must agree, or the page would show one thing and
    // save another.
    const std::wstring shown = CGlobalSettingDlg::ShownKeyText(capture);
    EXPECT_EQ(std::wstring(dialog->KeyTextOf(row)->GetText()), shown) << row;
    EXPECT_EQ(dialog->RowTexts()[row], std::make_pair(row, shown)) << row;
  }
  EXPECT_EQ(dialog->CaptureOf(0)->GetHotKey(), 'R');
  EXPECT_EQ(dialog->CaptureOf(0)->GetModifiers(), kHotKeyShift | kHotKeyAlt);
  // The damaged text has five numbers, so row 4 falls back to its default Ctrl+F.
  EXPECT_EQ(dialog->CaptureOf(4)->GetHotKey(), 'F');
  EXPECT_EQ(dialog->CaptureOf(4)->GetModifiers(), kHotKeyCtrl);
  EXPECT_EQ(dialog->CaptureOf(16)->GetHotKey(), 'B');  // the boss key
  EXPECT_EQ(dialog->CaptureOf(15)->GetHotKey(), 'X');  // UI 35 is index 45: the snapshot

  // Leaving the page and coming back reads the rows again, dropping unsaved edits.
  EditRow(2, 'K', true, true, false);
  auto* tabs = dynamic_cast<CBkTabControl*>(C(kSettingTabs));
  ClickControl(window, tabs->GetItem(0));
  EXPECT_FALSE(dialog->IsListFilled());
  ShowHotkeyPage();
  // Row 2 is back on its default minus key, since the edit to Ctrl+Shift+K was not saved before
  // the page was left.
  EXPECT_EQ(dialog->CaptureOf(2)->GetHotKey(), VK_OEM_MINUS);
  // Still 17 and not 34: the row texts are emptied before the list is filled a second time.
  EXPECT_EQ(dialog->RowTexts().size(), 17u);
}

TEST_F(SettingsDialog, EditingARowShowsTheCaptureFieldUntilTheRowIsLeft) {
  Open();
  ShowHotkeyPage();
  IBkList* list = dialog->HotkeyList();
  list->SelectRow(3, TRUE);
  // Takes no row number and works on the selected row, so the selection above has to come first.
  dialog->BeginHotkeyEdit();
  EXPECT_EQ(dialog->EditedRow(), 3);
  EXPECT_TRUE(IsFieldShown(3));
  EXPECT_FALSE(dialog->KeyTextOf(3)->IsVisibleEx(FALSE));
  // The keys go to the field's real window, which is the one that turns Ctrl+Alt+J into a captured
  // combination.
  PressKey(dialog->CaptureOf(3)->GetRealHwnd(), 'J', true, false, true);
  const std::wstring captured = CGlobalSettingDlg::ShownKeyText(dialog->CaptureOf(3));
  EXPECT_NE(captured, kNoHotkeyText);

  // A selection change ends the edit: the text shows the new keys, the list is cleared.
  BkNotifyRecord record = {BKN_LIST_SELCHANGED, 0, 0, dynamic_cast<IBkWnd*>(C(kSettingHotkeyList)), 0, 0};
  // The handler is called directly with the record a selection change would bring, so the end of
  // the edit is tested apart from the mouse.
  dialog->OnNotify(&record);
  EXPECT_EQ(dialog->EditedRow(), -1);
  EXPECT_FALSE(IsFieldShown(3));
  EXPECT_TRUE(dialog->KeyTextOf(3)->IsVisibleEx(FALSE));
  EXPECT_EQ(std::wstring(dialog->KeyTextOf(3)->GetText()), captured);
  EXPECT_EQ(dialog->RowTexts()[3].second, captured);
  EXPECT_EQ(list->GetSelectedCount(), 0);
  // Nothing is stored before a save.
  EXPECT_EQ(Hotkey(L"enlarge"), L"<none>");

  // No selected row: nothing to edit.
  dialog->BeginHotkeyEdit();
  EXPECT_EQ(dialog->EditedRow(), -1);
}

TEST_F(SettingsDialog, SaveConflictsStopAtTheFirstOfTheRowsInListOrder) {
  struct Edit {
    int row;
    UINT vk;
    bool ctrl, shift, alt;
  };
  // Each case gives the edits in the order they are made and the row at which the save must stop.
  // That row follows the list and not the order of editing: rows 9 and 5 get the same keys, 9
  // first, yet the conflict is reported at 5. When row 3 takes row 0's Ctrl+E, the stop is at row
  // 0, so nothing is stored. Rows without keys do not conflict with each other.
  struct Row {
    const char* what;
    const wchar_t* storedWidthsize;  // row 7's setting, when given
    std::vector<Edit> edits;
    int conflictRow;  // -1: saved
  } rows[] = {
      {"nothing changed", nullptr, {}, -1},
      {"a later row takes row 0's keys", nullptr, {{3, 'E', true, false, false}}, 0},
      {"two rows take new equal keys", nullptr,
       {{9, 'K', true, true, false}, {5, 'K', true, true, false}}, 5},
      {"two rows without keys", nullptr,
       {{4, 0, false, false, false}, {6, 0, false, false, false}}, -1},
      {"a row takes the file menu's Alt+F", nullptr, {{6, 'F', false, false, true}}, 6},
      {"a stored row holds the open command's Ctrl+O", L"58,1,0,0,79,0", {}, 7},
      {"a row takes the keys a moved row gave up", nullptr,
       {{0, 'R', false, true, true}, {1, 'E', true, false, false}}, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Close();
    // A case must not see what the one before it saved: the file is deleted and the tables in
    // memory are put back to their built-in keys. Both happen after the old dialog is closed and
    // before the new one reads them.
    DeleteFileW(settings.IniPath().c_str());
    ResetHotkeyTables();
    // Written before Open so that the conflict comes from the file and not from an edit: 79 is
    // 'O', so row 7 starts with Ctrl+O.
    if (row.storedWidthsize) settings.Write(L"Default_Hotkey", L"widthsize", row.storedWidthsize);
    Open();
    ShowHotkeyPage();
    for (const Edit& edit : row.edits) EditRow(edit.row, edit.vk, edit.ctrl, edit.shift, edit.alt);
    Click(kSettingOk);
    const bool saved = row.conflictRow < 0;
    EXPECT_EQ(dialog->IsEnded() != 0, saved);
    if (saved) {
      EXPECT_EQ(dialog->GetEndCode(), 1);
      EXPECT_EQ(g_launches.size(), 1u);
      EXPECT_EQ(dialog->Tips(), nullptr);
    } else {
      // The tip points at the conflicting row's capture field; the rows before it are stored,
      // it and the rows after it are not, and nothing else is saved.
      ASSERT_NE(dialog->Tips(), nullptr);
      EXPECT_TRUE(dialog->Tips()->IsShown());
      EXPECT_EQ(dialog->Tips()->GetText(), CBkTips::kConflictText);
      RECT field;
      GetWindowRect(dialog->CaptureOf(row.conflictRow)->GetRealHwnd(), &field);
      RECT tip;
      GetWindowRect(dialog->Tips()->m_hWnd, &tip);
      // The tip's lower left corner sits at the centre of the field. With a field from 100 to 200
      // across, the tip starts at 150.
      EXPECT_EQ(tip.left, (field.left + field.right) / 2);
      EXPECT_EQ(tip.bottom, (field.top + field.bottom) / 2);
      EXPECT_TRUE(g_launches.empty());
      const wchar_t* keys[] = {L"readbkg", L"navgtexpnd", L"narrow",  L"enlarge",
                               L"findtext", L"autosize",  L"readlsize", L"widthsize"};
      for (int i = 0; i < 8; ++i) {
        const bool written = Hotkey(keys[i]).find(L", ") != std::wstring::npos;
        // The eight keys are rows 0 to 7 in list order. A conflict at row 5 means rows 0 to 4 are
        // written and 5 to 7 are not.
        EXPECT_EQ(written, i < row.conflictRow) << i;
      }
      EXPECT_EQ(General(L"main_menu_show"), L"<none>");
    }
    // Emptied for the next case, which expects exactly one launch or none of its own.
    g_launches.clear();
  }
}

TEST_F(SettingsDialog, ARefusedApplyLeavesApplyEnabledAndTheTipGoesAtTheNextTry) {
  Open();
  ShowHotkeyPage();
  EditRow(2, 'E', true, false, false);  // row 0's keys
  Click(kSettingApply);
  EXPECT_FALSE(dialog->IsEnded());
  EXPECT_FALSE(C(kSettingApply)->IsDisabled());
  ASSERT_NE(dialog->Tips(), nullptr);
  // The window handle is kept because the tip object is gone after the next try, and only the
  // handle can then show that its window was destroyed.
  HWND firstTip = dialog->Tips()->m_hWnd;

  EditRow(2, 'M', true, false, false);
  Click(kSettingApply);
  EXPECT_FALSE(IsWindow(firstTip));
  EXPECT_EQ(dialog->Tips(), nullptr);
  EXPECT_TRUE(C(kSettingApply)->IsDisabled());
  // 77 is 'M'. The next check shows that the accepted keys also reached the table in memory, not
  // just the file.
  EXPECT_EQ(Hotkey(L"narrow"), L"53,1,0,0,77, 0");
  EXPECT_EQ(CommandFromKeyState('M', true, false, false), 53);
}

TEST_F(SettingsDialog, AnAcceptedSaveWritesSixNumbersAndAppliesThem) {
  Open();
  ShowHotkeyPage();
  EditRow(0, 'E', true, true, false);
  EditRow(16, VK_F12, false, false, true);  // the boss key, registered system-wide
  // OK ends a row still being edited before it saves.
  dialog->HotkeyList()->SelectRow(1, TRUE);
  dialog->BeginHotkeyEdit();
  // F9 without modifiers, left in the field with the edit still open, so only the click on OK can
  // carry it over into the saved row.
  PressKey(dialog->CaptureOf(1)->GetRealHwnd(), VK_F9, false, false, false);
  Click(kSettingOk);
  EXPECT_EQ(dialog->GetEndCode(), 1);
  EXPECT_EQ(Hotkey(L"readbkg"), L"51,1,1,0,69, 0");
  EXPECT_EQ(Hotkey(L"navgtexpnd"), L"52,0,0,0,120, 0");
  // A row nobody edited is written too, with its default keys in the saved form.
  EXPECT_EQ(Hotkey(L"narrow"), L"53,1,0,0,189, 0");
  // 123 is VK_F12, and the last number is the system-wide flag. It is 1 for this row and 0 for the
  // snapshot row below.
  EXPECT_EQ(Hotkey(L"bosskey"), L"201,0,0,1,123, 1");
  EXPECT_EQ(Hotkey(L"snapshot"), L"200,0,1,1,88, 0");
  EXPECT_EQ(CommandFromKeyState('E', true, true, false), 51);
  // Ctrl+E belonged to command 51 before the save and must now lead to no command.
  EXPECT_EQ(CommandFromKeyState('E', true, false, false), 0);
  EXPECT_EQ(CommandFromKeyState(VK_F9, false, false, false), 52);
  EXPECT_EQ(CommandFromKeyState(VK_F12, false, false, true), 201);
  EXPECT_FALSE(other.IsFree(MOD_ALT, VK_F12));
}

TEST_F(SettingsDialog, RestoreDefaultsWritesAndAppliesTheDefaultsAtOnce) {
  settings.Write(L"Default_Hotkey", L"readbkg", L"51,0,1,1,82,0");
  settings.Write(L"Default_Hotkey", L"fullscreen", L"62,1,0,0,122,0");
  // The stored keys are loaded into memory first. Otherwise the table would still hold the
  // built-in Ctrl+E, and the check after the restore would pass without anything having been
  // restored.
  biz.LoadHotkeys();
  ASSERT_EQ(CommandFromKeyState('R', false, true, true), 51);
  Open();
  ShowHotkeyPage();
  EXPECT_EQ(dialog->CaptureOf(0)->GetHotKey(), 'R');
  Click(kSettingRestoreHotkeys);
  EXPECT_FALSE(C(kSettingApply)->IsDisabled());
  // The file already holds the default, though neither OK nor Apply was clicked, so Cancel after a
  // restore does not bring the old keys back.
  EXPECT_EQ(Hotkey(L"readbkg"), L"51,1,0,0,69,0");
  // The default is written exactly as it is spelled, including the blank after the first zero, so
  // this text differs in form from what a normal save writes.
  EXPECT_EQ(Hotkey(L"fullscreen"), L"62,0, 0,0,122,0");
  EXPECT_EQ(CommandFromKeyState('E', true, false, false), 51);
  EXPECT_EQ(CommandFromKeyState(VK_F11, false, false, false), 62);
  // The open page must follow as well: its rows are read again, so a later save does not write the
  // old keys back.
  EXPECT_EQ(dialog->CaptureOf(0)->GetHotKey(), 'E');
  EXPECT_EQ(dialog->CaptureOf(0)->GetModifiers(), kHotKeyCtrl);
  ASSERT_EQ(dialog->RowTexts().size(), 17u);
  EXPECT_EQ(dialog->RowTexts()[0].second, CGlobalSettingDlg::ShownKeyText(dialog->CaptureOf(0)));
}

TEST_F(SettingsDialog, ScreenshotsOfBothPagesAndOfAConflictTip) {
  Open();
  Shot general = Capture(window);
  // Makes sure the picture is wide enough for the fixed sample points below.
  ASSERT_GT(general.width, 400);
  EXPECT_TRUE(general.Save(TestFolder() + L"\\settings-dialog-general.bmp"));
  // The dialog is canvas inside a hairline frame, and OK is the one accent button.
  EXPECT_EQ(general.At(general.width - 30, general.height / 2), 0xFFFFFFu);
  RECT ok;
  C(kSettingOk)->GetRect(&ok);
  // The button's rectangle is used directly as a position in the picture, which holds only while
  // the layout and the capture share the same origin.
  EXPECT_EQ(general.At(ok.left + 4, ok.top + 4), 0x3A7CA5u);

  ShowHotkeyPage();
  // Ctrl+E is row 0's combination, so the Apply further down is refused and brings up the tip that
  // the last picture needs.
  EditRow(2, 'E', true, false, false);
  // Row 5 is put into editing so that the second picture shows an open capture field next to the
  // plain key texts.
  dialog->HotkeyList()->SelectRow(5, TRUE);
  dialog->BeginHotkeyEdit();
  Pump();
  Shot hotkeys = Capture(window);
  EXPECT_TRUE(hotkeys.Save(TestFolder() + L"\\settings-dialog-hotkeys.bmp"));
  dialog->EndHotkeyEdit();
  Click(kSettingApply);
  ASSERT_NE(dialog->Tips(), nullptr);
  Pump();
  // The tip has a window of its own, so it is captured separately and not as part of the dialog.
  Shot tip = CaptureWindow(dialog->Tips()->m_hWnd);
  EXPECT_TRUE(tip.Save(TestFolder() + L"\\settings-tip.bmp"));
  const BkTipGeometry& g = dialog->Tips()->Geometry();
  // The real window must have the size the tip calculated for itself, or its drawing would be cut
  // off or leave a margin.
  EXPECT_EQ(tip.width, g.window.cx);
  EXPECT_EQ(tip.height, g.window.cy);
}

}  // namespace
