/*
 * Builds two width tables in memory from short range lists and matches a font's metrics to one of
 * them. Each table starts at width 7, then takes its ranges, and last the control characters;
 * table 0 also gets its ASCII widths in between. Both are built together on the first request for
 * either, and the pointers handed out stay valid until the program ends.
 */
#include "splitcore/WidthTables.h"

#include <string.h>

namespace splitcore {
namespace {

struct Range {
  unsigned first, last;
  signed char width;
};

// Advances of the printable ASCII characters U+0020 .. U+007E in the face of table 0.
const signed char kTable0Ascii[95] = {
    4,  4,  6,  8,  8,  12, 12, 3,  5,  5,  6,  10, 3,  6,  3,  6,   // space .. /
    8,  8,  8,  8,  8,  8,  8,  8,  8,  8,                           // 0 .. 9
    3,  3,  10, 10, 10, 6,  14,                                      // : .. @
    10, 9,  9,  11, 8,  7,  10, 11, 4,  5,  9,  7,  14,              // A .. M
    11, 11, 9,  11, 9,  8,  8,  10, 9,  14, 9,  8,  8,               // N .. Z
    5,  6,  5,  10, 6,  4,                                           // [ .. `
    8,  9,  7,  9,  8,  5,  9,  9,  4,  4,  8,  4,  13,              // a .. m
    9,  9,  9,  9,  5,  7,  5,  9,  7,  11, 7,  7,  7,               // n .. z
    5,  4,  5,  10};                                                 // { .. ~

// Ranges applied in order over a default; later ranges win.
const Range kTable0Ranges[] = {
    {0x0080, 0x1FFF, 8},   {0x2000, 0x206F, 8},   {0x2014, 0x2014, 14}, {0x2026, 0x2026, 14},
    {0x2018, 0x2019, 6},   {0x201C, 0x201D, 6},   {0x2070, 0x2E7F, 12}, {0x2E80, 0xD7FF, 14},
    {0xD800, 0xDFFF, 14},  {0xE000, 0xF8FF, 14},  {0xF900, 0xFAFF, 14}, {0xFB00, 0xFEFF, 8},
    {0xFDFD, 0xFDFD, 29},  {0xFF01, 0xFF60, 14},  {0xFF61, 0xFFDF, 8},  {0xFFE0, 0xFFE6, 14},
    {0xFFE8, 0xFFEE, 8},   {0xFFEF, 0xFFFF, 7},
};

// Order matters here too: U+FB00 first gets 14 from the range starting at U+2E80, then 7 from the
// entry after it. ASCII needs no list of its own, as the first range gives it 7.
const Range kTable1Ranges[] = {
    {0x0000, 0x1FFF, 7},   {0x2000, 0x2E7F, 14},  {0x2E3B, 0x2E3B, 27}, {0x2E80, 0xFF60, 14},
    {0xFB00, 0xFEFF, 7},   {0xFF61, 0xFFDF, 7},   {0xFFE0, 0xFFE5, 14}, {0xFFE6, 0xFFFF, 7},
};

// Both ends of a range are included, hence the + 1: an entry with first equal to last sets one
// unit.
void Apply(signed char* table, const Range* ranges, size_t count) {
  for (size_t i = 0; i < count; ++i)
    memset(table + ranges[i].first, ranges[i].width, ranges[i].last - ranges[i].first + 1);
}

// Line breaks and tabs measure nothing; U+0000 has the width of the missing-glyph box.
void SetControls(signed char* table) {
  // Runs after the ranges, which would otherwise leave 7 here. The line breaker recognises CR and
  // LF only at width 0; CTextMeasurer gives TAB the blank's width in its own copy.
  table[L'\t'] = 0;
  table[L'\n'] = 0;
  table[L'\r'] = 0;
  table[0] = 7;
}

struct Tables {
  signed char t0[65536];
  signed char t1[65536];
  Tables() {
    memset(t0, 7, sizeof t0);
    Apply(t0, kTable0Ranges, sizeof kTable0Ranges / sizeof kTable0Ranges[0]);
    memcpy(t0 + 0x20, kTable0Ascii, sizeof kTable0Ascii);
    SetControls(t0);
    memset(t1, 7, sizeof t1);
    Apply(t1, kTable1Ranges, sizeof kTable1Ranges / sizeof kTable1Ranges[0]);
    SetControls(t1);
  }
};

const Tables& GetTables() {
  static const Tables tables;
  return tables;
}

}  // namespace

WidthSource PickWidthSource(const TEXTMETRICW& m) {
  // Maximum width and last character must match as a pair: 20 with U+FFE5 fits neither table and
  // goes to the platform.
  if (m.tmAveCharWidth == 7 && m.tmWeight == 400 && m.tmFirstChar == 0x20) {
    if (m.tmMaxCharWidth == 20 && m.tmLastChar == 0xFFEE) return WidthSource::Table0;
    if (m.tmMaxCharWidth == 14 && m.tmLastChar == 0xFFE5) return WidthSource::Table1;
  }
  return WidthSource::Platform;
}

const signed char* WidthTable(WidthSource source) {
  switch (source) {
    case WidthSource::Table0:
      return GetTables().t0;
    case WidthSource::Table1:
      return GetTables().t1;
    default:
      return nullptr;
  }
}

}  // namespace splitcore
