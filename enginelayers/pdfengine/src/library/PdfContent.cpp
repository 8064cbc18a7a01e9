/*
 * Looks for the PDF mark in memory; IsPdfFile reads the file's first bytes and passes on the count
 * actually read.
 */
#include "library/PdfContent.h"

#include <windows.h>

#include <string.h>

#include "kit/Handles.h"

namespace pdfengine {

bool IsPdfHeader(const unsigned char* bytes, size_t size) {
  static const char kMark[] = "%PDF-";
  // Leaves out the terminating zero, so 5 bytes are compared.
  const size_t mark = sizeof(kMark) - 1;
  if (!bytes) return false;
  if (size > 1024) size = 1024;
  // Adding instead of subtracting avoids unsigned wraparound when size is below 5. The last start
  // tried is 1019.
  for (size_t i = 0; i + mark <= size; ++i) {
    if (memcmp(bytes + i, kMark, mark) == 0) return true;
  }
  return false;
}

bool IsPdfFile(const wchar_t* path) {
  if (!path || !*path) return false;
  kit::CFileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  unsigned char head[1024];
  DWORD read = 0;
  if (!ReadFile(file.Get(), head, sizeof(head), &read, nullptr)) return false;
  return IsPdfHeader(head, read);
}

}  // namespace pdfengine
