#pragma once
// Reading CSS values: lengths, colours, background shorthands, font families.
#include <windows.h>

#include <string>
#include <vector>

namespace pv::detail {

std::wstring Trim(const std::wstring& s);
std::wstring Lower(std::wstring s);

// "12px", "12", "-3px", "9pt", "0" -> pixels; false for "auto", percentages and garbage.
bool ParseLength(const std::wstring& value, int& pixels);
// "#92b7dd", "#abc", "rgb(1,2,3)", a few colour names -> COLORREF; "transparent" is false.
bool ParseColor(const std::wstring& value, COLORREF& colour);
// The colour in the "#rrggbb" form the views write.
std::wstring ColorText(COLORREF colour);
// "url(C:\dir with blanks\a.png)" or url("...") -> the path, taken raw (no escapes).
bool ParseUrl(const std::wstring& value, std::wstring& path);
// Splits at blanks outside parentheses and quotes.
std::vector<std::wstring> SplitValues(const std::wstring& value);
// The families of a font-family list, unquoted, in order.
std::vector<std::wstring> FontFamilies(const std::wstring& value);
// "150%" or a factor ("1.5") -> percent; false for garbage and values not above 0.
bool ParseZoom(const std::wstring& value, int& percent);

// Parses "name: value; name: value" (names lower-cased, values trimmed; url(...) and quotes
// may hold ';' and ':').
std::vector<std::pair<std::wstring, std::wstring>> ParseDeclarations(const wchar_t* css);

}  // namespace pv::detail
