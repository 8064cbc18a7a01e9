#include "splitcore/TextFileLoad.h"

#include <memory>
#include <new>

#include "ZQErrors.h"
#include "ZQTextUtil.h"

namespace splitcore {
namespace {

struct FileCloser {
  HANDLE h;
  ~FileCloser() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

HRESULT LastError() {
  DWORD e = GetLastError();
  return e ? HRESULT_FROM_WIN32(e) : E_FAIL;
}

}  // namespace

HRESULT LoadTextFileDecoded(const wchar_t* path, CWString& text, bool* readAttempted) {
  if (readAttempted) *readAttempted = false;
  if (!path) return E_INVALIDARG;
  FileCloser file{CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (file.h == INVALID_HANDLE_VALUE) return LastError();
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.h, &size)) return LastError();
  if (size.QuadPart == 0) {
    text.Empty();
    return S_OK;
  }
  if (size.QuadPart > static_cast<LONGLONG>(ZQ_MAX_TEXT_FILE_BYTES)) return E_OUTOFMEMORY;
  const DWORD bytes = static_cast<DWORD>(size.QuadPart);
  // Three zero bytes after the data end it with a terminator in every encoding.
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[bytes + 3]);
  if (!buffer) return E_OUTOFMEMORY;
  buffer[bytes] = buffer[bytes + 1] = buffer[bytes + 2] = 0;
  if (readAttempted) *readAttempted = true;
  DWORD read = 0;
  if (!ReadFile(file.h, buffer.get(), bytes, &read, nullptr)) return LastError();
  if (read != bytes) return HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
  CWString decoded;
  if (!DecodeText(buffer.get(), bytes, decoded)) return E_OUTOFMEMORY;
  text = std::move(decoded);
  return S_OK;
}

}  // namespace splitcore
