// The split's building blocks: width tables, the line state machine, pages and batches, and
// the split program's command line.
#include <gtest/gtest.h>

#include "TxtTestSupport.h"
#include "splitcore/LineBreaker.h"
#include "TextLineRule.h"
#include "splitcore/SplitArgs.h"
#include "splitcore/SplitFont.h"
#include "splitcore/WidthTables.h"

namespace {

using splitcore::WidthSource;

// The tables are indexed directly by UTF-16 unit, so each holds 65536 entries and even unit 0 has
// a width, 7 in both. The blank, the Latin letters and the digit tell the two apart: table 0
// varies (i is 4, W is 14) where table 1 gives 7 throughout.
TEST(WidthTables, HoldTheTellingWidthsOfBothFaces) {
  struct Entry {
    wchar_t ch;
    int table0, table1;
  } entries[] = {{L' ', 4, 7},      {L'A', 10, 7},    {L'a', 8, 7},     {L'i', 4, 7},
                 {L'W', 14, 7},     {L'0', 8, 7},     {0x4E00, 14, 14}, {0x9FA5, 14, 14},
                 {0x3000, 14, 14},  {L'\t', 0, 0},    {L'\n', 0, 0},    {L'\r', 0, 0},
                 {0, 7, 7}};
  const signed char* t0 = splitcore::WidthTable(WidthSource::Table0);
  const signed char* t1 = splitcore::WidthTable(WidthSource::Table1);
  ASSERT_TRUE(t0 && t1);
  // The platform source has no fixed table, so a caller must expect null here and measure through
  // a device context instead.
  EXPECT_EQ(nullptr, splitcore::WidthTable(WidthSource::Platform));
  for (const Entry& e : entries) {
    EXPECT_EQ(e.table0, t0[e.ch]) << static_cast<int>(e.ch);
    EXPECT_EQ(e.table1, t1[e.ch]) << static_cast<int>(e.ch);
  }
  // All three start at 0, so the minimum stays 0 unless some entry is negative. The entries are
  // signed chars, and a width above 127 stored in one would show up here as a negative number.
  int max0 = 0, max1 = 0, min = 0;
  for (int i = 0; i < 65536; ++i) {
    max0 = t0[i] > max0 ? t0[i] : max0;
    max1 = t1[i] > max1 ? t1[i] : max1;
    min = t0[i] < min ? t0[i] : (t1[i] < min ? t1[i] : min);
  }
  EXPECT_EQ(29, max0);
  EXPECT_EQ(27, max1);
  EXPECT_EQ(0, min);
}

// A table is picked only when all five metrics agree with it. The third row pairs the maximum
// width of table 0 with the last character of table 1 and gets the platform. The rows after it
// each change one metric of a matching row, the weight, the average or the first character, and
// also fall back.
TEST(WidthTables, AreChosenByFiveMetrics) {
  struct Case {
    LONG ave, max, weight;
    WCHAR first, last;
    WidthSource source;
  } cases[] = {{7, 20, 400, 0x20, 0xFFEE, WidthSource::Table0},
               {7, 14, 400, 0x20, 0xFFE5, WidthSource::Table1},
               {7, 20, 400, 0x20, 0xFFE5, WidthSource::Platform},
               {7, 14, 700, 0x20, 0xFFE5, WidthSource::Platform},
               {8, 20, 400, 0x20, 0xFFEE, WidthSource::Platform},
               {7, 20, 400, 0x1F, 0xFFEE, WidthSource::Platform}};
  for (const Case& c : cases) {
    TEXTMETRICW m = {};
    m.tmAveCharWidth = c.ave;
    m.tmMaxCharWidth = c.max;
    m.tmWeight = c.weight;
    m.tmFirstChar = c.first;
    m.tmLastChar = c.last;
    // An arbitrary height on every row shows that the choice does not depend on it.
    m.tmHeight = 99;  // not compared
    EXPECT_EQ(c.source, splitcore::PickWidthSource(m)) << c.ave << " " << c.max << " " << c.weight;
  }
}

TEST(PlatformWidths, KeptPerUnitTheyEqualThePlatformsOwnExtentsAndBreaksMeasureNothing) {
  HDC dc = CreateCompatibleDC(nullptr);
  for (const wchar_t* face : {ZQ_TEXT_DEFAULT_FACE, L"\x5B8B\x4F53", L"Tahoma"}) {
    for (int size : {12, 14, 21}) {
      HFONT font = splitcore::CreateSplitFont(size, face);
      HGDIOBJ old = SelectObject(dc, font);
      CWString text = W("\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0 Chapter One\t\xE3\x80\x80"
                        "\xE2\x80\x9C\xE4\xBD\xA0\xE5\xA5\xBD\xE2\x80\x9D\xEF\xBC\x8C"
                        "WiW iii 0123\r\n\xF0\xA0\x80\x80\xEF\xBF\xBD\x01 end.\n");
      CWString longText;
      for (int i = 0; i < 400; ++i) longText += text;
      // The measurer keeps a width per unit, and those widths belong to the font selected at the
      // time. Each face and size therefore gets a new measurer, created after its font is
      // selected.
      splitcore::CTextMeasurer cached(dc, splitcore::WidthSource::Platform);
      // Both buffers hold kChunk widths, while the loop below offers the whole rest of the text.
      // It relies on one call measuring no more than kChunk units.
      std::vector<int> direct(splitcore::CLineBreaker::kChunk), kept(splitcore::CLineBreaker::kChunk);
      for (int at = 0; at < longText.GetLength();) {
        const int n = splitcore::CTextMeasurer::MeasureDirect(dc, longText.GetString() + at,
                                                              longText.GetLength() - at, direct.data());
        // The loop advances by n, so a result of 0 would repeat it forever.
        ASSERT_GT(n, 0);
        // Passing n instead of the rest of the text makes both measurements cover exactly the same
        // units, so they can be compared index by index.
        ASSERT_EQ(n, cached.Measure(longText.GetString() + at, n, kept.data()));
        for (int i = 0; i < n; ++i) {
          const wchar_t unit = longText[at + i];
          // Line breaks measure nothing, whatever the font draws for them.
          const int expected = unit == L'\r' || unit == L'\n' ? 0 : direct[i];
          ASSERT_EQ(expected, kept[i]) << CWString(face) << " " << size << " unit "
                                       << static_cast<int>(unit);
        }
        at += n;
      }
      // GDI does not delete a font that is still selected into a device context, so the old object
      // goes back in first.
      SelectObject(dc, old);
      DeleteObject(font);
    }
  }
  DeleteDC(dc);
}

// Records the index each line ends at, in the order the breaker reports them. The line that
// reaches stopAfter is recorded before it is refused, so ends includes it.
class Lines : public splitcore::ILineSink {
 public:
  bool AddLine(int index) override {
    ends.push_back(index);
    return static_cast<int>(ends.size()) != stopAfter;
  }
  std::vector<int> ends;
  // A count of lines is never -1, so by default no line is refused.
  int stopAfter = -1;
};

struct BreakCase {
  const char* name;
  const char* text;  // UTF-8
  // A line must stay strictly below this width. At 21 pixels two letters of 7 fit with 14, and a
  // third would reach 21 and starts the next line, so "abcdefg" ends lines at 1, 3 and 5.
  int lineWidth;
  // Indices of the last character of each line, breaks included, counted in UTF-16 units of the
  // converted text and not in bytes of the literal. The final unfinished line is absent, because
  // the breaker leaves its end to the caller.
  std::vector<int> ends;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the structure.
void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }

class LineBreaking : public ::testing::TestWithParam<BreakCase> {};

// 一 and the closing marks ， 。 ” … measure 14 pixels in table 1: three fit below 43.
#define ZI "\xE4\xB8\x80"
// The marks are macros so that adjacent string literals join into one text. Three characters take
// 42 of 43 pixels and a fourth would need 56: an ordinary one starts a new line, but a closing
// mark stays, so the line ends at 3 instead of 2.
#define COMMA "\xEF\xBC\x8C"
#define STOP "\xE3\x80\x82"
#define QUOTE "\xE2\x80\x9D"
#define DOTS "\xE2\x80\xA6"

// Table 1 measures a Latin letter 7 pixels and a CJK character 14.
TEST_P(LineBreaking, EndsLinesAtBreaksAndBeforeWhatDoesNotFit) {
  const CWString text = W(GetParam().text);
  // Table 1 supplies the widths, so no device context is needed and the results do not depend on
  // the installed fonts.
  splitcore::CTextMeasurer measurer(nullptr, WidthSource::Table1);
  splitcore::CLineBreaker breaker(measurer, GetParam().lineWidth);
  Lines lines;
  EXPECT_EQ(splitcore::SplitOutcome::Finished,
            breaker.Run(text.GetString(), text.GetLength(), lines, nullptr));
  EXPECT_EQ(GetParam().ends, lines.ends);
  // All characters count as measured, including those of the last line, whose end was never
  // reported.
  EXPECT_EQ(text.GetLength(), breaker.Measured());
}

// With four commas after three characters at width 43, the marks at 3, 4 and 5 hang and the fourth
// starts the next line, so the only end is 5. A break after a hanging mark belongs to the same
// line: mark at 3, CR at 4, LF at 5. The TAB case ends at 1 because a TAB counts 7 pixels like a
// blank, although its table entry is 0; with 0 the letter b would still fit.
INSTANTIATE_TEST_SUITE_P(
    BreakTexts, LineBreaking,
    ::testing::Values(
        BreakCase{"CrLfEndsAtTheLf", "ab\r\ncd", 1000, {3}},
        BreakCase{"TwoLfsMakeAnEmptyLine", "ab\n\ncd", 1000, {2, 3}},
        BreakCase{"ALoneCrEndsItsLine", "ab\rcd", 1000, {2}},
        BreakCase{"TwoCrs", "a\r\rb", 1000, {1, 2}},
        BreakCase{"LfCr", "a\n\rb", 1000, {1, 2}},
        BreakCase{"TwoLettersFitInTwentyOne", "abcdefg", 21, {1, 3, 5}},
        BreakCase{"ATabMeasuresAsABlank", "a\tbc", 21, {1}},
        BreakCase{"CjkCharacters", "\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0", 28, {0, 1}},
        // A character wider than the whole line stays alone on its line.
        BreakCase{"TooWideForAnyLine", "\xE7\xAC\xAC\xE4\xB8\x80", 10, {0}},
        BreakCase{"Empty", "", 100, {}},
        // A closing mark that does not fit stays on its line, past its end.
        BreakCase{"AClosingMarkHangs", ZI ZI ZI COMMA ZI ZI, 43, {3}},
        BreakCase{"TwoMarksInARowHang", ZI ZI ZI STOP QUOTE ZI, 43, {4}},
        BreakCase{"AtMostThreeMarksHang", ZI ZI ZI COMMA COMMA COMMA COMMA ZI, 43, {5}},
        BreakCase{"AHangingMarkKeepsItsLineBreak", ZI ZI ZI COMMA "\r\n" ZI, 43, {5}},
        // The caller ends the last line, at the mark.
        BreakCase{"AMarkAtTheEndOfTheText", ZI ZI ZI DOTS, 43, {}},
        BreakCase{"AMarkAfterALineBreakStartsItsLine", ZI "\r\n" COMMA ZI ZI ZI, 43, {2, 5}},
        BreakCase{"AMarkThatFitsIsAnyCharacter", ZI ZI COMMA ZI, 43, {2}},
        BreakCase{"LatinPunctuationDoesNotHang", "ab,cd.ef", 21, {1, 3, 5}}),
    [](const ::testing::TestParamInfo<BreakCase>& info) { return info.param.name; });

#undef ZI
#undef COMMA
#undef STOP
#undef QUOTE
#undef DOTS

TEST(LineBreaking, LongTextsAreMeasuredInChunksAsOneText) {
  CWString text;
  for (int i = 0; i < 3000; ++i) text += L"abcdefghi\n";
  // Each ten-character piece breaks as four letters, four letters, then the ninth letter with its
  // LF, which gives the ends 3, 7 and 9 within the piece.
  splitcore::CTextMeasurer measurer(nullptr, WidthSource::Table1);
  splitcore::CLineBreaker breaker(measurer, 35);
  Lines lines;
  breaker.Run(text.GetString(), text.GetLength(), lines, nullptr);
  // Four letters fit below 35 pixels: nine letters and their LF make three lines; the very
  // last line is the caller's to end.
  ASSERT_EQ(8999u, lines.ends.size());
  for (int i = 0; i < 3000; ++i) {
    EXPECT_EQ(i * 10 + 3, lines.ends[3 * i]);
    EXPECT_EQ(i * 10 + 7, lines.ends[3 * i + 1]);
    // The last piece has no third end to check: index 3 * 2999 + 2 is 8999, one past the last
    // element.
    if (i < 2999) {
      EXPECT_EQ(i * 10 + 9, lines.ends[3 * i + 2]);
    }
  }
}

TEST(LineBreaking, StopsAtOnceWhenTheSinkRefusesAndBeforeAChunkWhenStopped) {
  const CWString text(L"a\nb\nc\nd\n");
  splitcore::CTextMeasurer measurer(nullptr, WidthSource::Table1);
  {
    splitcore::CLineBreaker breaker(measurer, 100);
    Lines lines;
    // The second line is refused, so the outcome is Aborted and the lines of c and d are never
    // reported.
    lines.stopAfter = 2;
    EXPECT_EQ(splitcore::SplitOutcome::Aborted,
              breaker.Run(text.GetString(), text.GetLength(), lines, nullptr));
    EXPECT_EQ((std::vector<int>{1, 3}), lines.ends);
  }
  // Manual reset and signalled from the start: the event stays set however often it is waited on,
  // and the breaker must see it before measuring anything.
  HANDLE stop = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  splitcore::CLineBreaker breaker(measurer, 100);
  Lines lines;
  EXPECT_EQ(splitcore::SplitOutcome::Stopped,
            breaker.Run(text.GetString(), text.GetLength(), lines, stop));
  EXPECT_TRUE(lines.ends.empty());
  CloseHandle(stop);
}

TEST(PlatformWidths, ABreakLearningUnitsAsTheyComeEqualsOneThatKnewThemAll) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = splitcore::CreateSplitFont(14, ZQ_TEXT_DEFAULT_FACE);
  HGDIOBJ old = SelectObject(dc, font);
  // A TAB before any blank, and new units first seen deep inside later chunks.
  CWString text = W("\t\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0\r\n");
  for (int i = 0; i < 3000; ++i) {
    text += W("\xE3\x80\x80\xE2\x80\x9C\xE4\xBD\xA0\xE5\xA5\xBD\xE2\x80\x9D WiW\tiii 0123\r\n");
    // Four times, at 699, 1399, 2099 and 2799, a character not used before is added. It lands
    // after the line break and so opens the following line.
    if (i % 700 == 699) text += static_cast<wchar_t>(0x4E00 + i);
    if (i == 2500) text += L"\x3042\x3044\x3046 Zq";
  }
  // A narrow, a middle and a wide line put the wraps at different places, so a wrong width for a
  // newly met unit has more chances to move a line end.
  for (int width : {60, 200, 680}) {
    splitcore::CTextMeasurer fresh(dc, splitcore::WidthSource::Platform);
    splitcore::CTextMeasurer taught(dc, splitcore::WidthSource::Platform);
    std::vector<int> widths(splitcore::CLineBreaker::kChunk);
    // Runs the whole text through one measurer beforehand, chunk by chunk. The widths written to
    // the buffer are not used; what matters is that this measurer has met every unit before its
    // breaker starts.
    for (int at = 0; at < text.GetLength(); at += splitcore::CLineBreaker::kChunk)
      taught.Measure(text.GetString() + at, text.GetLength() - at, widths.data());
    Lines learning, knowing;
    splitcore::CLineBreaker first(fresh, width), second(taught, width);
    ASSERT_EQ(splitcore::SplitOutcome::Finished,
              first.Run(text.GetString(), text.GetLength(), learning, nullptr));
    ASSERT_EQ(splitcore::SplitOutcome::Finished,
              second.Run(text.GetString(), text.GetLength(), knowing, nullptr));
    EXPECT_EQ(knowing.ends, learning.ends) << width;
    EXPECT_GT(learning.ends.size(), 3000u);
  }
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
}

