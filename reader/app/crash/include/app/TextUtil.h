// Text helpers of the open road's failure report and of the colour settings.
#pragma once

#include "WString.h"

// UTF-16 to code page 936 bytes; the result ends at the first zero byte.
CAString ToGbk(const wchar_t* text);
// UTF-16 to UTF-8 bytes over the whole text; the result ends at the first zero byte.
CAString ToUtf8(const wchar_t* text);
// Letters and digits kept; every other byte as "%" and two upper-case hexadecimal digits. A
// byte from 130 to 253 takes the next byte (when that is above 65) along, encoded the same
// way, so that a double-byte character stays in one piece.
CWString PercentEncode(const CAString& bytes);
// 32 bytes as 64 lower-case hexadecimal digits; the empty text without bytes.
CWString HexDump32(const unsigned char* bytes);
// Up to two hexadecimal digits (0-255); any other character gives 0; a zero ends early.
int HexByte(const wchar_t* text);
int HexByte(const char* text);
