/*
 * Holds the key combinations of the commands, looks them up and converts them to and from setting
 * text. ResetHotkeyTables copies the constant built-in rows into the tables that key lookup
 * searches, so it has to run before the first lookup. Later changes go into those copies, while
 * FixedCommandOfCombination keeps reading the constant rows.
 */
#include "app/HotkeyTables.h"

#include <cstdio>
#include <cstdlib>
#include <cwctype>

HotkeyItem kDefaultHotkeys[kDefaultHotkeyCount];
HotkeyItem kExtraHotkeys[1];

// {command, ctrl, shift, alt, vk}, UI id of the setting that may change it.
const BuiltInHotkey kBuiltInHotkeys[kDefaultHotkeyCount] = {
    {{1, 1, 0, 0, 'O'}, 0},           {{4, 1, 0, 0, 'Q'}, 0},
    {{3, 0, 0, 0, VK_F1}, 0},         {{86, 1, 0, 0, 'W'}, 0},
    {{87, 1, 1, 0, 'W'}, 0},          {{2, 0, 1, 1, 'S'}, 0},
    {{64, 0, 0, 0, VK_ESCAPE}, 0},    {{68, 1, 0, 0, VK_F4}, 0},
    {{69, 1, 0, 0, VK_TAB}, 0},       {{80, 0, 0, 0, VK_PRIOR}, 0},
    {{81, 0, 0, 0, VK_NEXT}, 0},      {{70, 0, 0, 0, VK_UP}, 0},
    {{71, 0, 0, 0, VK_DOWN}, 0},      {{72, 0, 0, 0, VK_LEFT}, 0},
    {{73, 0, 0, 0, VK_RIGHT}, 0},     {{74, 0, 0, 0, VK_HOME}, 0},
    {{76, 0, 0, 0, VK_END}, 0},       {{75, 1, 0, 0, 'P'}, 0},
    {{51, 1, 0, 0, 'E'}, 20},         {{52, 0, 0, 0, VK_F4}, 21},
    {{54, 1, 0, 0, VK_OEM_PLUS}, 23}, {{53, 1, 0, 0, VK_OEM_MINUS}, 22},
    {{55, 1, 0, 0, 'F'}, 24},         {{56, 1, 0, 0, '0'}, 25},
    {{57, 1, 0, 0, '1'}, 26},         {{58, 1, 0, 0, '2'}, 27},
    {{59, 0, 0, 1, '6'}, 28},         {{60, 0, 0, 1, '3'}, 29},
    {{200, 0, 1, 1, 'X'}, 35},        {{61, 0, 0, 0, VK_F5}, 30},
    {{62, 0, 0, 0, VK_F11}, 31},      {{63, 0, 1, 1, 'L'}, 32},
    {{201, 0, 0, 1, 'B'}, 36},        {{88, 1, 1, 0, VK_OEM_PLUS}, 33},
    {{89, 1, 1, 0, VK_OEM_MINUS}, 34}, {{230, 0, 0, 1, 'F'}, 0},
    {{231, 0, 0, 1, 'V'}, 0},         {{232, 0, 0, 1, 'T'}, 0},
    {{233, 0, 0, 1, 'H'}, 0},         {{kNoneHotkeyCommand, 0, 0, 0, 0}, 0},
};

// Searched after the main table, so a main-table command given the same key wins.
const HotkeyItem kBuiltInExtraHotkeys[1] = {{79, 0, 0, 0, VK_SPACE}};

void ResetHotkeyTables() {
  for (std::size_t i = 0; i < kDefaultHotkeyCount; ++i) kDefaultHotkeys[i] = kBuiltInHotkeys[i].item;
  kExtraHotkeys[0] = kBuiltInExtraHotkeys[0];
}

