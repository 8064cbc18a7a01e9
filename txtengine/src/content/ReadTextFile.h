// Loading and decoding a whole text file for the engine.
#pragma once

#include <windows.h>

#include "WString.h"

// The file's whole text. S_OK (an empty text for an empty file); E_OUTOFMEMORY above
// ZQ_MAX_TEXT_FILE_BYTES (interfaces/README.md) or when memory runs out; the platform's error for a failed open, size
// query or read; 0x80070026 for a short read. On failure the text is untouched. Once the read
// was tried the timing marks "#End:kernel_file_load" and "#Start:kernel_before_split" follow.
HRESULT ReadTextFile(const wchar_t* path, CWString& text);