// Signals the stop event at its first line and then lets a few clock ticks pass.
class StoppingLines : public Lines {
 public:
  explicit StoppingLines(HANDLE stop) : m_stop(stop) {}
  bool AddLine(int index) override {
    // The base class records the line only afterwards, so the list is empty on the first call
    // alone. That line is still accepted, which means the event and not the sink ends the split.
    if (ends.empty()) {
      SetEvent(m_stop);
      Sleep(40);
    }
    return Lines::AddLine(index);
  }

 private:
  HANDLE m_stop;
};

TEST(LineBreaking, AStopDuringTheSplitEndsItBeforeALaterChunk) {
  CWString text;
  for (int i = 0; i < 20000; ++i) text += L"abcdefghi\n";
  splitcore::CTextMeasurer measurer(nullptr, WidthSource::Table1);
  // Nine letters take 63 pixels, far below 1000, so only the LFs end lines and the expected count
  // follows from the text alone.
  splitcore::CLineBreaker breaker(measurer, 1000);
  HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  StoppingLines lines(stop);
  EXPECT_EQ(splitcore::SplitOutcome::Stopped,
            breaker.Run(text.GetString(), text.GetLength(), lines, stop));
  // The chunk that signalled it is measured to its end; no later chunk is (its last LF ends
  // its line only when the next character comes).
  EXPECT_EQ(splitcore::CLineBreaker::kChunk, breaker.Measured());
  // The chunk length has to be a multiple of ten for this count. Its last character is then an LF
  // whose line is still open, hence one line fewer than LFs; with a remainder, the next letter
  // would already have ended that line.
  EXPECT_EQ(static_cast<size_t>(splitcore::CLineBreaker::kChunk / 10 - 1), lines.ends.size());
  CloseHandle(stop);
}

