/*
 * Finds the height of whole lines that fits a page element, packs it into a split request, and
 * cuts text into lines by end offsets. Measuring comes first, since the request takes its page and
 * line height from it. End offsets are inclusive, so a following line starts one past them.
 */
#include "pages/TxtPageLines.h"

namespace txtpages {

namespace {
// Far more lines than any page holds: the loop ends even when the element never reaches the
// height (a height of "auto" that stays put, a clipped element).
const int kMaxMeasuredLines = 2000;
}  // namespace

bool MeasureLineBreaks(const pv::ElementPtr& element, int height, LineMeasures* out) {
  LineMeasures m;
  if (element && height > 0) {
    CWString markup;
    int previous = 0;
    for (int i = 0; i < kMaxMeasuredLines; ++i) {
      markup += L"<br>";
      element->SetInnerHTML(markup.GetString());
      const int measured = element->GetOffsetHeight();
      if (i == 0) m.lineHeight = measured;
      // With height 100 and 30 px lines, 30, 60 and 90 are kept and 120 stops the loop, leaving
      // 90. A first line of 100 or more leaves the text area 0.
      if (measured >= height || measured <= previous) break;
      m.textAreaHeight = measured;
      previous = measured;
    }
  }
  // Written on failure too, so callers must check the result.
  if (out) *out = m;
  return m.lineHeight > 0 && m.textAreaHeight > 0;
}

SplitRequest MakeSplitRequest(int contentWidth, const LineMeasures& measures,
                              const LOGFONTW& style, const CWString& textOrPath, int baseOffset,
                              bool fromFile, bool lastBlock, int documentLength) {
  SplitRequest request;
  request.lineWidth = contentWidth;
  request.pageHeight = measures.textAreaHeight;
  request.fontSize = style.lfHeight;
  request.font = style;
  request.baseOffset = baseOffset;
  if (fromFile)
    request.path = textOrPath;
  else
    request.text = textOrPath;
  request.mode = 1;
  request.lineHeight = measures.lineHeight;
  request.lastBlock = lastBlock;
  request.documentLength = documentLength;
  return request;
}

CWString TextBetween(const CWString& text, int start, int end) {
  if (start < 0) start = 0;
  if (end < start) return CWString();
  return text.Mid(start, end - start + 1);
}

std::vector<CWString> PageLines(const CWString& text, int previousEnd,
                                const std::vector<int>& lineEnds) {
  std::vector<CWString> lines;
  lines.reserve(lineEnds.size());
  // A previousEnd of -1 starts at character 0.
  int start = previousEnd + 1;
  for (int end : lineEnds) {
    lines.push_back(TextBetween(text, start, end));
    start = end + 1;
  }
  return lines;
}

CWString ColourHex(COLORREF colour) {
  CWString text;
  // COLORREF keeps red in the low byte, so 0x0000FF gives "#ff0000"; kNoColour would give
  // "#ffffff".
  text.Format(L"#%02x%02x%02x", GetRValue(colour), GetGValue(colour), GetBValue(colour));
  return text;
}

}  // namespace txtpages
