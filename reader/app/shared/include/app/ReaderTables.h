// Process-wide tables the start-up defines and the settings dialog reads.
#pragma once

#include <cstddef>

// A default-reader choice of the settings dialog: the check box's UI id and its extension.
struct FileAssociationRow {
  int uiId;
  const wchar_t* extension;
};
// 5 ".pdf", 6 ".txt", 7 ".epub", 8 ".chm", in this order.
extern const FileAssociationRow FileAssociationTable[4];

constexpr std::size_t kHotkeyCount = 17;
// The display names of the user-editable hot keys, in the order of the hot-key settings; row r
// is the hot-key page's UI id 20 + r.
extern const wchar_t* const HotkeyNames[kHotkeyCount];
// The settings dialog's name for the same table.
inline const wchar_t* const (&kHotkeyNames)[kHotkeyCount] = HotkeyNames;
constexpr int kFirstHotkeyUiId = 20;
