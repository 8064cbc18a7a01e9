#pragma once
// String helpers of the loaders.
#include <windows.h>

#include <string>

namespace Glint {

std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);
std::wstring MultiByteToWideString(const std::string& text, UINT codePage);
// Every occurrence of `find` (not empty) replaced, scanning on after each replacement.
std::string ReplaceAll(const std::string& text, const std::string& find, const std::string& with);
std::wstring ReplaceAll(const std::wstring& text, const std::wstring& find,
                        const std::wstring& with);
// Whether a theme file's name stays inside the theme folder once joined to it: not rooted, no
// drive or stream (':'), no step that climbs ("..", or "..." and ".. ", which the system reads
// as ".."); "\" and "/" both separate steps.
bool StaysInFolder(const std::string& relative);

}  // namespace Glint
