// Character widths for the split: two built-in tables of advance widths (one signed byte per
// UTF-16 code unit) standing for the two faces the reader offers at 14 pixels, chosen by the
// selected font's metrics; any other font is measured by the platform.
#pragma once

#include <windows.h>

namespace splitcore {

enum class WidthSource { Table0, Table1, Platform };

// Table 0 when the metrics are average 7, maximum 20, weight 400, first U+0020, last U+FFEE;
// table 1 for average 7, maximum 14, weight 400, first U+0020, last U+FFE5; else the platform.
WidthSource PickWidthSource(const TEXTMETRICW& metrics);

// The 65,536 widths of a table source; null for the platform.
const signed char* WidthTable(WidthSource source);

}  // namespace splitcore
