// The default-reader check against registry keys of the test's own, for systems of major
// version 5 and 6 and any other: the per-user choice and the class registration's default.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/FileAssociation.h"

namespace {

// Keeps its keys under the current user, in a root named after the process id, so test programs
// running side by side do not meet. Use points the check at that root, Set fills it and Clear
// empties it between rows.
class FileAssociation : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = L"Software\\FolianVespTests\\assoc-" + std::to_wstring(GetCurrentProcessId());
    m_fileExts = m_root + L"\\FileExts\\";
    m_classes = m_root + L"\\Classes\\";
  }
  void TearDown() override {
    // The check was given the address of a member, so it has to let go before the fixture is
    // destroyed.
    OverrideAssociationRegistry(nullptr);
    RegDeleteTreeW(HKEY_CURRENT_USER, m_root.c_str());
  }
  // The structure holds pointers into the path strings, which therefore must not change after
  // SetUp. The version is part of it, so one machine can play them all.
  void Use(DWORD major) {
    m_registry = {HKEY_CURRENT_USER, m_fileExts.c_str(), HKEY_CURRENT_USER, m_classes.c_str(), major};
    OverrideAssociationRegistry(&m_registry);
  }
  // A null value writes nothing, not even the key, which is how a row says "absent". A null name
  // writes the key's default value.
  void Set(const std::wstring& key, const wchar_t* name, const wchar_t* value) {
    if (!value) return;
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and includes the terminator: two characters take (2 + 1) * 2 = 6.
    RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                   static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
  }
  void Clear() { RegDeleteTreeW(HKEY_CURRENT_USER, m_root.c_str()); }

  std::wstring m_root, m_fileExts, m_classes;
  AssociationRegistry m_registry = {};
};

// The rows follow one rule. A user choice that names the reader gives 1 whatever was stored;
// failing that, a class default that matches exactly keeps the stored value; failing both, the
// result is 0. So the class default alone leaves 1 as 1 and 0 as 0. The version decides where the
// user choice is looked for: the extension's own key for 5, its userchoice subkey for 6, nowhere
// for 10.
TEST_F(FileAssociation, TheStoredChoiceIsCorrectedFromTheRegistry) {
  struct Row {
    const char* what;
    DWORD major;
    const wchar_t* extsApplication;    // FileExts\.pdf "application"
    const wchar_t* extsProgid;         // FileExts\.pdf "Progid"
    const wchar_t* choiceProgid;       // FileExts\.pdf\userchoice "Progid"
    const wchar_t* classesDefault;     // Classes\.pdf default value
    int stored;
    int shown;
  } rows[] = {
      {"6: the class default alone keeps a set value", 6, nullptr, nullptr, nullptr, L"FolianVesp.pdf", 1, 1},
      {"6: the class default does not set a clear value", 6, nullptr, nullptr, nullptr, L"FolianVesp.pdf", 0, 0},
      {"6: the user choice sets a clear value", 6, nullptr, nullptr, L"Applications\\FolianVesp.exe", nullptr, 0, 1},
      {"6: nothing points at the reader", 6, nullptr, nullptr, nullptr, nullptr, 1, 0},
      {"6: another program's user choice", 6, nullptr, nullptr, L"Applications\\Other.exe", nullptr, 1, 0},
      {"6: the version-5 place is not read", 6, L"FolianVesp.exe", nullptr, nullptr, nullptr, 0, 0},
      {"5: application names the reader", 5, L"FolianVesp.exe", nullptr, nullptr, nullptr, 0, 1},
      {"5: Progid when application is absent", 5, nullptr, L"x\\FolianVesp.exe\\y", nullptr, nullptr, 0, 1},
      {"5: application wins over Progid", 5, L"Other.exe", L"FolianVesp.exe", nullptr, nullptr, 0, 0},
      {"5: the version-6 place is not read", 5, nullptr, nullptr, L"FolianVesp.exe", nullptr, 1, 0},
      {"10: only the class default counts", 10, nullptr, nullptr, L"FolianVesp.exe", nullptr, 1, 0},
      {"10: the class default keeps it", 10, nullptr, nullptr, nullptr, L"FolianVesp.pdf", 1, 1},
      {"the class default compares case-sensitively", 6, nullptr, nullptr, nullptr, L"folianvesp.pdf", 1, 0},
      {"the class default must match exactly", 6, nullptr, nullptr, nullptr, L"FolianVesp.pdf.1", 1, 0},
      {"the user choice compares case-sensitively", 6, nullptr, nullptr, L"folianvesp.exe", nullptr, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A value left by the row before would count as one that this row leaves absent.
    Clear();
    Use(row.major);
    Set(m_fileExts + L".pdf", L"application", row.extsApplication);
    Set(m_fileExts + L".pdf", L"Progid", row.extsProgid);
    Set(m_fileExts + L".pdf\\userchoice", L"Progid", row.choiceProgid);
    Set(m_classes + L".pdf", nullptr, row.classesDefault);
    EXPECT_EQ(CorrectAssociationSetting(L".pdf", row.stored), row.shown);
    // The other extension is not touched by the .pdf keys.
    EXPECT_EQ(CorrectAssociationSetting(L".txt", 0), 0);
  }
}

TEST_F(FileAssociation, ValuesThatAreNotTextOrTooLongNameNothing) {
  // Version 5 reads the "application" value of the extension's key, the one this test fills.
  Use(5);
  HKEY handle = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (m_fileExts + L".txt").c_str(), 0, nullptr, 0,
                            KEY_SET_VALUE, nullptr, &handle, nullptr),
            ERROR_SUCCESS);
  const DWORD number = 7;
  // The value exists under the right name but is a number, so it must be passed over rather than
  // read as characters.
  RegSetValueExW(handle, L"application", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                 sizeof(number));
  RegCloseKey(handle);
  EXPECT_FALSE(IsReaderUserChoice(L".txt"));
  // Longer than the 260-character buffer: unreadable rather than cut.
  const std::wstring longValue = std::wstring(300, L'x') + L"FolianVesp.exe";
  // Replaces the number under the same name. The reader's name stands at the end, and a name
  // inside a longer text does count in version 5, so only the length keeps this value from
  // matching.
  Set(m_fileExts + L".txt", L"application", longValue.c_str());
  EXPECT_FALSE(IsReaderUserChoice(L".txt"));
  // An empty or null extension is answered with false.
  EXPECT_FALSE(IsReaderUserChoice(L""));
  EXPECT_FALSE(IsReaderUserChoice(nullptr));
  EXPECT_FALSE(IsReaderClassesRootDefault(nullptr));
}

}  // namespace
