// Reading a whole text file and decoding it, the one way the engine and the split program do.
#pragma once

#include <windows.h>

#include "WString.h"

namespace splitcore {

// Opens the file (shared read, existing only), reads it in one call and decodes it with the
// data library's DecodeText. An empty file gives the empty text and S_OK. A file larger than
// ZQ_MAX_TEXT_FILE_BYTES (interfaces/README.md), or memory that runs out, gives E_OUTOFMEMORY; a failed open, size query
// or read its platform error; a short read 0x80070026. On failure the text is untouched. The
// file is closed on every path. *readAttempted tells whether the read itself was tried.
HRESULT LoadTextFileDecoded(const wchar_t* path, CWString& text, bool* readAttempted = nullptr);

}  // namespace splitcore
