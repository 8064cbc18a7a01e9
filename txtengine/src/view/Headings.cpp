/*
 * Builds the heading table from chapter offsets and finds, by binary search, the heading a text
 * offset falls under.
 */
#include "view/Headings.h"

#include <cwchar>

CWString HeadingId(size_t index) {
  wchar_t number[16];
  swprintf(number, 16, L"%u", static_cast<unsigned>(index));
  return CWString(number);
}

std::vector<TxtHeading> HeadingTable(const std::vector<uint32_t>& offsets) {
  std::vector<TxtHeading> table;
  table.reserve(offsets.size());
  for (size_t i = 0; i < offsets.size(); ++i)
    table.push_back(TxtHeading{static_cast<int>(offsets[i]), HeadingId(i)});
  return table;
}

CWString GetHeadingAt(const std::vector<TxtHeading>& headings, int offset) {
  int count = static_cast<int>(headings.size());
  int lo = 0;
  int hi = count - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    if (static_cast<unsigned>(headings[mid].offset) > static_cast<unsigned>(offset)) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  // With headings at 0, 100 and 250, offset 120 leaves hi at 1, giving id "1".
  if (hi >= 0 && hi < count) return headings[hi].id;
  return CWString();
}
