/*
 * Runs the settings dialog: OnCreate fills the controls from CSettingBiz and hooks their
 * notifications, and OnNotify drives the rest. The hot-key page is filled when its tab is
 * selected, and a row is edited by swapping its text for a capture field. SaveHotkeys comes before
 * Save on both Apply and OK, because a conflict it finds must stop the rest of the save. The
 * system-wide hot keys are released while the dialog is up and registered again as it goes away.
 */
#include "app/GlobalSettingDlg.h"

#include <shellapi.h>

#include "ZvTrakLog.h"
#include "app/FileAssociation.h"
#include "app/ReaderPaths.h"
#include "app/ReaderTables.h"
#include "app/SettingBiz.h"
#include "ctl/BkCheckBox.h"
#include "ctl/BkHotKeyCtrl.h"
#include "ctl/BkList.h"
#include "ctl/BkRadioBox.h"
#include "ctl/BkTabControl.h"

const wchar_t kNoHotkeyText[] = L"无";

const SettingControlRow kSettingCheckBoxes[3] = {
    {kUiMainMenuShow, kSettingMainMenuShow}, {kUiFaPdf, kSettingFaPdf}, {kUiFaTxt, kSettingFaTxt}};
const SettingControlRow kSettingRadioGroups[3] = {
    {kUiActionOnClose, kSettingOnClose}, {kUiActionOnMin, kSettingOnMin},
    {kUiAutoUpdate, kSettingAutoUpdate}};
// Both control and code must match for Apply to be enabled. A double click on the hot-key list
// counts as a change as soon as the edit starts, before a key has been pressed.
const SettingTrigger kSettingChangeTriggers[8] = {
    {kSettingRestoreHotkeys, 514}, {kSettingHotkeyList, BKN_LIST_DBLCLK},
    {kSettingOnClose, 514},        {kSettingOnMin, 514},
    {kSettingAutoUpdate, 514},     {kSettingMainMenuShow, BKN_CHECK_CHANGED},
    {kSettingFaPdf, BKN_CHECK_CHANGED}, {kSettingFaTxt, BKN_CHECK_CHANGED}};

namespace {

// Every control the dialog listens to (the layout's order of registration).
const int kNotifiedControls[] = {kSettingClose,         kSettingApply,      kSettingCancel,
                                 kSettingOk,            kSettingCheckUpdate, kSettingTabs,
                                 kSettingHotkeyList,    kSettingRestoreHotkeys, kSettingOnClose,
                                 kSettingOnMin,         kSettingFaPdf,      kSettingFaTxt,
                                 kSettingAutoUpdate,    kSettingMainMenuShow};

// Shared by all instances of the dialog and null until set. Save posts the new update mode to the
// window, and the check button calls the function.
HWND g_updateWindow = nullptr;
void (*g_updateCheck)(int) = nullptr;

bool LaunchProgram(HWND owner, const std::wstring& program, const wchar_t* arguments) {
  if (GetFileAttributesW(program.c_str()) == INVALID_FILE_ATTRIBUTES) {
    TrakLog(L"settings: %ls is missing; the settings are saved, associations not applied",
            program.c_str());
    return false;
  }
  // ShellExecuteW reports success with a value above 32; 32 and below are error codes.
  const INT_PTR result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(owner, nullptr, program.c_str(), arguments, nullptr, SW_SHOW));
  if (result <= 32) TrakLog(L"settings: %ls cannot be started (%d)", program.c_str(), int(result));
  return result > 32;
}
ProgramLauncher g_launcher = LaunchProgram;

bool IsText(IBkWnd* element) {
  auto* control = dynamic_cast<CBkWnd*>(element);
  return control && control->IsClass("text");
}

// Null means the setting is no file association, and LoadControls then takes its stored value
// without asking the registry.
const wchar_t* AssociationExtension(int uiId) {
  for (const FileAssociationRow& row : FileAssociationTable) {
    if (row.uiId == uiId) return row.extension;
  }
  return nullptr;
}

