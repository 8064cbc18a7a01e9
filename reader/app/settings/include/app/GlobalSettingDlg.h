// The settings dialog ("globalsettingdlg.xml"): general settings, the default-reader choice for
// .pdf and .txt (applied by Confora), and the hot keys with a conflict check that points at the
// offending row with a balloon tip.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/BkTips.h"
#include "app/HotkeyTables.h"
#include "dialog/BkDialog.h"

class CBkHotKeyCtrl;
class IBkList;
class CSettingBiz;

// Control ids of the layout.
enum : int {
  kSettingClose = 3001,
  kSettingApply = 3002,
  kSettingCancel = 3003,
  kSettingOk = 3004,
  kSettingTabs = 3005,
  kSettingMainMenuShow = 3021,
  kSettingOnClose = 3024,
  kSettingOnMin = 3026,
  kSettingFaPdf = 3031,
  kSettingFaTxt = 3032,
  kSettingAutoUpdate = 3041,
  kSettingCheckUpdate = 3042,
  kSettingRestoreHotkeys = 3046,
  kSettingHotkeyList = 3047,
};
// The tab control's page of the hot keys.
constexpr int kHotkeyPage = 1;
// Posted to the update window after a save: wParam the new action_auto_update.
constexpr UINT kReviseUpdateModeMessage = 1480;
// The text a capture field shows for no combination; such rows never conflict.
extern const wchar_t kNoHotkeyText[];

struct SettingControlRow {
  int uiId;
  int control;
};
extern const SettingControlRow kSettingCheckBoxes[3];
extern const SettingControlRow kSettingRadioGroups[3];
struct SettingTrigger {
  int control;
  UINT code;
};
extern const SettingTrigger kSettingChangeTriggers[8];
// Whether a notification of this control counts as a change (it enables Apply).
bool IsSettingChangeTrigger(int control, UINT code);

// The entries of the (row, text) list with exactly this text (case-sensitive); the text of no
// combination never counts.
int CountEqualHotkeyTexts(const std::vector<std::pair<int, std::wstring>>& rows,
                          const std::wstring& text);

// How Confora is started (ShellExecuteW's shape); tests put a recorder in its place. The
// default checks the program exists and logs when it does not.
using ProgramLauncher = bool (*)(HWND owner, const std::wstring& program, const wchar_t* arguments);
void OverrideProgramLauncher(ProgramLauncher launcher);  // null: the default again

class CGlobalSettingDlg : public CBkDialog, public INotify {
 public:
  CGlobalSettingDlg();
  ~CGlobalSettingDlg() override;

  static constexpr const wchar_t* kLayout = L"globalsettingdlg.xml";
  // RunModal on the layout; 1 OK, 2 close or cancel, 0 when the layout cannot be built.
  int Run(HWND owner) { return RunModal(kLayout, owner); }

  // Where a save posts the update mode, and what "check now" runs (the update library's
  // StartAutoUpdate with 1); both set by the program's main run once the update window exists.
  static void SetUpdateWindow(HWND window);
  static void SetUpdateCheckAction(void (*check)(int userAsked));

  // The after-create hook: the base's drop target, then the dialog's own set-up.
  int RegisterDropTarget() override;
  int Release() override;
  void OnAfterFinalMessage() override;
  int OnNotify(const BkNotifyRecord* record) override;

  void OnCreate();
  void LoadControls();
  void Save();
  void LoadHotkeyPage(int mode);
  void BeginHotkeyEdit();
  void EndHotkeyEdit();
  bool SaveHotkeys();

  IBkList* HotkeyList() const { return m_list; }
  int EditedRow() const { return m_editedRow; }
  bool IsListFilled() const { return m_listFilled; }
  const std::vector<std::pair<int, std::wstring>>& RowTexts() const { return m_rowTexts; }
  CBkTips* Tips() const { return m_tips.get(); }
  // The capture field and the key text of a hot-key row, null when the row lacks them.
  CBkHotKeyCtrl* CaptureOf(int row) const;
  CBkWnd* KeyTextOf(int row) const;
  // The combination shown by a capture field, the none text for none.
  static std::wstring ShownKeyText(CBkHotKeyCtrl* capture);

 private:
  CBkWnd* Control(int id) { return FindChildById(id); }
  void EnableApply(bool enable);
  void SuspendGlobalHotkeys();
  void ResumeGlobalHotkeys();
  // The stored value of a hot-key row; a text that does not name a command of the table reads
  // as the row's default.
  HotkeyValue ReadRowValue(int uiId);
  void StoreRowText(int row, const std::wstring& text);

  std::vector<std::pair<int, std::wstring>> m_rowTexts;
  bool m_listFilled = false;
  int m_editedRow = -1;
  IBkList* m_list = nullptr;
  std::unique_ptr<CBkTips> m_tips;
  bool m_hotkeysSuspended = false;
};
