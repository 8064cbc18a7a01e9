// Whether the system opens an extension with the reader: the per-user choice of Explorer and
// the class registration's default. The settings dialog corrects its default-reader boxes by it.
#pragma once

#include <windows.h>

// Where the two checks look. The defaults are HKCU
// "Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts\" and HKCR with no prefix, and
// the system's own major version; tests point them at keys of their own and pick a version.
struct AssociationRegistry {
  HKEY userRoot;
  const wchar_t* fileExtsKey;    // ends with a backslash; the extension follows
  HKEY classesRoot;
  const wchar_t* classesPrefix;  // put before the extension ("" for HKCR itself)
  DWORD osMajorVersion;          // 0: GetVersionExW's
};
// Null restores the defaults.
void OverrideAssociationRegistry(const AssociationRegistry* registry);

// Major version 5: value "application" of the extension's FileExts key, else "Progid"; 6: the
// same under its "\userchoice" subkey; true when the value read contains "FolianVesp.exe". Any
// other version: false.
bool IsReaderUserChoice(const wchar_t* extension);
// The default value of the extension's class key is exactly "FolianVesp" + extension.
bool IsReaderClassesRootDefault(const wchar_t* extension);
// The value a default-reader box shows: a set value the system contradicts becomes 0, a clear
// one the per-user choice confirms becomes 1.
int CorrectAssociationSetting(const wchar_t* extension, int stored);
