#include "FoldCase.h"

#include <wctype.h>

wchar_t FoldCase(wchar_t c) {
  if (c < 0x80) return (c >= L'A' && c <= L'Z') ? wchar_t(c + 0x20) : c;
  // Latin-1: À-Þ except ×.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return wchar_t(c + 0x20);
  // Latin Extended-A: capitals at even units, with the odd-paired run Ĺ-Ň and Ź-Ž; İ stays
  // (its lower case is two units); Ÿ folds to ÿ.
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (c == 0x178) return 0xFF;
    const bool oddPaired = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddPaired) return (c & 1) ? wchar_t(c + 1) : c;
    return (c & 1) ? c : wchar_t(c + 1);
  }
  // Greek capitals Α-Ω (no capital at 0x3A2) and the accented ones.
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return wchar_t(c + 0x20);
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return wchar_t(c + 0x25);
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return wchar_t(c + 0x3F);
  // Cyrillic Ѐ-Џ and А-Я.
  if (c >= 0x400 && c <= 0x40F) return wchar_t(c + 0x50);
  if (c >= 0x410 && c <= 0x42F) return wchar_t(c + 0x20);
  // Full-width Ａ-Ｚ.
  if (c >= 0xFF21 && c <= 0xFF3A) return wchar_t(c + 0x20);
  // Above the alphabets with case (CJK, kana, symbols) nothing folds: spare the runtime call.
  if (c >= 0x0530) return c;
  return static_cast<wchar_t>(towlower(c));
}
