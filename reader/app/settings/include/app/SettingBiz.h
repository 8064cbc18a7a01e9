// The settings business object: every reader setting by its UI id (1-36) over the data
// library's settings manager, the hot-key tables and the system-wide hot keys.
#pragma once

#include <windows.h>

#include "ZQConfMgr.h"
#include "ZVCom.h"
#include "app/HotkeyTables.h"

// A UI setting id and the (group, index) of the settings manager it stands for.
struct UiSettingKey {
  WORD group;
  WORD index;
  int uiId;
};
constexpr std::size_t kUiSettingKeyCount = 36;
extern const UiSettingKey kUiSettingKeys[kUiSettingKeyCount];
// The row of a UI id, null when the table has none.
const UiSettingKey* FindUiSettingKey(int uiId);

// UI ids the reader names.
enum : int {
  kUiFaPdf = 5,
  kUiFaTxt = 6,
  kUiActionOnClose = 9,
  kUiActionOnMin = 10,
  kUiAutoUpdate = 11,
  kUiWindowPos = 13,
  kUiMainWinZoomed = 14,
  kUiMainMenuShow = 15,
  kUiFirstHotkey = 20,
  kUiLastHotkey = 36,
};

// How a failure is told to the user (MessageBoxW's shape); tests put a recorder in its place.
using SettingMessageBoxFn = int (*)(HWND owner, const wchar_t* text, const wchar_t* caption,
                                    UINT type);
void OverrideSettingMessageBox(SettingMessageBoxFn box);  // null: MessageBoxW again

class CSettingBiz {
 public:
  // Creates the settings manager through the factory (class 1025) and fills the hot-key tables
  // with the built-in bindings; becomes the process's instance.
  CSettingBiz();
  // The same over a manager the caller made (tests: one over a settings file of their own).
  explicit CSettingBiz(IZQConfMgr* conf);
  virtual ~CSettingBiz();
  CSettingBiz(const CSettingBiz&) = delete;
  CSettingBiz& operator=(const CSettingBiz&) = delete;

  // The process's one instance while it lives, else null.
  static CSettingBiz* Instance();
  // The manager (null when it could not be created); the dialog calls it directly.
  IZQConfMgr* ConfMgr() const { return m_conf.p; }

  // The manager's answer for the UI id's setting; false and nothing touched for a UI id missing
  // from kUiSettingKeys or without a manager.
  BOOL GetInt(int uiId, int* out);
  BOOL GetString(int uiId, IZVString* out);
  BOOL SetInt(int uiId, int value);
  BOOL SetString(int uiId, IZVString* value);

  // The record of the command, else the none record (command 300).
  static HotkeyItem& FindHotkey(int command);
  // Copies the item over the record of its command; false when there is none (the none record
  // itself is never written).
  static bool UpdateHotkey(const HotkeyItem& item);
  // The command of a key pressed now (modifiers read with GetKeyState), 0 when none.
  static int CommandFromKey(int vk);

  // Applies one parsed setting: a global one is registered again for the hot-key window (a
  // refusal is told in a message box); the record of its command takes the keys. 0 only for a
  // null value.
  int SetHotkey(const HotkeyValue* value);
  // Registers (on) or unregisters every command 200-209 of the table for the hot-key window;
  // refusals are silent. Returns 1.
  int RegisterGlobalHotkeys(bool on);
  // Reads the seventeen hot-key settings into the table; a text that does not parse, or that
  // names a command the table lacks, changes nothing.
  void LoadHotkeys();

  // The window that receives WM_HOTKEY (the main window once it exists).
  static void SetHotkeyWindow(HWND window);
  static HWND HotkeyWindow();

 private:
  CZVPtr<IZQConfMgr> m_conf;
};

// The stored main-window rectangle (UI 13, "left, top, right, bottom"). A text that is not four
// numbers reads as the setting's default; false when neither can be read.
bool ReadWindowPosSetting(RECT* out);
// The four numbers of a window_pos text; false unless it holds exactly four numbers.
bool ParseWindowPosText(const wchar_t* text, RECT* out);
