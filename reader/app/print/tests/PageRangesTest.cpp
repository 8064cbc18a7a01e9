/*
 * Checks the page range parser, its growing list, a small transition table and the paper size
 * helpers without opening a window or a printer. Tables of inputs and expected results drive
 * nearly all the checks. Read turns a parsed list into plain pairs, so that a whole result is
 * compared at once. Refused text is checked as closely as good text, because the list must then
 * hold the full page span.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/PageRanges.h"
#include "app/PaperSizes.h"

namespace {

typedef std::vector<std::pair<int, int>> Ranges;

Ranges Read(const CPageRangeList& list) {
  Ranges out;
  for (int i = 0; i < list.Count(); ++i) out.emplace_back(list[i].from, list[i].to);
  return out;
}

struct RangeCase {
  const wchar_t* text;
  int pages;
  bool ok;
  Ranges ranges;  // the fallback {1, pages} on failure
};

TEST(ParsePageRanges, ReadsTheTypedRangesAndRefusesTheRest) {
  // An open end takes the document's limit, so "18-" of 20 pages gives 18 to 20 and a lone dash
  // gives everything. Order and repeats are kept, not sorted or merged. One trailing comma passes,
  // while a leading or doubled one does not. The full-width comma literal is split in two because
  // the digit 3 would otherwise be read as part of the hex escape.
  const RangeCase cases[] = {
      {L"1,3,5-17", 20, true, {{1, 1}, {3, 3}, {5, 17}}},
      {L"-5", 20, true, {{1, 5}}},
      {L"18-", 20, true, {{18, 20}}},
      {L"3 - 7", 20, true, {{3, 7}}},
      {L" 2 ,  4 ", 20, true, {{2, 2}, {4, 4}}},
      {L"1-3-5", 20, true, {{3, 5}}},
      {L"20", 20, true, {{20, 20}}},
      {L"5,2", 20, true, {{5, 5}, {2, 2}}},
      {L"2,2", 20, true, {{2, 2}, {2, 2}}},
      {L"-", 20, true, {{1, 20}}},
      {L"1,", 20, true, {{1, 1}}},
      // A text not read to its end prints nothing the user did not ask for.
      {L"1,,3", 20, false, {{1, 20}}},
      {L"1,3x", 20, false, {{1, 20}}},
      {L"1\xFF0C" L"3", 20, false, {{1, 20}}},
      {L"1--3", 20, false, {{1, 20}}},
      {L",1", 20, false, {{1, 20}}},
      // A page 0 is no page: "0-5" must not print page 5.
      {L"0-5", 20, false, {{1, 20}}},
      {L"0", 20, false, {{1, 20}}},
      {L"21", 20, false, {{1, 20}}},
      {L"5-3", 20, false, {{1, 20}}},
      {L"3-25", 20, false, {{1, 20}}},
      // Beyond 32 bits: still refused, never wrapped into a small page.
      {L"4294967297", 20, false, {{1, 20}}},
      {L"1-99999999999999999999", 20, false, {{1, 20}}},
      {L"", 20, false, {{1, 20}}},
      {L"   ", 20, false, {{1, 20}}},
  };
  for (const RangeCase& c : cases) {
    CPageRangeList list;
    // 4294967297 is 2^32 + 1 and would become page 1 if cut to 32 bits, so the refusal has to come
    // before any narrowing.
    EXPECT_EQ(c.ok, ParsePageRanges(c.text, c.pages, &list)) << c.text;
    EXPECT_EQ(c.ranges, Read(list)) << c.text;
  }
  // Null text is refused like empty text, and the list still gets the fallback of pages 1 to 7.
  CPageRangeList list;
  EXPECT_FALSE(ParsePageRanges(nullptr, 7, &list));
  EXPECT_EQ((Ranges{{1, 7}}), Read(list));
}

TEST(PageRangeList, CapacityDoublesFromOne) {
  CPageRangeList list;
  // Growth happens only when the list is full: the third entry raises 2 to 4, the fourth fits, the
  // fifth raises it to 8 and the ninth to 16.
  const int expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
  for (int i = 0; i < 9; ++i) {
    ASSERT_TRUE(list.Append(i + 1, i + 2));
    EXPECT_EQ(expected[i], list.Capacity()) << i;
  }
  EXPECT_EQ(9, list.Count());
  EXPECT_EQ(9, list[8].from);
  list.Clear();
  EXPECT_EQ(0, list.Count());
  // A null pointer here means that Clear gives up the storage as well as the count.
  EXPECT_EQ(nullptr, list.Data());
}

TEST(StateAutoTransMgr, NextLooksUpWithoutMoving) {
  CStateAutoTransMgr automaton;
  automaton.AddState(0);
  automaton.AddState(4);
  automaton.AddTransition(0, 7, 4);
  automaton.AddTransition(4, 7, 0);
  struct Step {
    int setState;  // -1: leave
    int input;
    bool found;
    int next;
    int stateAfter;
  };
  const Step steps[] = {
      {-1, 7, true, 4, 0},  // found, but the automaton stays in 0
      {-1, 8, false, 0, 0},
      {4, 7, true, 0, 4},
      {9, 7, true, 0, 4},   // 9 is no state: ignored
      {0, 7, true, 4, 0},
  };
  for (const Step& s : steps) {
    if (s.setState >= 0) automaton.SetCurrentState(s.setState);
    // Starting from -1 shows that a failed lookup writes 0 instead of leaving the output alone.
    int next = -1;
    EXPECT_EQ(s.found, automaton.Next(s.input, &next));
    EXPECT_EQ(s.next, next);
    EXPECT_EQ(s.stateAfter, automaton.GetCurrentState());
  }
}

TEST(PaperSizes, TableHoldsTheDocumentedIds) {
  // Each id must exceed the one before, which proves order and uniqueness in one pass; the last
  // value left here is also the highest id.
  int previous = 0;
  for (const PaperSizeRow& row : kPaperSizes) {
    EXPECT_GT(row.id, previous);
    EXPECT_NE(48, row.id);
    EXPECT_NE(49, row.id);
    EXPECT_GT(row.widthMm, 0);
    EXPECT_GT(row.heightMm, 0);
    previous = row.id;
  }
  EXPECT_EQ(1, kPaperSizes[0].id);
  EXPECT_EQ(118, previous);
  struct Known {
    int id;
    double w, h;
  };
  const Known known[] = {{1, 216, 279}, {9, 210, 297}, {11, 148, 210}, {13, 182, 257},
                         {8, 297, 420}, {66, 420, 594}, {118, 458, 324}};
  for (const Known& k : known) {
    const PaperSizeRow* row = FindPaperSize(k.id);
    ASSERT_NE(nullptr, row) << k.id;
    EXPECT_EQ(k.w, row->widthMm) << k.id;
    EXPECT_EQ(k.h, row->heightMm) << k.id;
  }
  EXPECT_EQ(nullptr, FindPaperSize(48));
  EXPECT_EQ(nullptr, FindPaperSize(0));
  EXPECT_EQ(nullptr, FindPaperSize(119));
}

TEST(PaperSizes, PreviewFitsTheBox) {
  struct Case {
    int width, length, orientation;
    LONG f, e;
  };
  // The box is 200 by 282, width is filled first and fractions are dropped. Letter upright gives
  // 2790 * 200 / 2160 = 258. DL would be 400 high, so the height becomes 282 and the width 1100 *
  // 282 / 2200 = 141. Landscape swaps the sides first, a zero side falls back to A4, and an
  // unknown orientation gives 0 by 0.
  const Case cases[] = {
      {2160, 2790, kPrintPortrait, 200, 258},   // Letter
      {2160, 2790, kPrintLandscape, 200, 154},
      {2100, 2970, kPrintPortrait, 200, 282},   // A4 just fits
      {2100, 2970, kPrintLandscape, 200, 141},
      {1100, 2200, kPrintPortrait, 141, 282},   // DL: too tall, narrowed
      {2200, 1100, kPrintLandscape, 141, 282},
      {0, 2970, kPrintPortrait, 200, 282},      // a side of 0
      {2100, 0, kPrintLandscape, 200, 141},
      {0, 0, kPrintLandscape, 200, 141},
      {2100, 2970, 0, 0, 0},
      {2100, 2970, 3, 0, 0},
  };
  for (const Case& c : cases) {
    const SIZE size = ComputePreviewSize(c.width, c.length, c.orientation);
    EXPECT_EQ(c.f, size.cx) << c.width << "x" << c.length << " " << c.orientation;
    EXPECT_EQ(c.e, size.cy) << c.width << "x" << c.length << " " << c.orientation;
  }
}

TEST(PaperSizes, DevModeAndText) {
  DEVMODEW dm = {};
  dm.dmSize = sizeof(dm);
  int w = -1, l = -1;
  PaperOfDevMode(&dm, &w, &l);
  EXPECT_EQ(0, w);
  EXPECT_EQ(0, l);
  // Sides count only when their field bits are set, in tenths of a millimetre. A known paper id
  // then wins over them: Letter turns 1000 by 1500 into 2160 by 2790.
  dm.dmFields = DM_PAPERLENGTH | DM_PAPERWIDTH;
  dm.dmPaperWidth = 1000;
  dm.dmPaperLength = 1500;
  PaperOfDevMode(&dm, &w, &l);
  EXPECT_EQ(1000, w);
  EXPECT_EQ(1500, l);
  dm.dmFields |= DM_PAPERSIZE;
  dm.dmPaperSize = DMPAPER_LETTER;
  PaperOfDevMode(&dm, &w, &l);
  EXPECT_EQ(2160, w);
  EXPECT_EQ(2790, l);
  dm.dmPaperSize = 48;  // not in the table: the given sides stay
  PaperOfDevMode(&dm, &w, &l);
  EXPECT_EQ(1000, w);
  EXPECT_EQ(1500, l);

  wchar_t text[64];
  FormatPaperSize(2160, 2790, kPrintPortrait, text, 64);
  EXPECT_STREQ(L"21.6x27.9厘米", text);
  FormatPaperSize(2160, 2790, kPrintLandscape, text, 64);
  EXPECT_STREQ(L"27.9x21.6厘米", text);
  // Missing sides are written as A4, and a whole number of centimetres loses its decimal, so 2100
  // reads 21.
  FormatPaperSize(0, 0, kPrintPortrait, text, 64);
  EXPECT_STREQ(L"21x29.7厘米", text);
}

}  // namespace