namespace {

// Modifiers must agree exactly, both pressed and not pressed. The flags of a record have to be 0
// or 1: a record holding 2 would never match.
bool Matches(const HotkeyItem& item, int vk, bool ctrl, bool shift, bool alt) {
  return item.vk == vk && item.ctrl == (ctrl ? 1 : 0) && item.shift == (shift ? 1 : 0) &&
         item.alt == (alt ? 1 : 0);
}

std::wstring Trimmed(const std::wstring& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && iswspace(text[begin])) ++begin;
  while (end > begin && iswspace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

// The first match wins and 0 means no command. With the built-in keys, Ctrl+W gives 86 and
// Ctrl+Shift+W gives 87.
int CommandFromKeyState(int vk, bool ctrl, bool shift, bool alt) {
  for (const HotkeyItem& item : kDefaultHotkeys) {
    // The none record has no keys: no key press may run it.
    if (item.command == kNoneHotkeyCommand) continue;
    if (Matches(item, vk, ctrl, shift, alt)) return item.command;
  }
  for (const HotkeyItem& item : kExtraHotkeys) {
    if (Matches(item, vk, ctrl, shift, alt)) return item.command;
  }
  return 0;
}

// Rows with a setting id are passed over, since their keys can be changed. Ctrl+O gives 1, while
// Ctrl+E gives 0 because setting 20 governs it.
int FixedCommandOfCombination(int ctrl, int shift, int alt, int vk) {
  for (const BuiltInHotkey& row : kBuiltInHotkeys) {
    const HotkeyItem& item = row.item;
    if (row.uiId != 0 || item.command == kNoneHotkeyCommand) continue;
    if (item.ctrl == ctrl && item.shift == shift && item.alt == alt && item.vk == vk)
      return item.command;
  }
  return 0;
}

UINT HotkeyModifiers(int ctrl, int shift, int alt) {
  return (ctrl ? MOD_CONTROL : 0) | (shift ? MOD_SHIFT : 0) | (alt ? MOD_ALT : 0);
}

// Empty pieces are dropped, not kept as blanks: "54, 1,,0" gives "54", "1" and "0". A caller that
// counts pieces thus rejects a text with a gap.
std::vector<std::wstring> SplitText(const wchar_t* text, wchar_t separator) {
  std::vector<std::wstring> pieces;
  if (!text) return pieces;
  const std::wstring whole = Trimmed(text);
  std::size_t start = 0;
  while (start <= whole.size()) {
    std::size_t end = whole.find(separator, start);
    if (end == std::wstring::npos) end = whole.size();
    if (end > start) {
      std::wstring piece = Trimmed(whole.substr(start, end - start));
      if (!piece.empty()) pieces.push_back(piece);
    }
    start = end + 1;
  }
  return pieces;
}

// Any count other than six leaves the value untouched. A piece that is not a number becomes 0.
bool ParseHotkeyValue(const std::vector<std::wstring>& pieces, HotkeyValue* value) {
  if (!value || pieces.size() != 6) return false;
  int* fields[6] = {&value->command, &value->ctrl,  &value->shift,
                    &value->alt,     &value->vk,    &value->global};
  for (int i = 0; i < 6; ++i) *fields[i] = _wtoi(pieces[i].c_str());
  return true;
}

// The parse result is ignored on purpose of the return type: malformed text yields a
// default-constructed value, which callers have to check by its command.
HotkeyValue ParseHotkeyText(const wchar_t* text) {
  HotkeyValue value;
  ParseHotkeyValue(SplitText(text, L','), &value);
  return value;
}

// Writes the fields in the order ParseHotkeyValue reads them, for example "51,1,0,0,69, 0"; the
// blank before the last is trimmed when read back.
std::wstring FormatHotkeyValue(const HotkeyValue& value) {
  // Six numbers of up to 11 characters with their separators need 73 characters including the
  // terminator.
  wchar_t text[96];
  swprintf(text, sizeof(text) / sizeof(text[0]), L"%d,%d,%d,%d,%d, %d", value.command, value.ctrl,
           value.shift, value.alt, value.vk, value.global);
  return text;
}
