// The library's own diagnostics: to the debugger output, only once zvtrak.ini asks for them.
#pragma once

#include <stdarg.h>

#include <string>

// Switched on by an Init that reads a nonzero self_log; never switched off again.
void SelfLogEnable();
bool SelfLogEnabled();

// printf-style with msvcrt conventions ("%s" wide); nothing is formatted while switched off.
void SelfLog(const wchar_t* fmt, ...);

// Formats with msvcrt's wide formatter into a string of any length.
std::wstring FormatV(const wchar_t* fmt, va_list args);
std::wstring Format(const wchar_t* fmt, ...);
