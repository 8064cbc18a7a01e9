/*
 * Loads a file in one pass: open, query the size, read into a temporary buffer, decode. Each step
 * returns its own error at once, and the caller's text is replaced only at the end. An empty file
 * returns before the read, so its success leaves the read flag false.
 */
#include "splitcore/TextFileLoad.h"

#include <memory>
#include <new>

#include "ZQErrors.h"
#include "ZQTextUtil.h"
#include "kit/Handles.h"

namespace splitcore {

HRESULT LoadTextFileDecoded(const wchar_t* path, CWString& text, bool* readAttempted) {
  if (readAttempted) *readAttempted = false;
  if (!path) return E_INVALIDARG;
  kit::CFileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return kit::HResultFromLastError();
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.Get(), &size)) return kit::HResultFromLastError();
  if (size.QuadPart == 0) {
    text.Empty();
    return S_OK;
  }
  // Tested on the 64-bit size, before it is narrowed to the DWORD that ReadFile takes.
  if (size.QuadPart > static_cast<LONGLONG>(ZQ_MAX_TEXT_FILE_BYTES)) return E_OUTOFMEMORY;
  const DWORD bytes = static_cast<DWORD>(size.QuadPart);
  // Three zero bytes after the data end it with a terminator in every encoding.
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[bytes + 3]);
  if (!buffer) return E_OUTOFMEMORY;
  buffer[bytes] = buffer[bytes + 1] = buffer[bytes + 2] = 0;
  if (readAttempted) *readAttempted = true;
  DWORD read = 0;
  if (!ReadFile(file.Get(), buffer.get(), bytes, &read, nullptr)) return kit::HResultFromLastError();
  if (read != bytes) return HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
  // Decoded into a local string so that a failed decode cannot disturb the caller's text.
  CWString decoded;
  if (!DecodeText(buffer.get(), bytes, decoded)) return E_OUTOFMEMORY;
  text = std::move(decoded);
  return S_OK;
}

}  // namespace splitcore
