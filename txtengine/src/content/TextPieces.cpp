#include "content/TextPieces.h"

#include <cstring>
#include <vector>

#include "kit/Guard.h"

namespace txtload {

bool EncodingByMark(const BYTE* first, size_t count, uint64_t fileSize, TextEncoding* out,
                    size_t* skip) {
  *skip = 0;
  *out = TextEncoding::Utf8;
  if (fileSize == 0) return true;
  if (count == 0) return false;
  if (first[0] == 0xEF) {
    // The mark is skipped only in a file longer than it (EF BB BF alone is U+FEFF).
    const size_t need = fileSize > 3 ? 3 : static_cast<size_t>(fileSize);
    if (count < need) return false;
    *out = TextEncoding::Utf8Mark;
    if (fileSize > 3 && first[1] == 0xBB && first[2] == 0xBF) *skip = 3;
    return true;
  }
  if (fileSize >= 2 && count < 2) return false;
  if (fileSize >= 2 && first[0] == 0xFF && first[1] == 0xFE) *out = TextEncoding::Utf16Le;
  if (fileSize >= 2 && first[0] == 0xFE && first[1] == 0xFF) *out = TextEncoding::Utf16Be;
  return true;
}

namespace {

// Leading one bits of a byte: 0 for ASCII, 1 for a continuation byte, up to 8.
unsigned LeadOnes(BYTE b) {
  unsigned n = 0;
  for (unsigned mask = 0x80; mask && (b & mask); mask >>= 1) ++n;
  return n;
}

// LeadOnes of every byte value, looked up in the scan's loop.
struct LeadOnesTable {
  BYTE ones[256];
  LeadOnesTable() {
    for (unsigned b = 0; b < 256; ++b) ones[b] = static_cast<BYTE>(LeadOnes(static_cast<BYTE>(b)));
  }
};

const LeadOnesTable& Leads() {
  static const LeadOnesTable table;
  return table;
}

bool Continues(BYTE b) { return (b & 0xC0) == 0x80; }

}  // namespace

void CEncodingScan::Feed(const BYTE* bytes, size_t count) {
  if (m_zero && m_invalid) return;
  if (!m_zero && memchr(bytes, 0, count)) m_zero = true;
  if (m_invalid) return;
  const BYTE* ones = Leads().ones;
  size_t i = 0;
  while (i < count) {
    if (m_pending) {
      if (!Continues(bytes[i])) {
        m_invalid = true;
        return;
      }
      --m_pending;
      ++i;
      continue;
    }
    // ASCII eight bytes at a time.
    if (i + 8 <= count) {
      uint32_t a, b;
      memcpy(&a, bytes + i, 4);
      memcpy(&b, bytes + i + 4, 4);
      if (((a | b) & 0x80808080u) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned lead = ones[bytes[i]];
    // A whole sequence of two or three bytes (most of a Chinese text) at once.
    if (lead == 3 && i + 2 < count && Continues(bytes[i + 1]) && Continues(bytes[i + 2])) {
      m_high = true;
      i += 3;
      continue;
    }
    if (lead == 2 && i + 1 < count && Continues(bytes[i + 1])) {
      m_high = true;
      i += 2;
      continue;
    }
    if (lead == 1) {
      m_invalid = true;  // a continuation byte where a lead was expected
      return;
    }
    if (lead > 1) {
      m_high = true;
      m_pending = lead - 1;
    }
    ++i;
  }
}

TextEncoding CEncodingScan::Verdict() const {
  if (m_zero || m_invalid || m_pending || !m_high) return TextEncoding::Ansi;
  return TextEncoding::Utf8;
}

CodePageShape CodePageShape::Of(UINT codePage) {
  CodePageShape shape;
  shape.codePage = codePage;
  CPINFO info = {};
  if (!GetCPInfo(codePage, &info)) {
    shape.maxCharSize = 0;  // unknown: only line ends and the like are certain cuts
    return shape;
  }
  shape.maxCharSize = info.MaxCharSize;
  for (int r = 0; r + 1 < MAX_LEADBYTES && (info.LeadByte[r] || info.LeadByte[r + 1]); r += 2)
    for (unsigned b = info.LeadByte[r]; b <= info.LeadByte[r + 1] && b < 256; ++b) shape.lead[b] = true;
  return shape;
}

namespace {

size_t AfterLastLineFeed(const BYTE* bytes, size_t count) {
  for (size_t i = count; i > 0; --i)
    if (bytes[i - 1] == '\n') return i;
  return 0;
}

size_t CutUtf16(bool bigEndian, const BYTE* bytes, size_t count) {
  count &= ~static_cast<size_t>(1);
  if (count == 0) return 0;
  auto unit = [&](size_t k) {
    return bigEndian ? static_cast<unsigned>(bytes[2 * k] << 8 | bytes[2 * k + 1])
                     : static_cast<unsigned>(bytes[2 * k] | bytes[2 * k + 1] << 8);
  };
  const size_t units = count / 2;
  for (size_t k = units; k > 0; --k)
    if (unit(k - 1) == L'\n') return 2 * k;
  // Never between the two units of a surrogate pair.
  const unsigned last = unit(units - 1);
  if (last >= 0xD800 && last <= 0xDBFF) return 2 * (units - 1);
  return count;
}

// The platform takes a lead byte whose sequence runs past the end of its input as one broken
// character to the end: a piece may end only where no lead byte's sequence reaches past it.
bool Utf8EndsWhole(const BYTE* bytes, size_t cut) {
  for (size_t q = cut > 8 ? cut - 8 : 0; q < cut; ++q) {
    const unsigned ones = LeadOnes(bytes[q]);
    if (ones >= 2 && q + ones > cut) return false;
  }
  return true;
}

size_t CutUtf8(const BYTE* bytes, size_t count) {
  for (size_t i = count; i > 0; --i)
    if (bytes[i - 1] == '\n' && Utf8EndsWhole(bytes, i)) return i;
  // After an ASCII byte, or before a lead byte: a character begins there.
  for (size_t i = count; i > 0; --i) {
    const bool begins = bytes[i - 1] < 0x80 || (i < count && (bytes[i] & 0xC0) == 0xC0);
    if (begins && Utf8EndsWhole(bytes, i)) return i;
  }
  return 0;
}

size_t CutAnsi(const CodePageShape& shape, const BYTE* bytes, size_t count) {
  if (const size_t lf = AfterLastLineFeed(bytes, count)) return lf;
  // A byte below 0x30 is never inside a multibyte character of these code pages: a character
  // ends with it. Zero bytes are removed before decoding, so they say nothing.
  for (size_t i = count; i > 0; --i) {
    const BYTE b = bytes[i - 1];
    if (b != 0 && b < 0x30) return i;
  }
  if (shape.maxCharSize == 1) return count;
  if (shape.maxCharSize != 2) return 0;
  // Pairs walked from the piece's start (a character start), zero bytes skipped as the decoder
  // never sees them: the last point after a whole character.
  size_t cut = 0;
  bool lead = false;  // a lead byte waits for its second byte
  for (size_t i = 0; i < count; ++i) {
    if (bytes[i] == 0) {
      if (!lead) cut = i + 1;
    } else if (lead || !shape.lead[bytes[i]]) {
      lead = false;
      cut = i + 1;
    } else {
      lead = true;
    }
  }
  return cut;
}

}  // namespace

size_t SafeCut(TextEncoding encoding, const CodePageShape& ansi, const BYTE* bytes, size_t count) {
  if (!bytes || count == 0) return 0;
  switch (encoding) {
    case TextEncoding::Utf16Le: return CutUtf16(false, bytes, count);
    case TextEncoding::Utf16Be: return CutUtf16(true, bytes, count);
    case TextEncoding::Utf8Mark:
    case TextEncoding::Utf8: return CutUtf8(bytes, count);
    default: return CutAnsi(ansi, bytes, count);
  }
}

namespace {

void FromCodePage(UINT codePage, const BYTE* bytes, size_t count, CWString& out) {
  if (count == 0) return;
  const char* src = reinterpret_cast<const char*>(bytes);
  const int n = static_cast<int>(count);
  // Never more units than bytes in these code pages: one conversion into that room.
  wchar_t* buffer = out.GetBufferSetLength(n);
  const int written = MultiByteToWideChar(codePage, 0, src, n, buffer, n);
  out.ReleaseBufferSetLength(written > 0 ? written : 0);
}

// The piece ends at its first U+0000, as the whole text does.
bool CutAtNul(CWString& text) {
  const wchar_t* s = text.GetString();
  const int n = text.GetLength();
  for (int i = 0; i < n; ++i) {
    if (s[i] == 0) {
      text = text.Left(i);
      return true;
    }
  }
  return false;
}

}  // namespace

bool DecodePiece(TextEncoding encoding, UINT ansiCodePage, const BYTE* bytes, size_t count,
                 bool first, bool atEnd, CWString& out, bool* textEnded) {
  *textEnded = false;
  return kit::Guarded(false, [&] {
    out.Empty();
    if (count > 0x7FFFFFFFu) return false;
    switch (encoding) {
      case TextEncoding::Utf8Mark:
        FromCodePage(CP_UTF8, bytes, count, out);
        *textEnded = CutAtNul(out);
        break;
      case TextEncoding::Utf8:
        FromCodePage(CP_UTF8, bytes, count, out);
        break;
      case TextEncoding::Ansi:
        if (memchr(bytes, 0, count)) {
          std::vector<BYTE> kept;
          kept.reserve(count);
          for (size_t i = 0; i < count; ++i)
            if (bytes[i]) kept.push_back(bytes[i]);
          FromCodePage(ansiCodePage, kept.data(), kept.size(), out);
        } else {
          FromCodePage(ansiCodePage, bytes, count, out);
        }
        break;
      default: {
        const bool big = encoding == TextEncoding::Utf16Be;
        const size_t units = count / 2 + (atEnd ? (count & 1) : 0);
        wchar_t* text = out.GetBufferSetLength(static_cast<int>(units));
        for (size_t k = 0; k < units; ++k) {
          const unsigned a = bytes[2 * k];
          const bool whole = 2 * k + 1 < count;
          const unsigned b = whole ? bytes[2 * k + 1] : 0;
          text[k] = static_cast<wchar_t>(big && whole ? (a << 8 | b) : (a | b << 8));
        }
        out.ReleaseBufferSetLength(static_cast<int>(units));
        *textEnded = CutAtNul(out);
        if (first && !out.IsEmpty() && out[0] == 0xFEFF) out.Delete(0);
        break;
      }
    }
    return true;
  });
}

}  // namespace txtload