// Pages and batches: the line ends of each page, the batches in order and their final flag.
struct BatchCase {
  const char* name;
  CWString text;
  bool lastBlock;
  int linesPerPage;
  std::vector<std::pair<size_t, bool>> batches;  // pages in each batch, final
  // Line ends of the first page of the first batch; left empty, they are not compared.
  std::vector<int> firstPage;
};
void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

CWString Repeat(const wchar_t* piece, int n) {
  CWString s;
  for (int i = 0; i < n; ++i) s += piece;
  return s;
}

class Batching : public ::testing::TestWithParam<BatchCase> {};

TEST_P(Batching, PostsFourPagesFirstThenFiveHundredAndOne) {
  const BatchCase& c = GetParam();
  // No line reaches 1000 pixels, so the page counts depend only on the breaks and the lines per
  // page.
  std::vector<SplitBatch> batches = SplitWithTable1(c.text, 0, c.lastBlock, 1000, c.linesPerPage);
  ASSERT_EQ(c.batches.size(), batches.size());
  for (size_t i = 0; i < batches.size(); ++i) {
    EXPECT_EQ(c.batches[i].first, batches[i].pages.size()) << "batch " << i;
    EXPECT_EQ(c.batches[i].second, batches[i].final) << "batch " << i;
  }
  // The case with empty text has a final batch without pages, so reading its first page would go
  // out of range.
  if (!c.firstPage.empty()) {
    EXPECT_EQ(c.firstPage, batches[0].pages[0]);
  }
}

