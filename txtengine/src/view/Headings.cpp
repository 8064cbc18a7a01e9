#include "view/Headings.h"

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
  if (hi >= 0 && hi < count) return headings[hi].id;
  return CWString();
}
