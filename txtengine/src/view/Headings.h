// The view's heading table: where each chapter of the list starts, in text order.
#pragma once

#include <vector>

#include "WString.h"

struct TxtHeading {
  int offset;
  CWString id;  // the chapter item's id text
};

// The id of the last heading that starts at or before offset; empty before the first one.
CWString GetHeadingAt(const std::vector<TxtHeading>& headings, int offset);
