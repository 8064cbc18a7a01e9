// How the views state their text font on a page: the page view draws only what the styles
// say, so the size always comes with the line height of the split's rule (TextLineRule.h).
// Called by the page handlers wherever they set the text size.
#pragma once

#include "TextLineRule.h"
#include "pageview/PageStyle.h"

namespace txtpages {

inline void StateTextFont(pv::CStyle& style, int fontSize) {
  style.SetFontSize(fontSize);
  style.SetValue(L"line-height", TextLineHeightForFontSize(fontSize));
}

}  // namespace txtpages
