// The text of one page as the library reads it, in its reading order: words joined by a blank
// where the library sees a gap (never between two CJK characters), a line end after each line,
// a blank line between text flows. Every UTF-16 unit has a box on the page, so that search
// hits and selections can be drawn and the pointer can be placed in the text. Positions are
// in points on the page as it is shown before the reader's turn (its own rotation applied,
// origin at the top left of the crop box, y downwards).
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace pdfengine {

struct TextBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return !(x1 > x0) || !(y1 > y0); }
  bool Contains(double x, double y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// One line: the units [first, end), its line end (when it has one) at end.
struct TextLineSpan {
  int first = 0;
  int end = 0;
  TextBox box;
};

// One word as drawn, for printing the text as text.
struct TextRun {
  int first = 0;   // its first unit
  int count = 0;   // its units
  float size = 0;  // font size, points
  float baseline = 0;
  unsigned char rotation = 0;  // quarter turns clockwise of the writing direction
  COLORREF colour = 0;
  bool serif = false;
  bool bold = false;
  bool italic = false;
};

// A picture on the page, in the order the page draws them.
struct ImagePlace {
  TextBox box;
  int width = 0;   // its own pixels
  int height = 0;
  int index = 0;   // the order among the page's pictures
};

struct PageText {
  int page = -1;  // 0-based
  std::wstring text;
  std::vector<TextBox> boxes;  // one per unit of text
  std::vector<TextLineSpan> lines;
  std::vector<TextRun> runs;
  std::vector<ImagePlace> images;
  bool imagesScanned = false;

  int Length() const { return static_cast<int>(text.size()); }
  // The caret nearest to a point, in [0, Length()]: inside a line before the unit whose middle
  // lies right of the point, before the first line above them all, after the last below.
  int CaretAt(double x, double y) const;
  // The unit whose box holds the point, or -1.
  int UnitAt(double x, double y) const;
  // The picture under the point (the last drawn wins), or null.
  const ImagePlace* ImageAt(double x, double y) const;
  // Boxes covering the units [from, to), one per line.
  std::vector<TextBox> RangeBoxes(int from, int to) const;
  // The units [from, to) with line ends as CR LF, the form the clipboard and text files take.
  std::wstring Copy(int from, int to) const;
};

using PageTextPtr = std::shared_ptr<const PageText>;

// The units [from, to) of a text with line ends as CR LF (PageText::Copy on a plain text).
std::wstring CopyCrLf(const std::wstring& text, int from, int to);

// Unified ideographs, kana, hangul, CJK punctuation and full-width forms: the scripts written
// without blanks between words.
bool IsCjk(wchar_t unit);

// A line as a bookmark names it: runs of blanks (U+0020, U+3000, line ends) become one U+0020
// between two characters that are not CJK and go elsewhere, so Latin words stay apart and
// Chinese runs close up, as the text engine's excerpt reads.
std::wstring ExcerptOf(const std::wstring& line);

}  // namespace pdfengine
