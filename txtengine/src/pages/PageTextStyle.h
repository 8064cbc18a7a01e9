// How the views state their text font on a page: the page view draws only what the styles
// say, so the size always comes with the line height of the split's rule (TextLineRule.h).
// Called by the page handlers wherever they set the text size. And how both style a page's
// label.
#pragma once

#include "TextLineRule.h"
#include "pageview/PageStyle.h"

namespace txtpages {

inline void StateTextFont(pv::CStyle& style, int fontSize) {
  style.SetFontSize(fontSize);
  style.SetValue(L"line-height", TextLineHeightForFontSize(fontSize));
}

// A page label's alignment (1 centre, 2 right, other left) and its grey.
inline void StyleLabel(pv::CStyle& style, int alignment) {
  style.SetTextAlign(alignment == 1 ? L"center" : alignment == 2 ? L"right" : L"left");
  style.SetColor(L"#b2b4c0");
}

}  // namespace txtpages
