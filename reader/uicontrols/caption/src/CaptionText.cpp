/*
 * Fills numbered placeholders in caption text from a lookup function, and turns text mode bits
 * into GDI+ string format settings.
 */
#include "ctl/CaptionText.h"

#include <climits>

std::wstring ExpandStringPlaceholders(const std::wstring& text,
                                      const std::function<std::wstring(int)>& lookup) {
  static const wchar_t kMark[] = L"%str";
  const size_t markLength = 4;
  std::wstring out = text;
  size_t from = 0;
  for (;;) {
    size_t at = out.find(kMark, from);
    if (at == std::wstring::npos) return out;
    size_t digits = at + markLength;
    long long number = 0;
    for (size_t i = digits; i < out.size() && out[i] >= L'0' && out[i] <= L'9'; ++i) {
      number = number * 10 + (out[i] - L'0');
      if (number > INT_MAX) return out;  // no string has such an id
    }
    // A missing or zero number ends the expansion, leaving the rest of the text as it stands.
    if (number <= 0) return out;
    size_t close = out.find(L'%', digits);
    if (close == std::wstring::npos) return out;
    std::wstring inserted = lookup ? lookup(static_cast<int>(number)) : std::wstring();
    out.replace(at, close + 1 - at, inserted);
    // Searching resumes after the inserted text, so a string containing its own placeholder cannot
    // loop. With "xy" for 1, "A%str1%B" has at = 1 and close = 6, becomes "AxyB", and the search
    // goes on from 3.
    from = at + inserted.size();
  }
}

// Where bits of one group are both set, the one tested first wins: 0x3 is centred, not far. For
// example, 0x8004 gives vertical centring, a character ellipsis and no wrapping. 0x100 matters
// only together with 0x10.
BkTextFormat DecodeTextMode(UINT mode) {
  BkTextFormat f{};
  f.align = (mode & 0x1)   ? Gdiplus::StringAlignmentCenter
            : (mode & 0x2) ? Gdiplus::StringAlignmentFar
                           : Gdiplus::StringAlignmentNear;
  f.lineAlign = (mode & 0x4)   ? Gdiplus::StringAlignmentCenter
                : (mode & 0x8) ? Gdiplus::StringAlignmentFar
                               : Gdiplus::StringAlignmentNear;
  f.trimming = (mode & 0xC000)    ? Gdiplus::StringTrimmingEllipsisCharacter
               : (mode & 0x40000) ? Gdiplus::StringTrimmingEllipsisWord
                                  : Gdiplus::StringTrimmingNone;
  f.hotkey = (mode & 0x800) ? Gdiplus::HotkeyPrefixNone : Gdiplus::HotkeyPrefixShow;
  if (!(mode & 0x10))
    f.flags = Gdiplus::StringFormatFlagsNoWrap;
  else if (mode & 0x100)
    f.flags = Gdiplus::StringFormatFlagsNoClip;
  else
    f.flags = Gdiplus::StringFormatFlagsLineLimit;
  return f;
}
