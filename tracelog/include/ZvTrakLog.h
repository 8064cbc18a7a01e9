// The one-line logging helper every module uses: class 32, empty tag, printf-style wide format.
#pragma once

#include "ZvTrak.h"

inline void TrakLog(const wchar_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  TrakV(32, L"", fmt, args);
  va_end(args);
}