WORD HotkeyFlags(const HotkeyValue& value) {
  return static_cast<WORD>((value.shift ? kHotKeyShift : 0) | (value.ctrl ? kHotKeyCtrl : 0) |
                           (value.alt ? kHotKeyAlt : 0));
}

}  // namespace

bool IsSettingChangeTrigger(int control, UINT code) {
  for (const SettingTrigger& trigger : kSettingChangeTriggers) {
    if (trigger.control == control && trigger.code == code) return true;
  }
  return false;
}

// The count includes the row being tested, so a conflict is a result above 1: two rows showing the
// same text give 2. Rows without a key give 0, since several of them may stand side by side.
int CountEqualHotkeyTexts(const std::vector<std::pair<int, std::wstring>>& rows,
                          const std::wstring& text) {
  if (text.empty() || text == kNoHotkeyText) return 0;
  int count = 0;
  for (const auto& row : rows) {
    if (row.second == text) ++count;
  }
  return count;
}

void OverrideProgramLauncher(ProgramLauncher launcher) {
  g_launcher = launcher ? launcher : LaunchProgram;
}

CGlobalSettingDlg::CGlobalSettingDlg() = default;

CGlobalSettingDlg::~CGlobalSettingDlg() {
  m_tips.reset();
  ResumeGlobalHotkeys();
}

void CGlobalSettingDlg::SetUpdateWindow(HWND window) { g_updateWindow = window; }

void CGlobalSettingDlg::SetUpdateCheckAction(void (*check)(int)) { g_updateCheck = check; }

// The dialog's own setup hangs on this call and runs after the base class has done its part.
// OnCreate works on m_hWnd, so the window has to exist by now.
int CGlobalSettingDlg::RegisterDropTarget() {
  const int registered = CBkDialog::RegisterDropTarget();
  OnCreate();
  return registered;
}

int CGlobalSettingDlg::Release() {
  const int result = CBkDialog::Release();
  ResumeGlobalHotkeys();
  return result;
}

void CGlobalSettingDlg::OnAfterFinalMessage() {
  // The tip went with its owner; the hot keys come back as the window goes.
  m_tips.reset();
  ResumeGlobalHotkeys();
  m_list = nullptr;
  m_editedRow = -1;
}

// The flag is set only when a CSettingBiz was there to release the keys, so ResumeGlobalHotkeys
// never registers what was not released here.
void CGlobalSettingDlg::SuspendGlobalHotkeys() {
  CSettingBiz* biz = CSettingBiz::Instance();
  if (!biz) return;
  biz->RegisterGlobalHotkeys(false);
  m_hotkeysSuspended = true;
}

// Reached from Release, OnAfterFinalMessage and the destructor. The flag is cleared first, so one
// suspension is undone once whichever of them runs first. Registration reads the live hot-key
// table and so picks up combinations saved in the dialog.
void CGlobalSettingDlg::ResumeGlobalHotkeys() {
  if (!m_hotkeysSuspended) return;
  m_hotkeysSuspended = false;
  if (CSettingBiz* biz = CSettingBiz::Instance()) biz->RegisterGlobalHotkeys(true);
}

void CGlobalSettingDlg::OnCreate() {
  const LONG_PTR style = ::GetWindowLongPtrW(m_hWnd, GWL_STYLE);
  const LONG_PTR unwanted = WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  // A changed frame style shows only after SetWindowPos with SWP_FRAMECHANGED; the other flags
  // keep place, size, order and activation as they are.
  if (style & unwanted) {
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, style & ~unwanted);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
  }
  for (int id : kNotifiedControls) {
    if (CBkWnd* control = Control(id)) control->SetNotify(this);
  }
  LoadControls();
  // Turned off after loading, because the controls already report to this dialog and a change
  // report raised while filling them would enable the button.
  if (CBkWnd* apply = Control(kSettingApply)) apply->SetDisable(TRUE);
  // Looked up before the tab is selected: a tab notification can lead to LoadHotkeyPage, which
  // does nothing without the list.
  m_list = dynamic_cast<IBkList*>(Control(kSettingHotkeyList));
  if (auto* tabs = dynamic_cast<CBkTabControl*>(Control(kSettingTabs))) tabs->SetCurSel(0);
  // Windows takes a registered combination before the focused window sees it, so a capture field
  // could not receive one that is still registered.
  SuspendGlobalHotkeys();
}

