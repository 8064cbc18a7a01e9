// Minidumps of the file device in the per-user folder "%appdata%\Zorvo\Minidump" (a fixed
// path: this program holds the lock of that folder).
#include <gtest/gtest.h>

#include "DeviceTestSupport.h"
#include "Minidump.h"
#include "PathText.h"

using namespace trak_test;

namespace {

const ULONGLONG kTime = 1700000000;

void SetCreationYear(const std::wstring& path, WORD year) {
  SYSTEMTIME st = {};
  st.wYear = year;
  st.wMonth = 1;
  st.wDay = 1;
  FILETIME ft;
  SystemTimeToFileTime(&st, &ft);
  HANDLE h =
      CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  SetFileTime(h, &ft, nullptr, nullptr);
  CloseHandle(h);
}

// The device waits for its dump thread at most 5000 ms, which a loaded machine can outlast:
// the thread holds the dump open without sharing until it is written.
bool WaitForDumpWritten(const std::wstring& path, DWORD timeoutMs) {
  for (DWORD waited = 0;; waited += 20) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      return true;
    }
    if (waited >= timeoutMs) return false;
    Sleep(20);
  }
}

}  // namespace

TEST(TrakMinidump, DumpLevelEntryWritesADumpAndSaysWhere) {
  const std::wstring folder = MinidumpFolder();
  CreateDirectoryW(FolderOf(folder).c_str(), nullptr);
  CreateDirectoryW(folder.c_str(), nullptr);
  // Three old dumps; with at most three kept, the oldest of them makes room.
  const std::wstring old[3] = {folder + L"\\trak_old_a.dmp", folder + L"\\trak_old_b.dmp",
                               folder + L"\\trak_old_c.dmp"};
  for (int i = 0; i < 3; ++i) {
    WriteBytes(old[i], "x", 1);
    SetCreationYear(old[i], (WORD)(1990 + i));
  }

  TempFolder temp;
  const std::wstring log = temp.File(L"d.log");
  wl::CComRef<ILogOutputDevice> file = MakeDevice(ZVTRAK_DEVICE_FILE);
  ASSERT_EQ(Open(file, L"path:`" + log + L"` dmplvl:64 dmpfilecount:1 dmpfileglobalcount:3"), S_OK);
  EXPECT_EQ(Write(file, 1, kTime, 7, 0x10, 64, L"", L"fatal"), S_OK);
  EXPECT_EQ(Write(file, 2, kTime, 8, 0x10, 64, L"", L"again"), S_OK);  // one dump per device
  file->Close();

  EXPECT_FALSE(FileExists(old[0]));
  EXPECT_TRUE(FileExists(old[1]));
  EXPECT_TRUE(FileExists(old[2]));

  std::vector<unsigned char> bytes = ReadBytes(log);
  std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
  const std::wstring notice = Prefix(kTime, 7, 64, 0x10, L"bull;log") + L"minidump文件被保存在[";
  size_t at = text.find(notice);
  ASSERT_NE(at, std::wstring::npos) << "no notice line";
  size_t end = text.find(L"]\r\n", at);
  ASSERT_NE(end, std::wstring::npos);
  const std::wstring dump = text.substr(at + notice.size(), end - at - notice.size());
  // "<folder>\YYYYMMDDHHMMSS_<ticks>.dmp"
  ASSERT_EQ(dump.compare(0, folder.size() + 1, folder + L"\\"), 0) << dump;
  const std::wstring name = dump.substr(folder.size() + 1);
  EXPECT_EQ(name.find_first_not_of(L"0123456789"), 14u) << name;
  EXPECT_EQ(name[14], L'_');
  EXPECT_EQ(name.substr(name.size() - 4), L".dmp");
  EXPECT_TRUE(WaitForDumpWritten(dump, 60000)) << dump;
  EXPECT_GT(ReadBytes(dump).size(), 0u);
  EXPECT_EQ(text, std::wstring(1, 0xFEFF) + Prefix(kTime, 7, 64, 0x10, L"") + L"fatal\r\n" +
                      notice + dump + L"]\r\n" + Prefix(kTime, 8, 64, 0x10, L"") + L"again\r\n");

  DeleteFileW(dump.c_str());
  DeleteFileW(old[1].c_str());
  DeleteFileW(old[2].c_str());
}
