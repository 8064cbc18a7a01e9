// The box a modal run shows over a window (a password box, a message box): while one is up the
// window is disabled, and bringing the window forward must bring the box instead, or the keys
// would go to a window that takes none.
#pragma once

#include <windows.h>

// The enabled, visible box owned by `owner` that was active last (the top one); null when the
// owner is enabled or shows none.
HWND ModalBoxOf(HWND owner);
// Brings that box to the front and gives it the keys; false when there is none.
bool BringModalBoxForward(HWND owner);