// Nine lines at two per page make five pages: four go out at once and the fifth follows in the
// final batch. A full batch is posted before the end of the text is known, so 505 one-line pages
// go out as 4 and 501, and an empty batch then carries the final flag. A receiver must therefore
// accept a final batch with no pages.
INSTANTIATE_TEST_SUITE_P(
    BatchTexts, Batching,
    ::testing::Values(
        BatchCase{"NineLinesTwoPerPage", Repeat(L"x\n", 8) + L"x", false, 2,
                  {{4, false}, {1, true}}, {1, 3}},
        BatchCase{"EightFullPages", Repeat(L"x\n", 15) + L"x", false, 2,
                  {{4, false}, {4, true}}, {1, 3}},
        BatchCase{"ClosingBreakFillsTheFirstBatch", Repeat(L"x\r\n", 8), false, 2,
                  {{4, false}, {0, true}}, {2, 5}},
        BatchCase{"ClosingBreakFillsALaterBatch", Repeat(L"x\r\n", 505), false, 1,
                  {{4, false}, {501, false}, {0, true}}, {2}},
        // The closing break ended the last line: no line follows it, not even in a last
        // block.
        BatchCase{"LastBlockClosingBreak", Repeat(L"x\r\n", 8), true, 2,
                  {{4, false}, {0, true}}, {2, 5}},
        BatchCase{"Empty", CWString(), true, 2, {{0, true}}, {}}),
    [](const ::testing::TestParamInfo<BatchCase>& info) { return info.param.name; });

