/*
 * Decides from the registry whether the reader is the program chosen for a file extension.
 * OverrideAssociationRegistry swaps the roots, key prefixes and Windows version that the lookups
 * share. CorrectAssociationSetting combines the two checks to bring a stored setting in line with
 * what the registry says.
 */
#include "app/FileAssociation.h"

#include <shlwapi.h>

#include <cwchar>
#include <string>

namespace {

const AssociationRegistry kSystemRegistry = {
    HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\",
    HKEY_CLASSES_ROOT, L"", 0};
AssociationRegistry g_registry = kSystemRegistry;

// A nonzero override wins over the system call. A failed call gives 0, which IsReaderUserChoice
// answers with false.
DWORD OsMajorVersion() {
  if (g_registry.osMajorVersion) return g_registry.osMajorVersion;
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExW(&info)) return 0;
#pragma GCC diagnostic pop
  return info.dwMajorVersion;
}

// A text value of at most 259 characters; empty when it is missing, not text or longer.
std::wstring ReadText(HKEY root, const std::wstring& key, const wchar_t* value) {
  wchar_t text[260] = {};
  DWORD type = 0;
  // One character is held back: 518 bytes make index 259, the last element, so the terminator
  // written below fits.
  DWORD bytes = sizeof(text) - sizeof(wchar_t);
  if (SHGetValueW(root, key.c_str(), value, &type, text, &bytes) != ERROR_SUCCESS) return L"";
  if (type != REG_SZ && type != REG_EXPAND_SZ) return L"";
  text[bytes / sizeof(wchar_t)] = 0;
  return text;
}

bool NamesReader(const std::wstring& key) {
  std::wstring value = ReadText(g_registry.userRoot, key, L"application");
  if (value.empty()) value = ReadText(g_registry.userRoot, key, L"Progid");
  return value.find(L"FolianVesp.exe") != std::wstring::npos;
}

}  // namespace

void OverrideAssociationRegistry(const AssociationRegistry* registry) {
  g_registry = registry ? *registry : kSystemRegistry;
}

bool IsReaderUserChoice(const wchar_t* extension) {
  if (!extension || !*extension) return false;
  const std::wstring key = std::wstring(g_registry.fileExtsKey) + extension;
  // Major version 5 looks in the extension's own key, 6 in its userchoice subkey.
  switch (OsMajorVersion()) {
    case 5:
      return NamesReader(key);
    case 6:
      return NamesReader(key + L"\\userchoice");
    default:
      return false;
  }
}

bool IsReaderClassesRootDefault(const wchar_t* extension) {
  if (!extension || !*extension) return false;
  const std::wstring key = std::wstring(g_registry.classesPrefix) + extension;
  return ReadText(g_registry.classesRoot, key, nullptr) == std::wstring(L"FolianVesp") + extension;
}

// A nonzero setting survives if either check agrees; a zero one becomes 1 through the user's
// choice alone.
int CorrectAssociationSetting(const wchar_t* extension, int stored) {
  if (stored) {
    return IsReaderUserChoice(extension) || IsReaderClassesRootDefault(extension) ? stored : 0;
  }
  return IsReaderUserChoice(extension) ? 1 : 0;
}
