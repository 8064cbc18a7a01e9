// What both page layouts do alike with lines: measuring the line height and the text area of
// a page element, the split request from those measures, and the text of pages and lines.
#pragma once

#include <windows.h>

#include <vector>

#include "WString.h"
#include "pageview/PageDocument.h"
#include "split/SplitRequest.h"

namespace txtpages {

struct LineMeasures {
  int lineHeight = 0;      // px of one line
  int textAreaHeight = 0;  // px of the most whole lines that stay below the element's height
};

// Fills the element with one, two, ... line breaks until it is no longer lower than height
// (or stops growing): the first height is the line height, the last one below the limit the
// text area. False when either comes out 0 (nothing can be laid out then).
bool MeasureLineBreaks(const pv::ElementPtr& element, int height, LineMeasures* out);

// The split request of a layout's measures.
SplitRequest MakeSplitRequest(int contentWidth, const LineMeasures& measures,
                              const LOGFONTW& style, const CWString& textOrPath, int baseOffset,
                              bool fromFile, bool lastBlock, int documentLength);

// The characters [start, end] of the text (clamped to it); empty when end < start.
CWString TextBetween(const CWString& text, int start, int end);

// The texts of a page's lines: the first starts after previousEnd, each runs through its end.
std::vector<CWString> PageLines(const CWString& text, int previousEnd,
                                const std::vector<int>& lineEnds);

// The COLORREF of a colour that is not set.
const COLORREF kNoColour = static_cast<COLORREF>(-1);

// "#rrggbb" of a COLORREF.
CWString ColourHex(COLORREF colour);

}  // namespace txtpages
