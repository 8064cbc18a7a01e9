// A reading position and its text form "page=%d,offset=%d,fileindex=%d,currentpos=%d", as
// bookmarks, the reading history and the book record store it.
#pragma once

#include <stddef.h>

struct ZQPosition {
  int page;        // 1-based; the left page of a spread; 0 = none
  int offset;      // character offset of the page's first character; 0 = none
  int fileindex;   // always 0 for text documents
  int currentpos;  // scroll position inside the page (single-page layout)
};
static_assert(sizeof(ZQPosition) == 16, "ZQPosition is four 32-bit fields");

// Room for the longest position text and its terminator.
enum : unsigned { ZQ_POSITION_TEXT_MAX = 96 };

namespace zqposition_detail {

inline wchar_t* AppendText(wchar_t* out, const wchar_t* text) {
  while (*text) *out++ = *text++;
  return out;
}

inline wchar_t* AppendInt(wchar_t* out, int value) {
  wchar_t digits[12];
  int n = 0;
  // Unsigned arithmetic keeps INT_MIN representable.
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    digits[n++] = static_cast<wchar_t>(L'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (value < 0) *out++ = L'-';
  while (n) *out++ = digits[--n];
  return out;
}

// The integer at text the way the C runtime's wide atol reads it: leading blanks, an optional
// sign, then digits up to the first non-digit; out-of-range values saturate.
inline int ReadInt(const wchar_t* text) {
  while (*text == L' ' || (*text >= L'\t' && *text <= L'\r')) ++text;
  bool negative = false;
  if (*text == L'+' || *text == L'-') negative = *text++ == L'-';
  long long value = 0;
  while (*text >= L'0' && *text <= L'9') {
    if (value <= 2147483648LL) value = value * 10 + (*text - L'0');
    ++text;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) value = 2147483647LL;
  if (value < -2147483647LL - 1) value = -2147483647LL - 1;
  return static_cast<int>(value);
}

inline const wchar_t* FindChar(const wchar_t* text, wchar_t ch) {
  for (; *text; ++text)
    if (*text == ch) return text;
  return nullptr;
}

}  // namespace zqposition_detail

// Writes the position text of pos into out (always terminated).
inline void ZQFormatPosition(const ZQPosition& pos, wchar_t (&out)[ZQ_POSITION_TEXT_MAX]) {
  using namespace zqposition_detail;
  wchar_t* p = out;
  p = AppendInt(AppendText(p, L"page="), pos.page);
  p = AppendInt(AppendText(p, L",offset="), pos.offset);
  p = AppendInt(AppendText(p, L",fileindex="), pos.fileindex);
  p = AppendInt(AppendText(p, L",currentpos="), pos.currentpos);
  *p = 0;
}

// Reads a position text into *pos, whose fields start at 0. Key names are not compared, only
// the punctuation: a value counts when the ',' after it is there (the last one excepted).
// Fields read before a failure keep their values; callers use them whatever the result.
inline bool ZQParsePosition(const wchar_t* text, ZQPosition* pos) {
  using namespace zqposition_detail;
  if (!pos) return false;
  *pos = ZQPosition{0, 0, 0, 0};
  if (!text) return false;
  const wchar_t* eq = FindChar(text, L'=');
  const wchar_t* comma = FindChar(text, L',');
  if (!eq || !comma) return false;
  pos->page = ReadInt(eq + 1);
  int* const middle[2] = {&pos->offset, &pos->fileindex};
  for (int* field : middle) {
    eq = FindChar(comma, L'=');
    if (!eq) return false;
    const wchar_t* next = FindChar(eq, L',');
    if (!next) return false;
    *field = ReadInt(eq + 1);
    comma = next;
  }
  eq = FindChar(comma, L'=');
  if (!eq) return false;
  pos->currentpos = ReadInt(eq + 1);
  return true;
}
