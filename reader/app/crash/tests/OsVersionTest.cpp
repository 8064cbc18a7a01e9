/*
 * Checks how facts about the Windows version become a small numeric code, and how that code is
 * handed out as text. The first test feeds made-up facts to the mapping, so its result does not
 * depend on the machine; the second asks for the code of the running system and can check just its
 * form and range.
 */
#include <gtest/gtest.h>

#include "app/OsVersion.h"

// Version 5.1 needs the most facts: a home workstation gives 5 or 6 depending on the last flag,
// other workstations give 7 with or without it, a server gives 5, and without extended facts the
// code is 0. Versions 5.0 and 5.2 get their code even without them.
TEST(OsVersion, CodeTable) {
  constexpr BYTE kWork = VER_NT_WORKSTATION;
  constexpr BYTE kServer = VER_NT_SERVER;
  constexpr BYTE kDomain = VER_NT_DOMAIN_CONTROLLER;
  constexpr WORD kHome = VER_SUITE_PERSONAL;
  struct Row {
    OsVersionFacts facts;
    int code;
  } rows[] = {
      {{1, 4, 0, true, 0, 0, false}, 1},
      {{1, 4, 10, true, 0, 0, false}, 2},
      {{1, 4, 90, true, 0, 0, false}, 3},
      {{1, 4, 3, true, 0, 0, false}, 0},
      {{2, 5, 0, true, kWork, 0, false}, 4},
      {{2, 5, 0, false, 0, 0, false}, 4},          // no product type needed
      {{2, 5, 1, true, kWork, kHome, false}, 6},   // home edition
      {{2, 5, 1, true, kWork, kHome, true}, 5},    // media center, starter or tablet
      {{2, 5, 1, true, kWork, 0, false}, 7},       // professional
      {{2, 5, 1, true, kWork, 0, true}, 7},
      {{2, 5, 1, true, kServer, 0, false}, 5},
      {{2, 5, 1, false, 0, 0, false}, 0},          // the kind is unknown
      {{2, 5, 2, true, kServer, 0, false}, 8},
      {{2, 5, 2, false, 0, 0, false}, 8},
      {{2, 5, 3, true, kWork, 0, false}, 0},
      {{2, 6, 0, true, kWork, 0, false}, 9},
      {{2, 6, 1, true, kWork, 0, false}, 10},
      {{2, 6, 2, true, kWork, 0, false}, 0},
      {{2, 6, 0, true, kServer, 0, false}, 11},
      {{2, 6, 3, true, kServer, 0, false}, 11},
      {{2, 6, 1, true, kDomain, 0, false}, 0},
      {{2, 6, 1, false, 0, 0, false}, 0},
      {{2, 4, 0, true, kWork, 0, false}, 0},
      {{2, 10, 0, true, kWork, 0, false}, 0},
      {{3, 5, 1, true, kWork, 0, false}, 0},
  };
  for (const Row& row : rows) {
    const OsVersionFacts& f = row.facts;
    // The message prints the facts of the failing row. The product type is cast to int because a
    // BYTE would be printed as a character.
    EXPECT_EQ(OsVersionCodeOf(f), row.code)
        << f.platform << " " << f.major << "." << f.minor << " ext " << f.hasExtended << " type "
        << int(f.productType) << " suite " << f.suiteMask << " special "
        << f.mediaCenterStarterOrTablet;
  }
}

TEST(OsVersion, ComputedOnceAsDecimalText) {
  // Kept as a reference, since the last check compares addresses and a copy would have its own.
  const CWString& first = GetOsVersionCode();
  ASSERT_FALSE(first.IsEmpty());
  // The digits are checked first because _wtoi returns 0 for text that is no number, and 0 would
  // pass the range check below.
  for (int i = 0; i < first.GetLength(); ++i) EXPECT_TRUE(first[i] >= L'0' && first[i] <= L'9');
  const int code = _wtoi(first);
  EXPECT_TRUE(code >= 0 && code <= 11);
  EXPECT_EQ(&GetOsVersionCode(), &first);
}
