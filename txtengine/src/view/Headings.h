// The view's heading table: where each chapter of the list starts, in text order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "WString.h"

struct TxtHeading {
  int offset;
  CWString id;  // the chapter item's id text
};

// A chapter item's id: its index in the list, in decimal.
CWString HeadingId(size_t index);
// The table of headings found at these offsets, in text order, with their items' ids.
std::vector<TxtHeading> HeadingTable(const std::vector<uint32_t>& offsets);

// The id of the last heading that starts at or before offset; empty before the first one.
CWString GetHeadingAt(const std::vector<TxtHeading>& headings, int offset);
