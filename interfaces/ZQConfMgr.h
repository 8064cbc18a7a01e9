// The settings manager of the data library: settings of the per-user "zvreader.ini" addressed
// by setting id (group << 16 | index), with the table's defaults and a change broadcast.
#pragma once

#include <windows.h>

#include "ZVObject.h"
#include "ZVValues.h"

// Posted to every registered window after each SetInt or SetString of a known setting:
// wParam kSettingChangedWParam, lParam the setting id.
enum : UINT { MessageSettingChanged = WM_USER + 2100 };
enum : WPARAM { kSettingChangedWParam = 0x4000D };

// Setting groups.
enum : WORD { ZQSettingGroupGeneral = 1, ZQSettingGroupReading = 2, ZQSettingGroupHotkey = 3 };

inline DWORD ZQSettingId(WORD group, WORD index) {
  return (static_cast<DWORD>(group) << 16) | index;
}

// Every operation answers TRUE or FALSE. A (group, index) without a row in the settings table
// answers FALSE, leaves the output untouched and neither writes nor broadcasts.
struct IZQConfMgr : IZVInterface {
  ZV_INTERFACE_ID(1025);
  // The ini value, or the row's default when the file has none: its leading decimal number.
  virtual BOOL GetInt(WORD group, WORD index, int* out) = 0;
  // The same as text (at most 259 characters).
  virtual BOOL GetString(WORD group, WORD index, IZVString* out) = 0;
  // Writes the value ("%d"), then posts MessageSettingChanged; FALSE when the write failed
  // (the broadcast is posted all the same).
  virtual BOOL SetInt(WORD group, WORD index, int value) = 0;
  // The same for a text. A text the file cannot hold as one value (a CR, LF or U+0000 in it)
  // is refused with FALSE and not written (the broadcast is posted all the same).
  virtual BOOL SetString(WORD group, WORD index, IZVString* value) = 0;
  // The row's default, without reading the file.
  virtual BOOL GetDefaultString(WORD group, WORD index, IZVString* out) = 0;
  virtual BOOL GetDefaultInt(WORD group, WORD index, int* out) = 0;
  // Windows that receive MessageSettingChanged; FALSE when the manager has no observer.
  virtual BOOL AddListener(HWND window) = 0;
  virtual BOOL RemoveListener(HWND window) = 0;
};
