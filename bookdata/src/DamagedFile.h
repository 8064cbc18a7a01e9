// Stored files that cannot be read are moved to a name of their own rather than overwritten:
// what the user had stays on disk for a later version, a repair or a look by hand.
#pragma once

#include "WString.h"

// Moves the file to "<path>.unreadable", or "<path>.unreadable.<n>" (n = 1..99) when earlier
// damaged copies hold those names, and logs where it went. False when it could not be moved
// (the file is then where it was).
bool KeepDamagedFileAside(const CWString& path);
