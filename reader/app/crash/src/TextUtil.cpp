/*
 * Converts wide text to bytes of a chosen code page, and bytes to percent-encoded or hexadecimal
 * text and back from hex digits. Null input yields an empty string or zero instead of an error.
 */
#include "app/TextUtil.h"

#include <windows.h>

#include <cstring>

namespace {

CAString FromWide(const wchar_t* text, UINT codePage, int length) {
  if (!text) return CAString();
  // The first call only measures. With length -1 the size includes the terminator, which is cut
  // off again at the end.
  const int size = WideCharToMultiByte(codePage, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return CAString();
  CAString bytes;
  char* buffer = bytes.GetBufferSetLength(size);
  const int written = WideCharToMultiByte(codePage, 0, text, length, buffer, size, nullptr, nullptr);
  if (written <= 0) {
    bytes.ReleaseBuffer(0);
    return CAString();
  }
  // The result ends at the first zero byte (the terminator of a counted -1 conversion too).
  bytes.ReleaseBuffer(static_cast<int>(strnlen(buffer, static_cast<size_t>(written))));
  return bytes;
}

// Reads at most two digits and stops at the end of the text: "1Fx" gives 31 and "4" gives 4. A
// non-hex character among the first two makes the whole result 0, so a failure looks the same as
// "00".
template <class Ch>
int HexByteOf(const Ch* text) {
  if (!text) return 0;
  int value = 0;
  for (int i = 0; i < 2 && text[i]; ++i) {
    const Ch c = text[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return 0;
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace

CAString ToGbk(const wchar_t* text) { return FromWide(text, 936, -1); }

CAString ToUtf8(const wchar_t* text) { return FromWide(text, CP_UTF8, -1); }

CWString PercentEncode(const CAString& bytes) {
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  CWString out;
  const int n = bytes.GetLength();
  auto appendEncoded = [&](unsigned char b) {
    out += L'%';
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  };
  for (int i = 0; i < n; ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')) {
      out += static_cast<wchar_t>(b);
      continue;
    }
    appendEncoded(b);
    // A byte in the lead range takes its follower along, so a double-byte character's second half
    // is escaped even when it looks like a letter: B0 62 becomes "%B0%62", not "%B0b". The i + 1 <
    // n test keeps a lead byte at the end from reading past the string.
    if (b >= 130 && b <= 253 && i + 1 < n && static_cast<unsigned char>(bytes[i + 1]) > 65)
      appendEncoded(static_cast<unsigned char>(bytes[++i]));
  }
  return out;
}

// The caller must supply 32 readable bytes, as no length is passed; they become 64 digits.
CWString HexDump32(const unsigned char* bytes) {
  static const wchar_t kDigits[] = L"0123456789abcdef";
  CWString out;
  if (!bytes) return out;
  wchar_t text[65];
  for (int i = 0; i < 32; ++i) {
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 15];
  }
  text[64] = 0;
  out = text;
  return out;
}

int HexByte(const wchar_t* text) { return HexByteOf(text); }
int HexByte(const char* text) { return HexByteOf(text); }
