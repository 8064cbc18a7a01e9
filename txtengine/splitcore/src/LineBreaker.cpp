#include "splitcore/LineBreaker.h"

#include <limits.h>
#include <string.h>

#include "TextLineRule.h"

namespace splitcore {

CTextMeasurer::CTextMeasurer(HDC dc, WidthSource source)
    : m_dc(dc), m_source(source), m_table(WidthTable(source) != nullptr) {
  if (m_table) {
    memcpy(m_widths, WidthTable(source), sizeof m_widths);
    m_widths[L'\t'] = m_widths[L' '];
  } else {
    m_advances.reset(new short[65536]);
    for (int i = 0; i < 65536; ++i) m_advances[i] = -1;
    // Line breaks measure nothing, as in both tables: a font that draws CR or LF as a visible
    // box would otherwise never end a line at a paragraph's end.
    m_advances[L'\r'] = 0;
    m_advances[L'\n'] = 0;
  }
}

namespace {

wchar_t Measured(wchar_t ch) { return ch == L'\t' ? L' ' : ch; }

// Unit by unit, for a run the platform cannot fit at once.
void MeasureEach(HDC dc, const wchar_t* text, int n, int* widths) {
  for (int i = 0; i < n; ++i) {
    INT w = 0;
    const UINT ch = static_cast<unsigned short>(text[i]);
    SIZE size;
    if (GetTextExtentPoint32W(dc, text + i, 1, &size)) {
      w = size.cx;
    } else if (!GetCharWidth32W(dc, ch, ch, &w)) {
      TEXTMETRICW tm;
      w = GetTextMetricsW(dc, &tm) ? tm.tmAveCharWidth : 1;
    }
    widths[i] = w;
  }
}

}  // namespace

int CTextMeasurer::MeasureDirect(HDC dc, const wchar_t* text, int n, int* widths) {
  if (n <= 0) return 0;
  if (n > CLineBreaker::kChunk) n = CLineBreaker::kChunk;
  wchar_t chunk[CLineBreaker::kChunk];
  for (int i = 0; i < n; ++i) chunk[i] = Measured(text[i]);
  int fit = 0;
  SIZE size;
  if (GetTextExtentExPointW(dc, chunk, n, INT_MAX, &fit, widths, &size) && fit > 0) {
    // Partial extents to advances, from the end so that each entry still reads its left one.
    for (int i = fit - 1; i > 0; --i) widths[i] -= widths[i - 1];
    return fit;
  }
  // The platform fitted nothing: unit by unit, so the split always moves on.
  MeasureEach(dc, chunk, n, widths);
  return n;
}

void CTextMeasurer::LearnUnits(const wchar_t* text, int n) {
  wchar_t units[CLineBreaker::kChunk];
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const unsigned short u = static_cast<unsigned short>(Measured(text[i]));
    if (m_advances[u] == -1) {
      m_advances[u] = -2;  // once per chunk
      units[count++] = static_cast<wchar_t>(u);
    }
  }
  if (!count) {
    if (m_advances[L'\t'] < 0 && m_advances[L' '] >= 0) m_advances[L'\t'] = m_advances[L' '];
    return;
  }
  int advances[CLineBreaker::kChunk];
  const int fit = MeasureDirect(m_dc, units, count, advances);
  if (fit < count) MeasureEach(m_dc, units + fit, count - fit, advances + fit);
  for (int i = 0; i < count; ++i) {
    const int w = advances[i] < 0 ? 0 : (advances[i] > 32767 ? 32767 : advances[i]);
    m_advances[static_cast<unsigned short>(units[i])] = static_cast<short>(w);
  }
  if (m_advances[L'\t'] < 0 && m_advances[L' '] >= 0) m_advances[L'\t'] = m_advances[L' '];
}

int CTextMeasurer::Measure(const wchar_t* text, int n, int* widths) {
  if (n <= 0) return 0;
  if (n > CLineBreaker::kChunk) n = CLineBreaker::kChunk;
  if (m_table) {
    for (int i = 0; i < n; ++i) widths[i] = m_widths[static_cast<unsigned short>(text[i])];
    return n;
  }
  LearnUnits(text, n);
  for (int i = 0; i < n; ++i)
    widths[i] = m_advances[static_cast<unsigned short>(Measured(text[i]))];
  return n;
}

