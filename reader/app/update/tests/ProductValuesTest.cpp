/*
 * Checks the registry and version-resource readers against real data: values written to a
 * temporary key under HKCU, and the test program's own resource. The rows cover the longest text
 * that fits, one that does not, a missing terminator and wrong types.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "UpdateTestSupport.h"
#include "app/ProductValues.h"
#include "app/ReaderPaths.h"
#include "kit/Handles.h"

namespace {

// A key of this test's own under HKCU, deleted at the end.
class TestKey {
 public:
  // The process id in the name keeps test programs running at the same time out of each other's
  // key.
  TestKey() : m_path(L"Software\\Zorvo\\UpdateTest" + std::to_wstring(GetCurrentProcessId())) {
    RegCreateKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    m_key.Receive(), nullptr);
  }
  ~TestKey() {
    // The handle is closed first, because a deleted key does not really go away until its last
    // handle is closed.
    m_key.Reset();
    RegDeleteKeyW(HKEY_CURRENT_USER, m_path.c_str());
  }
  void Set(const wchar_t* name, DWORD type, const void* data, DWORD size) {
    RegSetValueExW(m_key.Get(), name, 0, type, static_cast<const BYTE*>(data), size);
  }
  void SetText(const wchar_t* name, const std::wstring& text, bool terminated = true) {
    // The size counts bytes: abc takes 8 with its terminating zero and 6 without.
    Set(name, REG_SZ, text.c_str(),
        static_cast<DWORD>((text.size() + (terminated ? 1 : 0)) * sizeof(wchar_t)));
  }
  const wchar_t* Path() const { return m_path.c_str(); }

 private:
  std::wstring m_path;
  kit::CRegKey m_key;
};

}  // namespace

TEST(ProductValues, RegistryTextIsAShortStringValueElseEmpty) {
  TestKey key;
  key.SetText(L"Version", L"2.1.0.18");
  key.SetText(L"From", L"官网");
  key.SetText(L"Unterminated", L"abc", /*terminated=*/false);
  key.SetText(L"Empty", L"");
  // With the terminator this is 260 characters or 520 bytes, exactly what the reader offers. The
  // next value needs 802 bytes, so its query fails and gives an empty text.
  key.SetText(L"Longest", std::wstring(259, L'x'));
  key.SetText(L"TooLong", std::wstring(400, L'y'));
  const DWORD number = 7;
  key.Set(L"Number", REG_DWORD, &number, sizeof(number));
  // Six characters and the zero make 14 bytes. The text itself would fit, so only its type can
  // make the reader refuse it.
  key.Set(L"Expandable", REG_EXPAND_SZ, L"%TEMP%", 14);
  struct Row {
    const wchar_t* name;
    std::wstring expected;
  } rows[] = {{L"Version", L"2.1.0.18"},      {L"From", L"官网"},
              {L"Unterminated", L"abc"},       {L"Empty", L""},
              {L"Longest", std::wstring(259, L'x')}, {L"TooLong", L""},
              {L"Number", L""},                {L"Expandable", L""},
              {L"Absent", L""}};
  for (const Row& row : rows)
    EXPECT_EQ(std::wstring(ReadRegistryText(HKEY_CURRENT_USER, key.Path(), row.name)),
              row.expected)
        << row.name;
  EXPECT_TRUE(ReadRegistryText(HKEY_CURRENT_USER, L"Software\\Zorvo\\NoSuchKey", L"Version")
                  .IsEmpty());
  // Compares the constant only, since ReadProductValue looks in HKLM, where this test writes
  // nothing.
  EXPECT_EQ(std::wstring(kProductKey), L"SOFTWARE\\Zorvo\\folianVesp");
}

TEST(ProductValues, FileVersionComesFromTheVersionResource) {
  // The test program carries the reader's version resource; the statistics double has none.
  EXPECT_EQ(std::wstring(ReadFileVersionText(GetModulePath(nullptr))),
            std::wstring(L"" ZV_TEST_FILE_VERSION));
  EXPECT_TRUE(ReadFileVersionText(StatisticsDoublePath().c_str()).IsEmpty());
  EXPECT_TRUE(ReadFileVersionText(L"C:\\no\\such\\file.exe").IsEmpty());
  // The reader tests for null itself and does not pass it on to Windows.
  EXPECT_TRUE(ReadFileVersionText(nullptr).IsEmpty());
}
