// One hit of a search run, as the searcher records it and the layouts show it.
#pragma once

#include "WString.h"

struct SearchHit {
  int page = 0;  // 1-based; -1 (or 0 for the empty record) shows nothing
  CWString text;  // the search text
  int previousOffset = 0;  // document offset of the hit found before it in the same run
  int offset = 0;          // document offset of the hit's first character
  int reserved = 0;
};
