/*
 * Wraps the registry calls so that a run can go on after an error and still know about it. Each
 * writing or deleting method opens what it needs, makes its change and passes the result to Check,
 * which logs and counts failures. The reading functions stand apart: they count nothing and answer
 * an error as if the value or key were absent.
 */
#include "confora/RegistrySteps.h"

#include <shlwapi.h>

#include "ZvTrakLog.h"
#include "kit/Handles.h"

namespace confora {

namespace {

// Opens the key or creates it with its missing parents, so writers need not prepare anything.
LONG OpenForWrite(HKEY root, const std::wstring& key, kit::CRegKey* out) {
  return RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                         out->Receive(), nullptr);
}

}  // namespace

void RegistrySteps::Check(LONG result, bool missingIsFine, const wchar_t* what,
                          const std::wstring& key) {
  if (result == ERROR_SUCCESS) return;
  // Deletes accept a missing key or value, since the wanted state is already reached; for writes
  // the same codes are failures.
  if (missingIsFine && (result == ERROR_FILE_NOT_FOUND || result == ERROR_PATH_NOT_FOUND)) return;
  ++m_failures;
  TrakLog(L"confora: %ls of \"%ls\" failed (%ld)", what, key.c_str(), result);
}

void RegistrySteps::SetText(HKEY root, const std::wstring& key, const wchar_t* name,
                            const std::wstring& text, bool withTerminator) {
  // "v" gives 2 characters and 4 bytes with the terminator, 2 bytes without. An empty text without
  // it gives no bytes at all.
  const size_t chars = text.size() + (withTerminator ? 1 : 0);
  std::vector<BYTE> data(chars * sizeof(wchar_t));
  // Copying one character more than size() is in range because c_str() ends with a zero.
  if (!data.empty()) memcpy(data.data(), text.c_str(), data.size());
  SetRaw(root, key, name, REG_SZ, data);
}

void RegistrySteps::SetRaw(HKEY root, const std::wstring& key, const wchar_t* name, DWORD type,
                           const std::vector<BYTE>& data) {
  kit::CRegKey opened;
  LONG result = OpenForWrite(root, key, &opened);
  if (result == ERROR_SUCCESS)
    result = RegSetValueExW(opened.Get(), name, 0, type, data.empty() ? nullptr : data.data(),
                            static_cast<DWORD>(data.size()));
  Check(result, false, L"write", key);
}

void RegistrySteps::DeleteValue(HKEY root, const std::wstring& key, const wchar_t* name) {
  kit::CRegKey opened;
  // Opens without creating, so that deleting a value never leaves a new empty key behind.
  LONG result = RegOpenKeyExW(root, key.c_str(), 0, KEY_SET_VALUE, opened.Receive());
  if (result == ERROR_SUCCESS) result = RegDeleteValueW(opened.Get(), name);
  Check(result, true, L"value delete", key);
}

void RegistrySteps::DeleteTree(HKEY root, const std::wstring& key) {
  // Removes the subkeys as well, which a plain registry key delete would refuse to do.
  Check(SHDeleteKeyW(root, key.c_str()), true, L"key delete", key);
}

void RegistrySteps::CreateKey(HKEY root, const std::wstring& key) {
  kit::CRegKey opened;
  Check(OpenForWrite(root, key, &opened), false, L"create", key);
}

bool ReadRaw(HKEY root, const std::wstring& key, const wchar_t* name, DWORD* type,
             std::vector<BYTE>* data) {
  kit::CRegKey opened;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, opened.Receive()) != ERROR_SUCCESS)
    return false;
  // The first query asks only for the size, the second fetches the bytes.
  DWORD size = 0;
  if (RegQueryValueExW(opened.Get(), name, nullptr, type, nullptr, &size) != ERROR_SUCCESS)
    return false;
  data->assign(size, 0);
  // The value can grow between the two calls; a second failure counts as absent.
  if (RegQueryValueExW(opened.Get(), name, nullptr, type, data->empty() ? nullptr : data->data(),
                       &size) != ERROR_SUCCESS)
    return false;
  // The value may also have shrunk in between; size now holds what was really read.
  data->resize(size);
  return true;
}

std::wstring ReadText(HKEY root, const std::wstring& key, const wchar_t* name) {
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!ReadRaw(root, key, name, &type, &data)) return std::wstring();
  // Other types are not text, and their bytes must not be taken for characters.
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::wstring();
  // The division drops an odd last byte: 5 bytes give 2 characters.
  std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
  // Stored sizes may or may not count the terminating zero.
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

bool KeyExists(HKEY root, const std::wstring& key) {
  kit::CRegKey opened;
  // Also false when the key exists but may not be read.
  return RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, opened.Receive()) == ERROR_SUCCESS;
}

}  // namespace confora