// A setting that cannot be read leaves its control as it was.
void CGlobalSettingDlg::LoadControls() {
  CSettingBiz* biz = CSettingBiz::Instance();
  if (!biz) return;
  for (const SettingControlRow& row : kSettingRadioGroups) {
    auto* radios = dynamic_cast<IBkRadiobox*>(Control(row.control));
    int value = 0;
    if (radios && biz->GetInt(row.uiId, &value)) radios->SetCheck(value);
  }
  for (const SettingControlRow& row : kSettingCheckBoxes) {
    CBkWnd* box = Control(row.control);
    int value = 0;
    if (!box || !biz->GetInt(row.uiId, &value)) continue;
    if (const wchar_t* extension = AssociationExtension(row.uiId)) {
      const int corrected = CorrectAssociationSetting(extension, value);
      // The correction is written at once, without waiting for Apply. With 1 stored and neither
      // registry check agreeing, 0 is stored and the box is cleared.
      if (corrected != value) biz->SetInt(row.uiId, corrected);
      value = corrected;
    }
    box->SetCheck(value ? TRUE : FALSE);
  }
}

void CGlobalSettingDlg::EnableApply(bool enable) {
  if (CBkWnd* apply = Control(kSettingApply)) apply->SetDisable(enable ? FALSE : TRUE);
}

