// Path helpers of the library: environment expansion, the file device's macros, folders.
#pragma once

#include <windows.h>

#include <string>

// Environment variables expanded when the result fits in `maxChars` characters; else the text.
std::wstring ExpandEnvironment(const std::wstring& text, size_t maxChars = 260);

// The file device's path macros, after environment expansion. `currentPath` is the device's
// path before this configuration (the ${CP}, ${CF} and ${CE} macros).
std::wstring ExpandPathMacros(const std::wstring& text, const std::wstring& currentPath);

// Creates a folder with all missing parents; an existing folder is no error.
bool CreateFolderTree(const std::wstring& folder);

// The folder part of a path, up to the last "\" or "/" (without it); empty when there is none.
std::wstring FolderOf(const std::wstring& path);

std::wstring ProgramPath();
