// The rules that turn a text font size into the face and the height of a text line, and say
// which characters may not start one. The in-engine split, the split program and the page
// view all follow them, so that a page shows exactly the lines the split measured.
#pragma once

// The face the page templates state and the split program measures with.
#define ZQ_TEXT_DEFAULT_FACE L"\x5FAE\x8F6F\x96C5\x9ED1"  // 微软雅黑

// Font size in pixels (the font is made with height minus this value) -> line height in
// pixels: four thirds of the size, which holds the cell of every face the reader offers.
inline int TextLineHeightForFontSize(int fontSize) {
  if (fontSize < 1) fontSize = 1;
  return (fontSize * 4 + 2) / 3;
}

// Closing punctuation never starts a line: one that does not fit stays on its line and hangs
// past its end, and so do the ones right after it, up to this many. Nothing is broken anew:
// a line only keeps marks that would have begun the next one, so no page gets more lines.
constexpr int kTextMaxHangingMarks = 3;

// The closing marks of Chinese text that hang: ，。、；：？！”’）》」』】…
inline bool IsHangingMark(wchar_t ch) {
  switch (ch) {
    case 0xFF0C: case 0x3002: case 0x3001: case 0xFF1B: case 0xFF1A:
    case 0xFF1F: case 0xFF01: case 0x201D: case 0x2019: case 0xFF09:
    case 0x300B: case 0x300D: case 0x300F: case 0x3011: case 0x2026:
      return true;
    default:
      return false;
  }
}
