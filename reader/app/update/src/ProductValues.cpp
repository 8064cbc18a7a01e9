/*
 * Reads short texts that describe the installed product, from the registry and from a file's
 * version resource. Each failure on the way gives an empty string, so callers need no separate
 * error path.
 */
#include "app/ProductValues.h"

#include <vector>

#include "kit/Handles.h"

const wchar_t kProductKey[] = L"SOFTWARE\\Zorvo\\folianVesp";

CWString ReadRegistryText(HKEY root, const wchar_t* subKey, const wchar_t* name) {
  kit::CRegKey key;
  if (::RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE, key.Receive()) != ERROR_SUCCESS)
    return CWString();
  // One character more than the value may hold, so that a value without its terminating zero
  // still ends inside the buffer.
  wchar_t text[MAX_PATH + 1] = {};
  DWORD type = 0;
  // The size is in bytes: 520 for 260 characters. A value filling all of it without a zero gives
  // index 260, the spare last element.
  DWORD size = MAX_PATH * sizeof(wchar_t);
  if (::RegQueryValueExW(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text),
                         &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return CWString();
  text[size / sizeof(wchar_t)] = 0;
  return CWString(text);
}

CWString ReadProductValue(const wchar_t* name) {
  return ReadRegistryText(HKEY_LOCAL_MACHINE, kProductKey, name);
}

CWString ReadFileVersionText(const wchar_t* path) {
  DWORD ignored = 0;
  const DWORD size = path ? ::GetFileVersionInfoSizeW(path, &ignored) : 0;
  if (size == 0) return CWString();
  std::vector<BYTE> block(size);
  if (!::GetFileVersionInfoW(path, 0, size, block.data())) return CWString();
  // Will point into block, so it is usable only while block lives.
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (!::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &length) ||
      !info || length < sizeof(VS_FIXEDFILEINFO))
    return CWString();
  CWString text;
  // Each DWORD packs two 16-bit parts: 0x00020001 prints as 2.1.
  text.Format(L"%d.%d.%d.%d", HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
              HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS));
  return text;
}
