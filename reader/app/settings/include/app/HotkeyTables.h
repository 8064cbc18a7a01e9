// The reader's hot-key tables: the default key bindings of its commands (seventeen of them the
// user may change), the one extra binding, and the text form of a hot-key setting.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

// One binding: a command and the keys that run it. A modifier is 1 when held, 0 when up; the
// key is a Windows virtual-key code (letters and digits their upper-case ASCII codes).
struct HotkeyItem {
  int command;
  int ctrl;
  int shift;
  int alt;
  int vk;
};

// A hot-key setting parsed from its text "command,ctrl,shift,alt,vk,global". The defaults are
// what a text with other than six numbers leaves: command 0 names no binding.
struct HotkeyValue {
  int command = 0;
  int ctrl = 0;
  int shift = 0;
  int alt = 0;
  int vk = -1;
  int global = 0;  // 1: registered system-wide when applied
};

constexpr std::size_t kDefaultHotkeyCount = 40;
// The command of the last record, which has no keys: what a lookup of a missing command gets.
constexpr int kNoneHotkeyCommand = 300;
// Commands registered system-wide: 200 snapshot, 201 boss key, up to 209.
constexpr int kFirstGlobalHotkeyCommand = 200;
constexpr int kGlobalHotkeyCommandEnd = 210;

// The process-wide tables; CSettingBiz fills them from the built-in bindings when it is made.
extern HotkeyItem kDefaultHotkeys[kDefaultHotkeyCount];
extern HotkeyItem kExtraHotkeys[1];

// A built-in binding and the UI setting id through which the user may change it (0: fixed).
struct BuiltInHotkey {
  HotkeyItem item;
  int uiId;
};
extern const BuiltInHotkey kBuiltInHotkeys[kDefaultHotkeyCount];
extern const HotkeyItem kBuiltInExtraHotkeys[1];
// Puts the built-in bindings back into both tables.
void ResetHotkeyTables();

// The command a key gives with these modifiers held: the first record of the main table whose
// key and every modifier match, else of the extra table; 0 when none does.
int CommandFromKeyState(int vk, bool ctrl, bool shift, bool alt);
// The fixed (not user-settable) command the combination already runs, 0 when none: a settable
// row given such a combination would be saved and never fire.
int FixedCommandOfCombination(int ctrl, int shift, int alt, int vk);

// MOD_CONTROL / MOD_SHIFT / MOD_ALT of a binding, for RegisterHotKey.
UINT HotkeyModifiers(int ctrl, int shift, int alt);

// The text with white space trimmed at both ends, cut at the separator; empty pieces are
// skipped (a run of separators counts as one) and each piece is trimmed.
std::vector<std::wstring> SplitText(const wchar_t* text, wchar_t separator);
// Only exactly six pieces replace the six values (command, ctrl, shift, alt, vk, global), each
// read as _wtoi reads it; false (and the value untouched) otherwise.
bool ParseHotkeyValue(const std::vector<std::wstring>& pieces, HotkeyValue* value);
// Split and parse in one step, from the defaults.
HotkeyValue ParseHotkeyText(const wchar_t* text);
// "%d,%d,%d,%d,%d, %d": the form the settings dialog stores (a blank before the global flag).
std::wstring FormatHotkeyValue(const HotkeyValue& value);
