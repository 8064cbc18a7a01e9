// The one rule that turns a text font size into the face and the height of a text line.
// The in-engine split, the split program and the page view all follow it, so that a page
// shows exactly the lines the split measured.
#pragma once

// The face the page templates state and the split program measures with.
#define ZQ_TEXT_DEFAULT_FACE L"\x5FAE\x8F6F\x96C5\x9ED1"  // 微软雅黑

// Font size in pixels (the font is made with height minus this value) -> line height in
// pixels: four thirds of the size, which holds the cell of every face the reader offers.
inline int TextLineHeightForFontSize(int fontSize) {
  if (fontSize < 1) fontSize = 1;
  return (fontSize * 4 + 2) / 3;
}
