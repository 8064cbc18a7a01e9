#include "ZQTextUtil.h"

#include <limits.h>
#include <string.h>
#include <wctype.h>

#include <vector>

#include "kit/Guard.h"

CWString BytesToHexString(const BYTE* bytes, unsigned count) {
  static const wchar_t kDigits[] = L"0123456789abcdef";
  CWString hex;
  if (!bytes || count == 0) return hex;
  wchar_t* out = hex.GetBufferSetLength(static_cast<int>(count * 2));
  for (unsigned i = 0; i < count; ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 0x0F];
  }
  hex.ReleaseBufferSetLength(static_cast<int>(count * 2));
  return hex;
}

bool IsValidUtf8(const BYTE* bytes, unsigned count) {
  if (!bytes || count == 0) return false;
  unsigned pending = 0;
  bool sawHigh = false;
  for (unsigned i = 0; i < count; ++i) {
    BYTE b = bytes[i];
    if (pending) {
      if ((b & 0xC0) != 0x80) return false;
      --pending;
      continue;
    }
    if (b < 0x80) continue;
    sawHigh = true;
    unsigned ones = 0;
    for (BYTE mask = 0x80; mask && (b & mask); mask >>= 1) ++ones;
    if (ones == 1) return false;  // a continuation byte where a lead was expected
    pending = ones - 1;
  }
  return pending == 0 && sawHigh;
}

namespace {

// Multibyte bytes to text through the platform conversion without error flags.
void FromCodePage(UINT codePage, const BYTE* bytes, unsigned count, CWString& text) {
  if (count == 0) return;
  if (count > static_cast<unsigned>(INT_MAX)) ThrowHResult(E_OUTOFMEMORY);
  const char* src = reinterpret_cast<const char*>(bytes);
  int units = MultiByteToWideChar(codePage, 0, src, static_cast<int>(count), nullptr, 0);
  if (units <= 0) return;
  wchar_t* out = text.GetBufferSetLength(units);
  int written = MultiByteToWideChar(codePage, 0, src, static_cast<int>(count), out, units);
  text.ReleaseBufferSetLength(written > 0 ? written : 0);
}

// UTF-16 bytes (an odd last byte is a unit with a zero high byte) without a leading U+FEFF.
void FromUtf16(const BYTE* bytes, unsigned count, bool bigEndian, CWString& text) {
  unsigned units = count / 2 + (count & 1);
  if (units > static_cast<unsigned>(INT_MAX)) ThrowHResult(E_OUTOFMEMORY);
  wchar_t* out = text.GetBufferSetLength(static_cast<int>(units));
  for (unsigned i = 0; i < units; ++i) {
    unsigned first = bytes[2 * i];
    unsigned second = 2 * i + 1 < count ? bytes[2 * i + 1] : 0;
    if (bigEndian && 2 * i + 1 < count) {
      out[i] = static_cast<wchar_t>(first << 8 | second);
    } else {
      out[i] = static_cast<wchar_t>(first | second << 8);
    }
  }
  text.ReleaseBufferSetLength(static_cast<int>(units));
}

void CutAtFirstNul(CWString& text) {
  const wchar_t* s = text.GetString();
  int n = text.GetLength();
  for (int i = 0; i < n; ++i) {
    if (s[i] == 0) {
      text = text.Left(i);
      return;
    }
  }
}

}  // namespace

bool DecodeText(const BYTE* bytes, unsigned count, CWString& text, UINT ansiCodePage) {
  bool decoded = kit::Guarded(false, [&] {
    text.Empty();
    if (!bytes || count == 0) return true;
    if (bytes[0] == 0xEF) {
      if (count > 3 && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        FromCodePage(CP_UTF8, bytes + 3, count - 3, text);
      } else {
        FromCodePage(CP_UTF8, bytes, count, text);
      }
      CutAtFirstNul(text);
    } else if (count >= 2 &&
               ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
      FromUtf16(bytes, count, bytes[0] == 0xFE, text);
      CutAtFirstNul(text);
      if (!text.IsEmpty() && text[0] == 0xFEFF) text.Delete(0);
    } else if (memchr(bytes, 0, count)) {
      std::vector<BYTE> kept;
      kept.reserve(count);
      for (unsigned i = 0; i < count; ++i) {
        if (bytes[i]) kept.push_back(bytes[i]);
      }
      FromCodePage(ansiCodePage, kept.data(), static_cast<unsigned>(kept.size()), text);
      CutAtFirstNul(text);
    } else {
      FromCodePage(IsValidUtf8(bytes, count) ? CP_UTF8 : ansiCodePage, bytes, count, text);
      CutAtFirstNul(text);
    }
    return true;
  });
  if (!decoded) text.Empty();  // out of memory: no half text
  return decoded;
}

int LeadingDecimal(const wchar_t* text) {
  if (!text) return 0;
  while (*text && iswspace(*text)) ++text;
  bool negative = false;
  if (*text == L'+' || *text == L'-') negative = *text++ == L'-';
  long long value = 0;
  for (; *text >= L'0' && *text <= L'9'; ++text) {
    value = value * 10 + (*text - L'0');
    if (value > 1ll + INT_MAX) value = 1ll + INT_MAX;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}
