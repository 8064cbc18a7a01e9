/*
 * Turns points into text positions and ranges of units into boxes or copied text. The lookups go
 * by line first and then by unit, using the unit's index in the text as its index in boxes, so
 * both must stay the same length. Line ends lie outside their line's [first, end), which keeps
 * them out of hit tests and highlight boxes, while Copy still includes them.
 */
#include "text/PageText.h"

#include <math.h>

#include <algorithm>

namespace pdfengine {

// Either half of a surrogate pair counts as CJK, whatever character the pair stands for.
bool IsCjk(wchar_t u) {
  return (u >= 0x2E80 && u <= 0x2FDF) ||  // radicals
         (u >= 0x3000 && u <= 0x303F) ||  // CJK punctuation
         (u >= 0x3040 && u <= 0x31FF) ||  // kana, bopomofo, hangul jamo
         (u >= 0x3200 && u <= 0x4DBF) ||  // enclosed, compatibility, extension A
         (u >= 0x4E00 && u <= 0x9FFF) ||  // unified ideographs
         (u >= 0xAC00 && u <= 0xD7AF) ||  // hangul
         (u >= 0xD800 && u <= 0xDFFF) ||  // the planes beyond (extensions B and on)
         (u >= 0xF900 && u <= 0xFAFF) ||  // compatibility ideographs
         (u >= 0xFE30 && u <= 0xFE4F) ||  // compatibility forms
         (u >= 0xFF00 && u <= 0xFFEF);    // full-width and half-width forms
}

std::wstring ExcerptOf(const std::wstring& line) {
  std::wstring out;
  bool blank = false;
  for (wchar_t c : line) {
    if (c == L' ' || c == 0x3000 || c == L'\n' || c == L'\r' || c == L'\t') {
      // A blank is only remembered here and written before the next character, so leading and
      // trailing blanks vanish: "  ab \n cd " gives "ab cd".
      blank = !out.empty();
      continue;
    }
    if (blank && !IsCjk(out.back()) && !IsCjk(c)) out += L' ';
    blank = false;
    out += c;
  }
  return out;
}

namespace {

// A single tall glyph, such as a lone "l", is no vertical line, hence the need for two units.
bool Vertical(const TextLineSpan& line) {
  return line.box.y1 - line.box.y0 > 2 * (line.box.x1 - line.box.x0) && line.end - line.first > 1;
}

// A point level with one row but 30 to its side scores 30; a row 10 above the point scores 40 and
// loses.
double Distance(const TextBox& b, double x, double y) {
  const double dx = x < b.x0 ? b.x0 - x : (x > b.x1 ? x - b.x1 : 0);
  const double dy = y < b.y0 ? b.y0 - y : (y > b.y1 ? y - b.y1 : 0);
  // Across lines counts more than along them: a point in the margin belongs to its row.
  return dx + 4 * dy;
}

}  // namespace

int PageText::CaretAt(double x, double y) const {
  const TextLineSpan* best = nullptr;
  double bestDistance = 0;
  for (const TextLineSpan& line : lines) {
    if (line.box.Empty() && line.end == line.first) continue;
    const double d = Distance(line.box, x, y);
    // On a tie the earlier line in reading order stays.
    if (!best || d < bestDistance) {
      best = &line;
      bestDistance = d;
    }
  }
  if (!best) return 0;
  const bool vertical = Vertical(*best);
  for (int i = best->first; i < best->end; ++i) {
    const TextBox& b = boxes[static_cast<size_t>(i)];
    // A unit without an area has no middle to compare, so the caret never stops before it here.
    if (b.Empty()) continue;
    const double middle = vertical ? (b.y0 + b.y1) / 2 : (b.x0 + b.x1) / 2;
    if ((vertical ? y : x) < middle) return i;
  }
  // Past the last middle the caret goes before the line end, not onto the next line.
  return best->end;
}

int PageText::UnitAt(double x, double y) const {
  for (const TextLineSpan& line : lines) {
    if (!line.box.Contains(x, y)) continue;
    for (int i = line.first; i < line.end; ++i)
      if (boxes[static_cast<size_t>(i)].Contains(x, y)) return i;
  }
  return -1;
}

const ImagePlace* PageText::ImageAt(double x, double y) const {
  for (auto it = images.rbegin(); it != images.rend(); ++it)
    if (it->box.Contains(x, y)) return &*it;
  return nullptr;
}

std::vector<TextBox> PageText::RangeBoxes(int from, int to) const {
  std::vector<TextBox> out;
  for (const TextLineSpan& line : lines) {
    // Lines [0, 10) and [11, 20) with the range [8, 15) give units 8 to 9 and 11 to 14, so two
    // boxes; a line outside the range gets a >= b and adds none.
    const int a = std::max(from, line.first), b = std::min(to, line.end);
    TextBox u;
    bool any = false;
    for (int i = a; i < b; ++i) {
      const TextBox& box = boxes[static_cast<size_t>(i)];
      if (box.Empty()) continue;
      if (!any) {
        u = box;
        any = true;
      } else {
        u.x0 = std::min(u.x0, box.x0);
        u.y0 = std::min(u.y0, box.y0);
        u.x1 = std::max(u.x1, box.x1);
        u.y1 = std::max(u.y1, box.y1);
      }
    }
    if (any) out.push_back(u);
  }
  return out;
}

std::wstring CopyCrLf(const std::wstring& text, int from, int to) {
  from = std::max(0, from);
  to = std::min(static_cast<int>(text.size()), to);
  std::wstring out;
  if (from >= to) return out;
  // The extra 64 units are room for the added CRs; more line ends than that just make the string
  // grow.
  out.reserve(static_cast<size_t>(to - from) + 64);
  for (int i = from; i < to; ++i) {
    const wchar_t c = text[static_cast<size_t>(i)];
    if (c == L'\n') out += L'\r';
    out += c;
  }
  return out;
}

std::wstring PageText::Copy(int from, int to) const { return CopyCrLf(text, from, to); }

}  // namespace pdfengine
