// The notification codes of the toolkit's controls the reader's windows dispatch on (the code of
// a BkNotifyRecord): the main window's command tables and the navigation panel name them here.
#pragma once

#include <cstdint>

enum : uint32_t {
  kCodeButtonDown = 513,
  kCodeClick = 514,
  kCodeDoubleClick = 515,
  kCodeRightClick = 517,
  kCodeEditEnter = 0x10000301,
  kCodeEditChanged = 0x10000303,
  kCodeTabChanged = 0x10000402,
  kCodeFilesDropped = 0x20000100,
  kCodeMenuCommand = 0x10000c01,
};