// Every line ends at a character of the text: the last one at its last character.
TEST(Batching, TheLastLineEndsAtTheLastCharacterAndOnlyALastBlockKeepsTrailingBreaks) {
  const CWString text(L"ab\r\ncd");
  // The text does not end in a break, so the flag changes nothing: the first line ends at the LF,
  // index 3, and the last at d, index 5.
  for (bool lastBlock : {false, true}) {
    std::vector<SplitBatch> batches = SplitWithTable1(text, 0, lastBlock, 1000, 10);
    ASSERT_EQ(1u, batches.size());
    EXPECT_EQ((std::vector<int>{3, 5}), batches[0].pages[0]) << lastBlock;
  }
  // The base offset is added to every line end, so a block from the middle of a text reports
  // positions in the whole text: 3 and 5 become 103 and 105.
  std::vector<SplitBatch> based = SplitWithTable1(text, 100, false, 1000, 10);
  EXPECT_EQ((std::vector<int>{103, 105}), based[0].pages[0]);
  // The empty line a last LF leaves is a line of the book's end only.
  const CWString breaks(L"ab\n\n");
  EXPECT_EQ((std::vector<int>{2}), SplitWithTable1(breaks, 0, false, 1000, 10)[0].pages[0]);
  EXPECT_EQ((std::vector<int>{2, 3}), SplitWithTable1(breaks, 0, true, 1000, 10)[0].pages[0]);
}