CLineBreaker::CLineBreaker(CTextMeasurer& measurer, int lineWidth)
    : m_measurer(measurer), m_lineWidth(lineWidth) {}

// The state machine over one chunk whose first character has index `first`. Zero-width line
// breaks end lines: CR LF ends its line at the LF, a lone CR or LF at itself; a visible
// character that does not fit starts the next line, unless it is a closing mark that may
// hang (TextLineRule.h). Width is the type of the current line's width: a line grows only
// while it fits (and by a few hanging marks), so int holds it for every line width up to
// kNarrowLineWidth; the 64-bit sums cost the loop a third of its time on this 32-bit target.
template <class Width, class WidthAt>
bool CLineBreaker::Feed(const wchar_t* chunk, int n, int first, WidthAt widthAt,
                        ILineSink& sink) {
  int state = m_state;
  Width w = static_cast<Width>(m_lineWidthSoFar);
  const Width lineWidth = static_cast<Width>(m_lineWidth);
  int lineStart = m_lineStart;
  int hanging = m_hanging;
  bool ok = true;
  // Ends the line at index k; the next line starts after it, holding nothing before i.
  auto endLine = [&](int k) {
    w = 0;
    lineStart = k + 1;
    hanging = 0;
    return sink.AddLine(k);
  };
  for (int j = 0; j < n && ok; ++j) {
    const wchar_t ch = chunk[j];
    const int i = first + j;
    const int advance = widthAt(j);
    const bool zero = advance == 0;
    switch (state) {
      case 0:
        if (zero && ch == L'\r') {
          state = 1;
        } else if (zero && ch == L'\n') {
          state = 2;
        } else if (w + advance >= lineWidth && i > lineStart) {
          // A character wider than the whole line stays alone on its line instead of
          // leaving an empty line before it; a closing mark stays and hangs past the end.
          if (IsHangingMark(ch) && hanging < kTextMaxHangingMarks)
            ++hanging;
          else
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
    w += advance;
  }
  m_state = state;
  m_lineWidthSoFar = w;
  m_lineStart = lineStart;
  m_hanging = hanging;
  return ok;
}

template <class WidthAt>
bool CLineBreaker::FeedChunk(const wchar_t* chunk, int n, int first, WidthAt widthAt,
                             ILineSink& sink) {
  if (m_lineWidth <= kNarrowLineWidth) return Feed<int>(chunk, n, first, widthAt, sink);
  return Feed<long long>(chunk, n, first, widthAt, sink);
}

SplitOutcome CLineBreaker::RunPart(const wchar_t* part, int first, int count, ILineSink& sink,
                                   HANDLE stopEvent) {
  const signed char* table = m_measurer.Table();
  const int length = first + count;
  int pos = first;
  // The stop event is tested before the first chunk and then before the first chunk of every
  // new clock tick: under Wine each test is a round trip to the server (30 to 100 us on a busy
  // machine), which before every chunk of a 100 MiB book adds up to a third of a second.
  bool tested = false;
  DWORD testedAt = 0;
  while (pos < length) {
    if (stopEvent) {
      const DWORD now = GetTickCount();
      if (!tested || now != testedAt) {
        tested = true;
        testedAt = now;
        if (WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0) {
          m_measured = pos;
          return SplitOutcome::Stopped;
        }
      }
    }
    int n = length - pos < kChunk ? length - pos : kChunk;
    const wchar_t* chunk = part + (pos - first);
    bool ok;
    if (table) {
      ok = FeedChunk(chunk, n, pos,
                [table, chunk](int j) { return table[static_cast<unsigned short>(chunk[j])]; },
                sink);
    } else {
      // The kept advances serve as a table; units not seen before are learnt for the rest of
      // the chunk at the first of them.
      CTextMeasurer& measurer = m_measurer;
      const short* advances = measurer.Advances();
      ok = FeedChunk(chunk, n, pos,
                [&measurer, advances, chunk, n](int j) {
                  int w = advances[static_cast<unsigned short>(chunk[j])];
                  if (w < 0) {
                    measurer.LearnUnits(chunk + j, n - j);
                    w = advances[static_cast<unsigned short>(chunk[j])];
                  }
                  return w;
                },
                sink);
    }
    pos += n;
    m_measured = pos;
    if (!ok) return SplitOutcome::Aborted;
  }
  return SplitOutcome::Finished;
}

}  // namespace splitcore
