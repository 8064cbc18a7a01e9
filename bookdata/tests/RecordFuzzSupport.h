// Random records for the fuzz tests: every kind of text unit, numbers on their edges.
#pragma once

#include <string>

#include "WString.h"
#include "ZQRecords.h"
#include "fuzz/Mutations.h"

// Texts of every kind of unit: ASCII, CJK, controls, U+0000, lone surrogates, U+FFFF.
inline CWString RandomText(fuzz::CRandom& random) {
  // Mostly 0 to 11 units, so empty texts come up often; now and then up to 399.
  size_t length = random.OneIn(20) ? random.Below(400) : random.Below(12);
  std::wstring text(length, L' ');
  for (wchar_t& c : text) {
    switch (random.Below(5)) {
      case 0:
        // Runs from 0x20 to 0x7E, the printable ASCII characters.
        c = static_cast<wchar_t>(0x20 + random.Below(0x5F));
        break;
      case 1:
        // Runs from 0x4E00 to 0x9DFF, inside the CJK ideographs.
        c = static_cast<wchar_t>(0x4E00 + random.Below(0x5000));
        break;
      case 2:
        c = static_cast<wchar_t>(random.Below(0x20));
        break;
      case 3:
        c = fuzz::BoundaryUnit<wchar_t>(random);
        break;
      default:
        // Any unit at all, including half of a surrogate pair without its partner.
        c = static_cast<wchar_t>(random.Next());
        break;
    }
  }
  // The length is passed along because the text may contain U+0000, which would otherwise end it
  // early.
  return CWString(text.data(), static_cast<int>(text.size()));
}

inline int RandomInt(fuzz::CRandom& random) {
  return random.OneIn(2) ? fuzz::BoundaryUnit<int>(random) : static_cast<int>(random.Next());
}

// The fields draw from one random sequence, so adding or moving a line changes every later record
// made from the same seed.
inline void Fill(COpenHistoryVesp& r, fuzz::CRandom& random) {
  r.id = RandomInt(random);
  r.extra = RandomText(random);
  r.name = RandomText(random);
  r.local_path = RandomText(random);
  r.date = RandomText(random);
  r.size = RandomInt(random);
  r.cover_path = RandomText(random);
  r.progress = RandomText(random);
}

inline void Fill(CBookInfo& r, fuzz::CRandom& random) {
  r.id = RandomInt(random);
  r.extra = RandomText(random);
  // The blob stores this number as two 4-byte halves, which the tests compare separately.
  r.fileSize = random.Next();
  r.path = RandomText(random);
  r.contentDigest = RandomText(random);
  r.pathDigest = RandomText(random);
}

inline void Fill(CBookVesp& r, fuzz::CRandom& random) {
  r.id = RandomInt(random);
  r.extra = RandomText(random);
  r.name = RandomText(random);
  r.local_path = RandomText(random);
  r.date = RandomText(random);
  r.size = RandomInt(random);
  r.cover_path = RandomText(random);
  r.progress = RandomText(random);
  r.extend_info = RandomText(random);
  r.book_mark = RandomText(random);
  // Picks the CBookInfo overload, so the nested record gets its own id and extra, separate from
  // the book's.
  Fill(r.info, random);
}
