// Open entries: where an open request comes from (the usage reports' "OpenEntry").
#pragma once

enum : int {
  kOpenEntryCmdOpen = 0,
  kOpenEntryWelOpen = 1,
  kOpenEntryWelRecord = 2,
  kOpenEntryMainMenu = 3,
  kOpenEntryMainRecord = 4,
  kOpenEntryFileMenu = 5,
  kOpenEntryFileMenuRecode = 6,
  kOpenEntryDragOpen = 7,
  kOpenEntryToolBarOpen = 8,
  kOpenEntryShortCut = 9,
};
// The entry's report text; empty for an entry outside 0-9.
const wchar_t* OpenEntryText(int entry);
