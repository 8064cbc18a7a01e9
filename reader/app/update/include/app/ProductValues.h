// What the reader reads about itself: the values of its product key and a file's version.
#pragma once

#include <windows.h>

#include "WString.h"

// HKEY_LOCAL_MACHINE key of the installed product ("Version", "From", ...).
extern const wchar_t kProductKey[];

// A REG_SZ value of at most 259 characters; empty when the key or value is absent, of another
// type, or longer.
CWString ReadRegistryText(HKEY root, const wchar_t* subKey, const wchar_t* name);
// ReadRegistryText of kProductKey under HKEY_LOCAL_MACHINE.
CWString ReadProductValue(const wchar_t* name);

// The file version of a program or DLL as "%d.%d.%d.%d"; empty when it has no version
// resource (or cannot be read).
CWString ReadFileVersionText(const wchar_t* path);
