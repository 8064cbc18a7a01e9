// The line-breaking state machine of the split: measures a text in chunks and reports where
// every line ends. Shared by the engine's split thread and the split program, so that both
// break lines identically.
#pragma once

#include <windows.h>

#include <memory>

#include "splitcore/WidthTables.h"

namespace splitcore {

// Receives line ends: the index in the text of each line's last character.
class ILineSink {
 public:
  // False stops the split at once.
  virtual bool AddLine(int index) = 0;

 protected:
  ~ILineSink() = default;
};

// Advance widths of text, TAB measured as a blank, CR and LF as nothing. The platform's
// advances are kept per code unit once measured: the extents GetTextExtentExPointW gives a run
// are the sums of its units' advances, so the cache gives the same widths with one call per
// chunk for new units only.
class CTextMeasurer {
 public:
  // dc is used only when the source is the platform; it must have the font selected.
  CTextMeasurer(HDC dc, WidthSource source);
  CTextMeasurer(const CTextMeasurer&) = delete;
  CTextMeasurer& operator=(const CTextMeasurer&) = delete;

  WidthSource Source() const { return m_source; }
  // The table with TAB as a blank; null for the platform.
  const signed char* Table() const { return m_table ? m_widths : nullptr; }
  // Advances of up to n units into widths; answers how many units were measured (at least 1
  // when n > 0: a chunk the platform cannot fit is measured unit by unit).
  int Measure(const wchar_t* text, int n, int* widths);

  // The platform's own answer for a chunk, each call measuring it anew (for comparison).
  static int MeasureDirect(HDC dc, const wchar_t* text, int n, int* widths);

  // Platform: the kept advance of every code unit, -1 while unknown (TAB as a blank).
  const short* Advances() const { return m_advances.get(); }
  // Measures the units among text[0, n) the cache does not know yet (one platform call).
  void LearnUnits(const wchar_t* text, int n);

 private:

  HDC m_dc;
  WidthSource m_source;
  bool m_table;
  signed char m_widths[65536];
  std::unique_ptr<short[]> m_advances;  // platform: -1 unknown
};

enum class SplitOutcome {
  Finished,  // every character was measured
  Stopped,   // the stop event ended it before a chunk
  Aborted,   // the sink refused a line
};

class CLineBreaker {
 public:
  enum : int { kChunk = 10240 };

  // A line ends before the character that would make it lineWidth pixels wide or wider,
  // unless that character is a closing mark that hangs (TextLineRule.h).
  CLineBreaker(CTextMeasurer& measurer, int lineWidth);

  // Measures text[0, length) and reports the line ends to sink. stopEvent (may be null) is
  // tested before the first chunk and then at most once per clock tick, before a chunk.
  SplitOutcome Run(const wchar_t* text, int length, ILineSink& sink, HANDLE stopEvent) {
    return Run(text, 0, length, sink, stopEvent);
  }
  // Goes on with text[from, to) after the characters measured so far (from is Measured()):
  // a text that arrives in parts breaks as it would whole.
  SplitOutcome Run(const wchar_t* text, int from, int to, ILineSink& sink, HANDLE stopEvent) {
    return RunPart(text + from, from, to - from, sink, stopEvent);
  }
  // The same for a text held in parts: part[0] is the character at index first (Measured()),
  // count characters of it follow.
  SplitOutcome RunPart(const wchar_t* part, int first, int count, ILineSink& sink,
                       HANDLE stopEvent);

  // Characters measured by Run.
  int Measured() const { return m_measured; }
  // The last line holds no width: the text ended with a line break (or is empty).
  bool LastLineEmpty() const { return m_lineWidthSoFar == 0; }

 private:
  // Line widths up to this keep the current line's width in an int.
  enum : int { kNarrowLineWidth = 1 << 30 };

  template <class Width, class WidthAt>
  bool Feed(const wchar_t* chunk, int n, int first, WidthAt widthAt, ILineSink& sink);
  template <class WidthAt>
  bool FeedChunk(const wchar_t* chunk, int n, int first, WidthAt widthAt, ILineSink& sink);

  CTextMeasurer& m_measurer;
  long long m_lineWidth;
  int m_state = 0;                 // 0 in a line, 1 after a CR, 2 after an LF
  long long m_lineWidthSoFar = 0;  // the current line's width before the next character
  int m_lineStart = 0;             // index of the current line's first character
  int m_hanging = 0;               // closing marks hanging past the current line's end
  int m_measured = 0;
};

}  // namespace splitcore
