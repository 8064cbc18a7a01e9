// A file's text decoded piece by piece as its bytes arrive, with the very result DecodeText
// gives for the whole file: the encoding is judged by the same rules, and bytes are cut into
// pieces only where every decoder is between two characters (never inside a double-byte pair,
// a UTF-8 sequence or a surrogate pair), so the pieces' texts joined are the whole text.
#pragma once

#include <windows.h>

#include <cstdint>

#include "WString.h"

namespace txtload {

enum class TextEncoding {
  Utf8Mark,  // first byte 0xEF: UTF-8 (the mark skipped), the text ends at its first U+0000
  Utf16Le,   // FF FE
  Utf16Be,   // FE FF
  Utf8,      // no mark, no zero byte and valid UTF-8 throughout
  Ansi,      // the ANSI code page, every zero byte removed first
};

// What the first bytes of a file of fileSize bytes decide; false while more of them are
// needed (fewer than two bytes arrived of a longer file). Without a mark the answer is Utf8
// for now: the rest of the bytes decide (CEncodingScan). *skip: bytes of the mark not decoded.
bool EncodingByMark(const BYTE* first, size_t count, uint64_t fileSize, TextEncoding* out,
                    size_t* skip);

// The bytes of a file without a mark, seen in order, as DecodeText's last two rules judge them:
// a zero byte anywhere gives the ANSI code page (zero bytes removed), and so does UTF-8 that
// fails the lenient test anywhere or ends inside a sequence.
class CEncodingScan {
 public:
  void Feed(const BYTE* bytes, size_t count);
  // ANSI is already certain: every later byte leaves it so.
  bool AnsiCertain() const { return m_zero || m_invalid; }
  // The rules' answer for the bytes fed, as if they were the whole file.
  TextEncoding Verdict() const;

 private:
  bool m_zero = false;
  bool m_invalid = false;
  bool m_high = false;      // a byte 0x80 or above was seen
  unsigned m_pending = 0;   // continuation bytes still expected
};

// The lead bytes of the ANSI code page, for cutting its bytes between characters.
struct CodePageShape {
  UINT codePage = CP_ACP;
  UINT maxCharSize = 1;
  bool lead[256] = {};

  static CodePageShape Of(UINT codePage);
};

// The longest prefix of bytes[0, count) (bytes[0] begins a character) after which a decoder of
// encoding is between characters; 0 when none is certain. A cut after a line feed comes
// first, so pieces end with whole lines where they can.
size_t SafeCut(TextEncoding encoding, const CodePageShape& ansi, const BYTE* bytes, size_t count);

// Decodes one piece: the bytes between two safe cuts. first: the piece starts the text (a
// UTF-16 mark's unit is dropped); atEnd: no bytes follow (an odd last UTF-16 byte is a unit).
// *textEnded: the text ends inside this piece (its first U+0000); later pieces add nothing.
// False when memory runs out.
bool DecodePiece(TextEncoding encoding, UINT ansiCodePage, const BYTE* bytes, size_t count,
                 bool first, bool atEnd, CWString& out, bool* textEnded);

}  // namespace txtload