// The change test runs ahead of the switch, so the case for the same control sees Apply already
// enabled. The result is 0 whatever was handled.
int CGlobalSettingDlg::OnNotify(const BkNotifyRecord* record) {
  if (!record || !record->sender) return 0;
  const int id = record->sender->GetID();
  const UINT code = record->code;
  if (IsSettingChangeTrigger(id, code)) EnableApply(true);
  switch (id) {
    case kSettingClose:
    case kSettingCancel:
      if (code == 514) EndDialog(2);
      break;
    case kSettingApply:
      if (code == 514) {
        // Closes an open field first, so that its text is in m_rowTexts when SaveHotkeys looks for
        // duplicates.
        EndHotkeyEdit();
        EnableApply(false);
        if (SaveHotkeys()) {
          Save();
        } else {
          EnableApply(true);  // the refused changes are still there to apply
        }
      }
      break;
    case kSettingOk:
      if (code == 514) {
        EndHotkeyEdit();
        // A refused save leaves the dialog open with the conflict tip showing, and Save is not
        // reached.
        if (SaveHotkeys()) {
          Save();
          EndDialog(1);
        }
      }
      break;
    case kSettingTabs:
      if (code == BKN_TAB_SELCHANGED) {
        EndHotkeyEdit();
        // The high word of the data is compared with the hot-key page's number. Going to another
        // page clears m_listFilled, so the next fill starts its texts afresh.
        if (HIWORD(static_cast<DWORD>(record->data)) == kHotkeyPage) {
          LoadHotkeyPage(0);
        } else {
          m_listFilled = false;
        }
      }
      break;
    case kSettingHotkeyList:
      if (code == BKN_LIST_DBLCLK) {
        BeginHotkeyEdit();
      } else if (code == BKN_LIST_SELCHANGED || code == BKN_WHEELSCROLLED ||
                 code == BKN_LIST_ITEMLEAVE) {
        // The capture field belongs to one row, so the edit is finished as soon as the selection
        // changes, the list scrolls or the item is left.
        EndHotkeyEdit();
      }
      break;
    case kSettingCheckUpdate:
      if (code == 514) {
        if (g_updateCheck) {
          g_updateCheck(1);
        } else {
          TrakLog(L"settings: no update check is set up");
        }
      }
      break;
    case kSettingRestoreHotkeys:
      if (code == 514) {
        EndHotkeyEdit();
        // Cleared so that the first restored row empties m_rowTexts; otherwise the defaults would
        // be added to the old texts and count as duplicates of them.
        m_listFilled = false;
        LoadHotkeyPage(1);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Writes check boxes and radio groups; hot keys are left to SaveHotkeys, which has to succeed
// first.
void CGlobalSettingDlg::Save() {
  CSettingBiz* biz = CSettingBiz::Instance();
  if (!biz) return;
  for (const SettingControlRow& row : kSettingCheckBoxes) {
    if (CBkWnd* box = Control(row.control)) biz->SetInt(row.uiId, box->IsChecked() ? 1 : 0);
  }
  for (const SettingControlRow& row : kSettingRadioGroups) {
    auto* radios = dynamic_cast<IBkRadiobox*>(Control(row.control));
    if (!radios) continue;
    // A box with no radio selected keeps the stored value.
    const int value = radios->GetCheck();
    if (value < 0) continue;
    biz->SetInt(row.uiId, value);
    if (row.uiId == kUiAutoUpdate && g_updateWindow)
      ::PostMessageW(g_updateWindow, kReviseUpdateModeMessage, static_cast<WPARAM>(value), 0);
  }
  // Started after the settings have been written. The result is not looked at, so a program that
  // cannot start undoes none of them.
  g_launcher(m_hWnd, std::wstring(GetProgramFolder().GetString()) + L"\\Confora.exe", L"-apply");
}

// Column 1 of a row holds two children: the shown text at 0 and the capture field at 1. This and
// KeyTextOf give null for a missing list, a negative row or a child of another type.
CBkHotKeyCtrl* CGlobalSettingDlg::CaptureOf(int row) const {
  if (!m_list || row < 0) return nullptr;
  return dynamic_cast<CBkHotKeyCtrl*>(m_list->GetItem(row, 1, 1));
}

CBkWnd* CGlobalSettingDlg::KeyTextOf(int row) const {
  if (!m_list || row < 0) return nullptr;
  IBkWnd* element = m_list->GetItem(row, 1, 0);
  return IsText(element) ? dynamic_cast<CBkWnd*>(element) : nullptr;
}

// A row without a key gets the same placeholder everywhere, the one CountEqualHotkeyTexts leaves
// out of its count.
std::wstring CGlobalSettingDlg::ShownKeyText(CBkHotKeyCtrl* capture) {
  if (!capture) return kNoHotkeyText;
  const std::wstring text = capture->GetHotKeyText();
  return text.empty() ? std::wstring(kNoHotkeyText) : text;
}

HotkeyValue CGlobalSettingDlg::ReadRowValue(int uiId) {
  CSettingBiz* biz = CSettingBiz::Instance();
  const UiSettingKey* key = FindUiSettingKey(uiId);
  CZVPtr<IZVString> text;
  if (!biz || !key || FAILED(text.CreateInstance(3))) return HotkeyValue();
  HotkeyValue value;
  if (biz->GetString(uiId, text.p)) value = ParseHotkeyText(text->GetString());
  // FindHotkey answers an unknown command with the none record, so this comparison tells a usable
  // setting from a damaged one. If no default can be read either, the value is returned as it was
  // parsed.
  if (CSettingBiz::FindHotkey(value.command).command != kNoneHotkeyCommand) return value;
  // A damaged setting reads as its default, so that a save writes a usable value back.
  text->SetString(nullptr);
  if (biz->ConfMgr() && biz->ConfMgr()->GetDefaultString(key->group, key->index, text.p))
    return ParseHotkeyText(text->GetString());
  return value;
}

// Mode 0 rebuilds the rows from the stored settings. Any other mode puts the defaults into the
// existing rows and also into the settings and the live table at once, so a later Cancel does not
// bring the old keys back. Row b must stay the setting kUiFirstHotkey + b, because SaveHotkeys
// finds the setting by the row number.
void CGlobalSettingDlg::LoadHotkeyPage(int mode) {
  CSettingBiz* biz = CSettingBiz::Instance();
  if (!biz || !m_list) return;
  if (mode == 0) {
    m_list->DeleteAllRows();
    m_editedRow = -1;
  }
  for (int b = 0; b < static_cast<int>(kHotkeyCount); ++b) {
    const int uiId = kUiFirstHotkey + b;
    const UiSettingKey* key = FindUiSettingKey(uiId);
    HotkeyValue value;
    int row = b;
    if (mode == 0) {
      value = ReadRowValue(uiId);
      row = m_list->AddRow();
    } else {
      CZVPtr<IZVString> text;
      // A default that cannot be read skips the row, which keeps its present keys and text.
      if (FAILED(text.CreateInstance(3)) || !biz->ConfMgr() ||
          !biz->ConfMgr()->GetDefaultString(key->group, key->index, text.p))
        continue;
      biz->ConfMgr()->SetString(key->group, key->index, text.p);
      value = ParseHotkeyText(text->GetString());
    }
    CBkHotKeyCtrl* capture = CaptureOf(row);
    if (capture) {
      // A negative key code is shown as no key.
      capture->SetHotKey(static_cast<WORD>(value.vk > 0 ? value.vk : 0), HotkeyFlags(value));
      CBkWnd* keyText = KeyTextOf(row);
      if (keyText) {
        // Every fill starts the list of shown texts afresh, so no stale row can conflict.
        if (!m_listFilled) m_rowTexts.clear();
        const std::wstring shown = ShownKeyText(capture);
        m_rowTexts.emplace_back(b, shown);
        keyText->SetText(shown.c_str());
        keyText->SetVisible(TRUE, TRUE);
        capture->SetVisible(FALSE, TRUE);
        // Set at the first row filled, so the rows after it add to m_rowTexts instead of clearing
        // it.
        m_listFilled = true;
      }
    }
    if (mode == 0) {
      if (IBkWnd* name = m_list->GetItem(row, 0, 0)) name->SetText(kHotkeyNames[b]);
    } else {
      biz->SetHotkey(&value);
    }
  }
}

void CGlobalSettingDlg::BeginHotkeyEdit() {
  if (!m_list) return;
  // Read before another row's edit is ended, since EndHotkeyEdit clears the selection.
  const int row = m_list->GetLastSelected();
  if (row < 0) return;
  if (m_editedRow >= 0 && m_editedRow != row) EndHotkeyEdit();
  CBkHotKeyCtrl* capture = CaptureOf(row);
  if (CBkWnd* keyText = KeyTextOf(row)) keyText->SetVisible(FALSE, TRUE);
  if (!capture) return;
  HWND field = capture->GetRealHwnd();
  // The field's own flag: the dialog itself may still be hidden.
  if (field && !(::GetWindowLongPtrW(field, GWL_STYLE) & WS_VISIBLE)) {
    capture->SetVisible(TRUE, TRUE);
    capture->SetFocus();
    // Equal start and end place a caret without selecting anything, and a position past the text
    // is taken as its end.
    const int length = ::GetWindowTextLengthW(field);
    ::SendMessageW(field, EM_SETSEL, length + 1, length + 1);
    ::SendMessageW(field, EM_SCROLLCARET, 0, 0);
    m_editedRow = row;
  }
}

// Does nothing when no row is being edited, so OnNotify can call it ahead of other work without
// checking.
void CGlobalSettingDlg::EndHotkeyEdit() {
  if (m_editedRow < 0) return;
  // Cleared first: clearing the selection below reports back here.
  const int row = m_editedRow;
  m_editedRow = -1;
  CBkHotKeyCtrl* capture = CaptureOf(row);
  if (!capture) return;
  const std::wstring text = ShownKeyText(capture);
  HWND field = capture->GetRealHwnd();
  capture->KillFocus();
  // Moves the keyboard focus to the dialog before the field is hidden, so that keystrokes do not
  // go on into an invisible control.
  if (field && ::GetFocus() == field) ::SetFocus(m_hWnd);
  capture->SetVisible(FALSE, TRUE);
  if (CBkWnd* keyText = KeyTextOf(row)) {
    keyText->SetText(text.c_str());
    keyText->SetVisible(TRUE, TRUE);
  }
  m_list->ClearSelection();
  StoreRowText(row, text);
}

// Replaces the text of a listed row and never adds one; a row that was not filled stays out of the
// duplicate count.
void CGlobalSettingDlg::StoreRowText(int row, const std::wstring& text) {
  for (auto& entry : m_rowTexts) {
    if (entry.first == row) {
      entry.second = text;
      return;
    }
  }
}

// Returns true when there is nothing to save, as when the hot-key page was never opened and the
// list has no rows, so that the other settings still get saved.
bool CGlobalSettingDlg::SaveHotkeys() {
  if (m_tips) {
    m_tips->Hide();
    m_tips.reset();
  }
  CSettingBiz* biz = CSettingBiz::Instance();
  if (!m_list || m_list->GetRowCount() == 0 || !biz) return true;
  const int rows = std::min(m_list->GetRowCount(), static_cast<int>(kHotkeyCount));
  int conflict = -1;
  // Rows are stored one at a time, so a conflict at row 3 leaves rows 0 to 2 already written. If
  // rows 2 and 5 share a combination, the loop stops at 2. Ctrl+O stops it on a single row,
  // because a fixed command owns it.
  for (int i = 0; i < rows; ++i) {
    CBkHotKeyCtrl* capture = CaptureOf(i);
    if (!capture) continue;
    const int vk = capture->GetHotKey();
    const WORD flags = capture->GetModifiers();
    const int ctrl = (flags & kHotKeyCtrl) ? 1 : 0;
    const int shift = (flags & kHotKeyShift) ? 1 : 0;
    const int alt = (flags & kHotKeyAlt) ? 1 : 0;
    // Two rows with one combination, or a row given a combination a fixed command runs first
    // (it would be saved and never fire), stop the save at that row.
    if (CountEqualHotkeyTexts(m_rowTexts, ShownKeyText(capture)) > 1 ||
        (vk != 0 && FixedCommandOfCombination(ctrl, shift, alt, vk) != 0)) {
      conflict = i;
      break;
    }
    const int uiId = kUiFirstHotkey + i;
    const HotkeyValue stored = ReadRowValue(uiId);
    // The row edits keys alone; the command and the global field are carried over from the
    // setting.
    const HotkeyValue value{stored.command, ctrl, shift, alt, vk, stored.global};
    // Unchanged keys skip SetHotkey unless the global field is set, in which case it is called
    // regardless. The text below is written either way, which replaces a damaged setting.
    if (ctrl != stored.ctrl || shift != stored.shift || alt != stored.alt || vk != stored.vk ||
        stored.global)
      biz->SetHotkey(&value);
    CZVPtr<IZVString> text;
    if (SUCCEEDED(text.CreateInstance(3))) {
      text->SetString(FormatHotkeyValue(value).c_str());
      biz->SetString(uiId, text.p);
    }
    CSettingBiz::UpdateHotkey({value.command, ctrl, shift, alt, vk});
  }
  if (conflict < 0) return true;

  POINT at = {0, 0};
  // Not null here: the loop records a conflict only for a row whose capture it has found.
  CBkHotKeyCtrl* capture = CaptureOf(conflict);
  RECT rect = {};
  // The window rectangle is in screen coordinates and is mapped to the dialog's client area, where
  // the tip is placed. A field from (100, 40) to (180, 60) puts it at (140, 50).
  if (HWND field = capture->GetRealHwnd()) {
    ::GetWindowRect(field, &rect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
  } else {
    capture->GetRect(&rect);
  }
  at = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  // Kept in a member because the tip outlives this call; the next save hides it first.
  m_tips = std::make_unique<CBkTips>();
  m_tips->SetText(CBkTips::kConflictText);
  m_tips->SetMaxWidth(200);
  m_tips->SetDelay(2000);
  m_tips->Show(m_hWnd, at.x, at.y);
  return false;
}
