// The operating-system code every usage report carries.
#pragma once

#include <windows.h>

#include "WString.h"

// What the code is computed from. hasExtended is false when only the plain version query
// answered (no product type, no suite mask).
struct OsVersionFacts {
  DWORD platform;
  DWORD major;
  DWORD minor;
  bool hasExtended;
  BYTE productType;
  WORD suiteMask;
  bool mediaCenterStarterOrTablet;  // SM_MEDIACENTER, SM_STARTER or SM_TABLETPC
};

// 1-3 the 9x systems, 4 NT 5.0, 5-7 NT 5.1 (6 home, 7 professional), 8 NT 5.2, 9 NT 6.0 and
// 10 NT 6.1 workstations, 11 NT 6.x servers, 0 anything else.
int OsVersionCodeOf(const OsVersionFacts& facts);
// This system's code as decimal text, computed on the first call.
const CWString& GetOsVersionCode();
