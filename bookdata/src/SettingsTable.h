// The fixed table of known settings: id (group << 16 | index), ini section, key and default.
#pragma once

#include <windows.h>

struct SettingRow {
  DWORD id;
  const wchar_t* section;
  const wchar_t* key;
  const wchar_t* defaultValue;
};

enum { kSettingRowCount = 56 };
extern const SettingRow SettingsTable[kSettingRowCount];

// The first row with the id formed from the low 16 bits of group and index; null when none
// (the empty rows have id 0 and never match).
const SettingRow* FindSettingRow(unsigned group, unsigned index);
