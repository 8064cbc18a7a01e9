/*
 * Reduces the running Windows version to a small decimal code held as text. A query step copies
 * what the system reports into a plain fact record, and a separate mapping step turns those facts
 * into a number without calling the system. The getter joins the two once and keeps the string; 0
 * means the combination has no code.
 */
#include "app/OsVersion.h"

namespace {

constexpr DWORD kPlatform9x = 1;
constexpr DWORD kPlatformNt = 2;

OsVersionFacts QueryFacts() {
  OsVersionFacts facts = {};
  OSVERSIONINFOEXW ex = {};
  ex.dwOSVersionInfoSize = sizeof(ex);
  // The extended call is tried first because it alone supplies product type and suite mask. After
  // the fallback hasExtended stays false, so the mapping does not mistake zeroed fields for real
  // answers.
  if (GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&ex))) {
    facts.platform = ex.dwPlatformId;
    facts.major = ex.dwMajorVersion;
    facts.minor = ex.dwMinorVersion;
    facts.hasExtended = true;
    facts.productType = ex.wProductType;
    facts.suiteMask = ex.wSuiteMask;
  } else {
    OSVERSIONINFOW plain = {};
    plain.dwOSVersionInfoSize = sizeof(plain);
    if (GetVersionExW(&plain)) {
      facts.platform = plain.dwPlatformId;
      facts.major = plain.dwMajorVersion;
      facts.minor = plain.dwMinorVersion;
    }
  }
  facts.mediaCenterStarterOrTablet = GetSystemMetrics(SM_MEDIACENTER) != 0 ||
                                     GetSystemMetrics(SM_STARTER) != 0 ||
                                     GetSystemMetrics(SM_TABLETPC) != 0;
  return facts;
}

}  // namespace

int OsVersionCodeOf(const OsVersionFacts& f) {
  if (f.platform == kPlatform9x) {
    switch (f.minor) {
      case 0: return 1;
      case 10: return 2;
      case 90: return 3;
      default: return 0;
    }
  }
  if (f.platform != kPlatformNt) return 0;
  if (f.major == 5) {
    switch (f.minor) {
      case 0: return 4;
      case 1:
        if (!f.hasExtended) return 0;
        // For 5.1, a workstation without the personal bit gives 7, with it 6, and with it plus a
        // media centre, starter or tablet metric 5. Other product types also reach 5.
        if (f.productType == VER_NT_WORKSTATION) {
          if (!(f.suiteMask & VER_SUITE_PERSONAL)) return 7;
          if (!f.mediaCenterStarterOrTablet) return 6;
        }
        return 5;
      case 2: return 8;
      default: return 0;
    }
  }
  if (f.major == 6) {
    if (!f.hasExtended) return 0;
    if (f.productType == VER_NT_SERVER) return 11;
    if (f.productType == VER_NT_WORKSTATION) {
      if (f.minor == 0) return 9;
      if (f.minor == 1) return 10;
    }
    return 0;
  }
  return 0;
}

const CWString& GetOsVersionCode() {
  static CWString code;
  // Even an unrecognised system formats as "0", which is not empty, so the query is not repeated.
  if (code.IsEmpty()) code.Format(L"%d", OsVersionCodeOf(QueryFacts()));
  return code;
}
