// The real program in the build's program folder, with the real component base and data
// library: what the installer and the settings dialog start.
#include <gtest/gtest.h>
#include <windows.h>

#include "ConforaTestSupport.h"
#include "UpdateTestSupport.h"
#include "confora/Elevation.h"
#include "kit/Handles.h"

namespace {

std::wstring ProgramFolder() { return TestProgramFolder() + L"\\..\\program"; }

// Runs Confora.exe with the parameters and answers its exit code (-1 when it did not end).
int RunConfora(const std::wstring& parameters) {
  std::wstring line = L"\"" + ProgramFolder() + L"\\Confora.exe\" " + parameters;
  STARTUPINFOW startup = {sizeof(startup)};
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info))
    return -1;
  kit::CHandle process(info.hProcess);
  kit::CHandle thread(info.hThread);
  if (WaitForSingleObject(process.Get(), 30000) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(process.Get(), &code);
  return static_cast<int>(code);
}

const wchar_t kProductKey[] = L"SOFTWARE\\Zorvo\\folianVesp";

TEST(ConforaProgram, ExitCodesAndAProductValueThroughTheCommandLine) {
  EXPECT_EQ(1, RunConfora(L"-Apply"));
  EXPECT_EQ(1, RunConfora(L""));
  const std::wstring name = L"Test \"value\" " + std::to_wstring(GetCurrentProcessId());
  const std::wstring value = L"C:\\a folder\\";
  EXPECT_EQ(0, RunConfora(confora::WriteRegStrParameters(name, value)));
  EXPECT_EQ(value, Value(HKEY_LOCAL_MACHINE, kProductKey, name.c_str()));
  kit::CRegKey key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_SET_VALUE, key.Receive()) ==
      ERROR_SUCCESS)
    RegDeleteValueW(key.Get(), name.c_str());
}

TEST(ConforaProgram, InstallThenUninstallLeavesThePdfDefaultAsItWas) {
  const std::wstring before = Value(HKEY_CLASSES_ROOT, L".pdf");
  // The data library's defaults: the reader opens .pdf (fa_pdf 1), not .txt (fa_txt 0).
  ASSERT_EQ(0, RunConfora(L"-install"));
  EXPECT_EQ(L"FolianVesp.pdf", Value(HKEY_CLASSES_ROOT, L".pdf"));
  EXPECT_NE(std::wstring::npos,
            Value(HKEY_CLASSES_ROOT, L"FolianVesp.pdf\\shell\\open\\command").find(L"FolianVesp.exe\" \"%1\""));
  EXPECT_TRUE(HasKey(HKEY_CLASSES_ROOT, L"Applications\\FolianVesp.exe\\shell\\open\\command"));

  ASSERT_EQ(0, RunConfora(L"-uninstall"));
  EXPECT_EQ(before, Value(HKEY_CLASSES_ROOT, L".pdf"));
  EXPECT_FALSE(HasKey(HKEY_CLASSES_ROOT, L"FolianVesp.pdf"));
  EXPECT_FALSE(HasKey(HKEY_CLASSES_ROOT, L"Applications\\FolianVesp.exe"));
}

}  // namespace