// A line height below 1 counts as 1, so 600 over 0 or -3 gives 600 lines and there is no division
// by zero. A result of 0, as from 10 over 20, is raised to 1, so a page always takes at least one
// line.
TEST(SplitRequest, LinesPerPageIsAtLeastOneWhateverTheLineHeight) {
  struct Case {
    int pageHeight, lineHeight, lines;
  } cases[] = {{600, 20, 30}, {600, 0, 600}, {600, -3, 600}, {10, 20, 1}, {0, 0, 1}};
  for (const Case& c : cases) {
    SplitRequest r;
    r.pageHeight = c.pageHeight;
    r.lineHeight = c.lineHeight;
    EXPECT_EQ(c.lines, r.LinesPerPage()) << c.pageHeight << "/" << c.lineHeight;
  }
}

TEST(SplitArgs, ThePathMayHoldCommasAndBlanks) {
  splitcore::SplitArgs args;
  args.mode = 1;
  args.lineWidth = 700;
  args.pageHeight = 597;
  args.fontSize = 14;
  args.baseOffset = 10001;
  // Only a number for the round trip, not a real window. The command line carries the handle in
  // decimal, 0x1234 as 4660.
  args.replyWindow = reinterpret_cast<HWND>(0x1234);
  args.path = L"C:\\books, old\\a,b c.txt";
  const CWString line = splitcore::FormatSplitCommandLine(args);
  // The line begins with a blank and ends with a comma, after which the block name would stand.
  // The path is neither quoted nor escaped, so the last comma, and not the first one after the
  // window, must mark its end.
  EXPECT_EQ(CWString(L" 1,700,597,14,10001,4660,C:\\books, old\\a,b c.txt,"), line);
  // The same arguments with no program name, with a plain one and with a quoted one. The quoted
  // name contains a blank itself, so the parser cannot simply skip to the first blank.
  const wchar_t* forms[] = {L" 1,700,597,14,10001,4660,C:\\books, old\\a,b c.txt,",
                            L"ZQWBProcess.exe 1,700,597,14,10001,4660,C:\\books, old\\a,b c.txt,",
                            L"\"C:\\Program Files\\ZQWBProcess.exe\" 1,700,597,14,10001,4660,"
                            L"C:\\books, old\\a,b c.txt,"};
  for (const wchar_t* form : forms) {
    splitcore::SplitArgs back;
    ASSERT_TRUE(splitcore::ParseSplitCommandLine(form, back)) << CWString(form);
    EXPECT_EQ(args.path, back.path);
    EXPECT_TRUE(back.blockName.IsEmpty());
    EXPECT_EQ(10001, back.baseOffset);
    EXPECT_EQ(args.replyWindow, back.replyWindow);
  }
  splitcore::SplitArgs block;
  // Here the path is empty and the text is named by a block instead, so two commas follow each
  // other. A negative base offset is accepted.
  ASSERT_TRUE(splitcore::ParseSplitCommandLine(L" 1,1,2,3,-4,5,,ZQWBText_00ff", block));
  EXPECT_TRUE(block.path.IsEmpty());
  EXPECT_EQ(CWString(L"ZQWBText_00ff"), block.blockName);
  EXPECT_EQ(-4, block.baseOffset);
}

TEST(SplitArgs, MalformedValuesAreRefused) {
  // In order: nothing at all, too few values, six numbers without path and block name, a letter in
  // place of a number, a number too large for 32 bits, and an empty window value. An empty field
  // is allowed for the path or the block name but not for a number.
  const wchar_t* bad[] = {L"", L" 1,2,3", L" 1,2,3,4,5,6", L" 1,2,x,4,5,6,p,n",
                          L" 1,2,3,4,99999999999,6,p,n", L" 1,2,3,4,5,,p,n"};
  for (const wchar_t* line : bad) {
    splitcore::SplitArgs args;
    EXPECT_FALSE(splitcore::ParseSplitCommandLine(line, args)) << CWString(line);
  }
  splitcore::SplitArgs args;
  // A null command line is refused like a malformed one and is not dereferenced.
  EXPECT_FALSE(splitcore::ParseSplitCommandLine(nullptr, args));
}

}  // namespace
