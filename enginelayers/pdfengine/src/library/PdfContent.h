// Whether a file is a PDF by its content: the "%PDF-" mark within its first kilobyte, where
// readers look for it (some writers put a few bytes before it).
#pragma once

#include <stddef.h>

namespace pdfengine {

bool IsPdfHeader(const unsigned char* bytes, size_t size);
// False for a file that cannot be read, is empty, or has no mark.
bool IsPdfFile(const wchar_t* path);

}  // namespace pdfengine
