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

namespace {

// Leading one bits of every byte value: 0 for ASCII, 1 for a continuation byte, up to 8.
struct LeadOnes {
  unsigned char ones[256];
  LeadOnes() {
    for (unsigned b = 0; b < 256; ++b) {
      unsigned n = 0;
      for (unsigned mask = 0x80; mask && (b & mask); mask >>= 1) ++n;
      ones[b] = static_cast<unsigned char>(n);
    }
  }
};
const LeadOnes kLeadOnes;

unsigned Load32(const BYTE* p) {
  unsigned v;
  memcpy(&v, p, sizeof v);
  return v;
}

// The lenient test, also counting the UTF-16 units the text would take when every sequence
// is one character (two for a four-byte lead).
bool ScanUtf8(const BYTE* bytes, unsigned count, unsigned* units) {
  if (!bytes || count == 0) return false;
  unsigned i = 0, n = 0;
  bool sawHigh = false;
  while (i < count) {
    // Runs of ASCII four bytes at a time.
    if (i + 8 <= count && ((Load32(bytes + i) | Load32(bytes + i + 4)) & 0x80808080u) == 0) {
      i += 8;
      n += 8;
      continue;
    }
    const unsigned ones = kLeadOnes.ones[bytes[i]];
    if (ones == 0) {
      ++i;
      ++n;
      continue;
    }
    if (ones == 1) return false;  // a continuation byte where a lead was expected
    sawHigh = true;
    if (ones > count - i) return false;  // the data ends inside the sequence
    const BYTE* p = bytes + i;
    // The usual lengths unrolled: every following byte must be 10xxxxxx.
    switch (ones) {
      case 2:
        if ((p[1] & 0xC0) != 0x80) return false;
        break;
      case 3:
        if ((((p[1] & 0xC0) ^ 0x80) | ((p[2] & 0xC0) ^ 0x80)) != 0) return false;
        break;
      default:
        for (unsigned k = 1; k < ones; ++k)
          if ((p[k] & 0xC0) != 0x80) return false;
        break;
    }
    i += ones;
    n += ones == 4 ? 2 : 1;
  }
  if (units) *units = n;
  return sawHigh;
}

// True when a zero byte is among the bytes; a word at a time.
bool HasZeroByte(const BYTE* bytes, unsigned count) {
  unsigned i = 0;
  for (; i + 8 <= count; i += 8) {
    const unsigned a = Load32(bytes + i), b = Load32(bytes + i + 4);
    if ((((a - 0x01010101u) & ~a) | ((b - 0x01010101u) & ~b)) & 0x80808080u) break;
  }
  for (; i < count; ++i)
    if (!bytes[i]) return true;
  return false;
}

}  // namespace

bool IsValidUtf8(const BYTE* bytes, unsigned count) { return ScanUtf8(bytes, count, nullptr); }

namespace {

// Multibyte bytes to text through the platform conversion without error flags. sizeHint, when
// not 0, is the expected number of units: the text is converted into that many at once, and
// only when they do not suffice is the size asked for first.
void FromCodePage(UINT codePage, const BYTE* bytes, unsigned count, CWString& text,
                  unsigned sizeHint = 0) {
  if (count == 0) return;
  if (count > static_cast<unsigned>(INT_MAX)) ThrowHResult(E_OUTOFMEMORY);
  const char* src = reinterpret_cast<const char*>(bytes);
  if (sizeHint > 0 && sizeHint <= static_cast<unsigned>(INT_MAX)) {
    wchar_t* out = text.GetBufferSetLength(static_cast<int>(sizeHint));
    const int written =
        MultiByteToWideChar(codePage, 0, src, static_cast<int>(count), out, static_cast<int>(sizeHint));
    if (written > 0) {
      text.ReleaseBufferSetLength(written);
      return;
    }
    text.ReleaseBufferSetLength(0);
    text.Empty();
  }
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
  const int n = text.GetLength();
  int i = 0;
  // Two units at a time until a pair holds a zero unit.
  for (; i + 2 <= n; i += 2) {
    unsigned v;
    memcpy(&v, s + i, sizeof v);
    if (((v - 0x00010001u) & ~v & 0x80008000u) != 0) break;
  }
  for (; i < n; ++i) {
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
    } else if (HasZeroByte(bytes, count)) {
      std::vector<BYTE> kept;
      kept.reserve(count);
      for (unsigned i = 0; i < count; ++i) {
        if (bytes[i]) kept.push_back(bytes[i]);
      }
      FromCodePage(ansiCodePage, kept.data(), static_cast<unsigned>(kept.size()), text);
      CutAtFirstNul(text);
    } else {
      unsigned units = 0;
      if (ScanUtf8(bytes, count, &units))
        FromCodePage(CP_UTF8, bytes, count, text, units);
      else
        FromCodePage(ansiCodePage, bytes, count, text);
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
