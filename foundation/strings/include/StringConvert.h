#pragma once

// Conversions between UTF-16 and code-page text (CP_ACP, 936, CP_UTF8, ...).

#include "WString.h"

// length -1: text is NUL-terminated. A null text or a failed conversion gives an empty string;
// invalid input is converted with the system's replacement characters.
CWString ToWide(const char* text, UINT codePage = CP_ACP, int length = -1);
CAString ToNarrow(const wchar_t* text, UINT codePage = CP_ACP, int length = -1);
