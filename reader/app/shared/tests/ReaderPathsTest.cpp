/*
 * Checks the path functions against the real file system and the tables against their fixed order.
 * The program folder search runs with a fake lookup steered by g_loadedName, so no product module
 * has to be loaded. The cached getters share state across the tests, so a test that overrides a
 * folder restores it before it ends.
 */
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <cwchar>

#include "app/ReaderPaths.h"
#include "app/ReaderTables.h"

namespace {

// Lookups that answer for one module name only; the test's own image stands for that module.
const wchar_t* g_loadedName = nullptr;
// Answers with kernel32.dll, which every Windows process has loaded; its folder differs from the
// test program's, so the result shows whether a module or the fallback was used. The name sits in
// a global because ModuleLookup is a plain function pointer and can carry no state.
HMODULE LookupOne(const wchar_t* name) {
  return g_loadedName && wcscmp(name, g_loadedName) == 0 ? GetModuleHandleW(L"kernel32.dll")
                                                         : nullptr;
}

CWString FolderOfPath(const CWString& path) { return path.Left(path.ReverseFind(L'\\')); }

}  // namespace

TEST(ReaderPaths, ProgramFolderIsTheFirstLoadedProductModuleElseTheProgramFile) {
  const CWString kernelFolder = FolderOfPath(GetModulePath(GetModuleHandleW(L"kernel32.dll")));
  const CWString exeFolder = FolderOfPath(GetModulePath(nullptr));
  struct Row {
    const wchar_t* loaded;
    CWString expected;
  } rows[] = {
      {L"ZQPlugin.dll", kernelFolder}, {L"FolianVesp.exe", kernelFolder},
      {L"ZQAPPPlugin.exe", kernelFolder}, {L"Other.dll", exeFolder}, {nullptr, exeFolder}};
  // Names from the start, middle and end of the search list are tried; "Other.dll" is not in it
  // and null matches nothing, so both fall back to the program file.
  for (const Row& row : rows) {
    g_loadedName = row.loaded;
    EXPECT_EQ(FindProgramFolder(LookupOne), row.expected) << (row.loaded ? row.loaded : L"none");
  }
  g_loadedName = nullptr;
  EXPECT_FALSE(exeFolder.IsEmpty());
  EXPECT_NE(exeFolder[exeFolder.GetLength() - 1], L'\\');
  EXPECT_EQ(GetProgramFolder(), exeFolder);  // a test program loads no product module
}

TEST(ReaderPaths, ConfigurationFolderIsCreatedAndHoldsTheSettingsFile) {
  wchar_t appData[MAX_PATH] = {};
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData)));
  EXPECT_EQ(GetConfDir(), CWString(appData) + L"\\Zorvo\\FolianVesp\\conf");
  EXPECT_NE(GetFileAttributesW(GetConfDir()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetReaderIniPath(), GetConfDir() + L"\\zvreader.ini");
}

TEST(ReaderPaths, OverriddenFoldersAreCreatedAndRestored) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  CWString dir = CWString(temp) + L"reader_paths_test\\a\\b";
  // A copy, not a reference: GetConfDir returns the cached string itself, which the override below
  // replaces.
  const CWString computed = GetConfDir();
  OverrideConfDir(dir);
  EXPECT_EQ(GetReaderIniPath(), dir + L"\\zvreader.ini");
  EXPECT_NE(GetFileAttributesW(dir), INVALID_FILE_ATTRIBUTES);
  // Null empties the cache, so the next two calls compute both paths anew.
  OverrideConfDir(nullptr);
  EXPECT_EQ(GetConfDir(), computed);
  EXPECT_EQ(GetReaderIniPath(), computed + L"\\zvreader.ini");

  // Unlike the configuration folder, this one is not created, so the path need not exist.
  OverrideProgramFolder(L"C:\\elsewhere");
  EXPECT_EQ(GetProgramFolder(), CWString(L"C:\\elsewhere"));
  OverrideProgramFolder(nullptr);
  EXPECT_EQ(GetProgramFolder(), FolderOfPath(GetModulePath(nullptr)));
  // Innermost first, since RemoveDirectoryW fails on a folder that still holds another.
  RemoveDirectoryW(dir);
  RemoveDirectoryW(CWString(temp) + L"reader_paths_test\\a");
  RemoveDirectoryW(CWString(temp) + L"reader_paths_test");
}

TEST(ReaderTables, AssociationRowsAndHotkeyNamesAreInSettingsOrder) {
  EXPECT_EQ(FileAssociationTable[0].uiId, 5);
  EXPECT_STREQ(FileAssociationTable[0].extension, L".pdf");
  EXPECT_EQ(FileAssociationTable[3].uiId, 8);
  EXPECT_STREQ(FileAssociationTable[3].extension, L".chm");
  EXPECT_STREQ(kHotkeyNames[0], L"阅读背景");
  EXPECT_STREQ(kHotkeyNames[16], L"老板键");
  // Equal addresses show that kHotkeyNames is a reference to the same array, not a second table
  // that could drift apart.
  EXPECT_EQ(&kHotkeyNames[0], &HotkeyNames[0]);
}
