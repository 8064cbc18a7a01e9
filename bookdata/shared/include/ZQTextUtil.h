// Text helpers of the data stores and the text engine: file bytes to text, the UTF-8 test,
// hexadecimal digests and the leading-decimal-number rule.
#pragma once

#include <windows.h>

#include "WString.h"

// Two lowercase hexadecimal digits per byte, high nibble first; empty for no bytes.
CWString BytesToHexString(const BYTE* bytes, unsigned count);

// File bytes to text, by the first rule that matches:
//   1. no bytes: empty;
//   2. first byte EF: UTF-8 (an EF BB BF mark is skipped when more bytes follow it);
//   3. FF FE: UTF-16LE;  4. FE FF: UTF-16BE (a leading U+FEFF dropped, an odd last byte
//      is a final unit with a zero high byte);
//   5. any zero byte: the zero bytes removed, the rest in the ANSI code page;
//   6. IsValidUtf8: UTF-8; otherwise the ANSI code page.
// The text ends at its first U+0000. ansiCodePage stands for the system's ANSI code page in
// rules 5 and 6. False (text empty) only when memory runs out.
bool DecodeText(const BYTE* bytes, unsigned count, CWString& text, UINT ansiCodePage = CP_ACP);

// Lenient UTF-8 test: every lead byte is followed by as many continuation bytes as its leading
// one bits minus one, the data does not end inside a sequence, and at least one byte is 0x80
// or above (pure ASCII is not UTF-8 by this test).
bool IsValidUtf8(const BYTE* bytes, unsigned count);

// The text's leading decimal number: optional blanks, an optional sign, digits; 0 when there
// is none; clamped to the int range.
int LeadingDecimal(const wchar_t* text);
