#include "splitcore/LineBreaker.h"

#include <limits.h>
#include <string.h>

namespace splitcore {

CTextMeasurer::CTextMeasurer(HDC dc, WidthSource source)
    : m_dc(dc), m_source(source), m_table(WidthTable(source) != nullptr) {
  if (m_table) {
    memcpy(m_widths, WidthTable(source), sizeof m_widths);
    m_widths[L'\t'] = m_widths[L' '];
  }
}

int CTextMeasurer::Measure(const wchar_t* text, int n, int* widths) {
  if (n <= 0) return 0;
  if (m_table) {
    for (int i = 0; i < n; ++i) widths[i] = m_widths[static_cast<unsigned short>(text[i])];
    return n;
  }
  wchar_t chunk[CLineBreaker::kChunk];
  if (n > CLineBreaker::kChunk) n = CLineBreaker::kChunk;
  for (int i = 0; i < n; ++i) chunk[i] = text[i] == L'\t' ? L' ' : text[i];
  int fit = 0;
  SIZE size;
  if (GetTextExtentExPointW(m_dc, chunk, n, INT_MAX, &fit, widths, &size) && fit > 0) {
    // Partial extents to advances, from the end so that each entry still reads its left one.
    for (int i = fit - 1; i > 0; --i) widths[i] -= widths[i - 1];
    return fit;
  }
  // The platform fitted nothing: unit by unit, so the split always moves on.
  for (int i = 0; i < n; ++i) {
    INT w = 0;
    UINT ch = static_cast<unsigned short>(chunk[i]);
    if (ch == L'\r' || ch == L'\n') {
      w = 0;
    } else if (!GetCharWidth32W(m_dc, ch, ch, &w)) {
      TEXTMETRICW tm;
      w = GetTextMetricsW(m_dc, &tm) ? tm.tmAveCharWidth : 1;
    }
    widths[i] = w;
  }
  return n;
}

CLineBreaker::CLineBreaker(CTextMeasurer& measurer, int lineWidth)
    : m_measurer(measurer), m_lineWidth(lineWidth) {}

// The state machine over one chunk whose first character has index `first`. Zero-width line
// breaks end lines: CR LF ends its line at the LF, a lone CR or LF at itself; a visible
// character that does not fit starts the next line.
template <class WidthAt>
bool CLineBreaker::Feed(const wchar_t* chunk, int n, int first, WidthAt widthAt,
                        ILineSink& sink) {
  int state = m_state;
  long long g = m_width;
  long long s = m_lineStartWidth;
  int lineStart = m_lineStart;
  bool ok = true;
  // Ends the line at index k; the next line starts after it with the width reached before i.
  auto endLine = [&](int k) {
    s = g;
    lineStart = k + 1;
    return sink.AddLine(k);
  };
  for (int j = 0; j < n && ok; ++j) {
    const wchar_t ch = chunk[j];
    const int i = first + j;
    const long long l = g + widthAt(j);
    const bool zero = l == g;
    switch (state) {
      case 0:
        if (zero && ch == L'\r') {
          state = 1;
        } else if (zero && ch == L'\n') {
          state = 2;
        } else if (l - s >= m_lineWidth && i > lineStart) {
          // A character wider than the whole line stays alone on its line instead of
          // leaving an empty line before it.
          ok = endLine(i - 1);
        }
        break;
      case 1:
        if (!zero) {
          ok = endLine(i - 1);
          state = 0;
        } else if (ch == L'\n') {
          ok = endLine(i);
          state = 0;
        } else if (ch == L'\r') {
          ok = endLine(i - 1);
        }
        break;
      default:
        if (!zero) {
          ok = endLine(i - 1);
          state = 0;
        } else if (ch == L'\n') {
          ok = endLine(i - 1);
        } else if (ch == L'\r') {
          ok = endLine(i - 1);
          state = 1;
        }
        break;
    }
    g = l;
  }
  m_state = state;
  m_width = g;
  m_lineStartWidth = s;
  m_lineStart = lineStart;
  return ok;
}

SplitOutcome CLineBreaker::Run(const wchar_t* text, int length, ILineSink& sink,
                               HANDLE stopEvent) {
  const signed char* table = m_measurer.Table();
  int widths[kChunk];
  int pos = 0;
  while (pos < length) {
    if (stopEvent && WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0) {
      m_measured = pos;
      return SplitOutcome::Stopped;
    }
    int n = length - pos < kChunk ? length - pos : kChunk;
    const wchar_t* chunk = text + pos;
    bool ok;
    if (table) {
      ok = Feed(chunk, n, pos,
                [table, chunk](int j) { return table[static_cast<unsigned short>(chunk[j])]; },
                sink);
    } else {
      n = m_measurer.Measure(chunk, n, widths);
      ok = Feed(chunk, n, pos, [&widths](int j) { return widths[j]; }, sink);
    }
    pos += n;
    m_measured = pos;
    if (!ok) return SplitOutcome::Aborted;
  }
  return SplitOutcome::Finished;
}

}  // namespace splitcore
