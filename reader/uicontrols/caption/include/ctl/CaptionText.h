#pragma once
// The rules of a caption that need no window: the string placeholders of layout texts and the
// reading of a style's textmode bits into a GDI+ string format.
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <functional>
#include <string>

// Replaces every "%str" + positive decimal number + ... + "%" by the string of that number
// (nothing when the lookup answers an empty text). A placeholder without a positive number or
// without its closing "%" ends the replacing; inserted text is never scanned again.
std::wstring ExpandStringPlaceholders(const std::wstring& text,
                                      const std::function<std::wstring(int)>& lookup);

// What the textmode bits (DrawText flag values) ask of a string format.
struct BkTextFormat {
  Gdiplus::StringAlignment align;      // 0x1 centre, 0x2 far, else near
  Gdiplus::StringAlignment lineAlign;  // 0x4 centre, 0x8 far, else near
  Gdiplus::StringTrimming trimming;    // 0x4000/0x8000 character, 0x40000 word, else none
  Gdiplus::HotkeyPrefix hotkey;        // 0x800: "&" is ordinary; else it marks the hot key
  INT flags;                           // exactly one of NoWrap, LineLimit, NoClip
};
BkTextFormat DecodeTextMode(UINT textmode);
