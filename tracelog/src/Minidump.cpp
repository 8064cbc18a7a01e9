#include "Minidump.h"

#include <dbghelp.h>

#include <memory>

#include "PathText.h"
#include "SelfLog.h"
#include "TimeText.h"
#include "kit/Handles.h"

namespace {

void DeleteOldestWhenFull(const std::wstring& folder, ULONG keepAtMost) {
  WIN32_FIND_DATAW fd;
  kit::CFindHandle find(FindFirstFileW((folder + L"\\*.dmp").c_str(), &fd));
  if (!find) return;
  ULONG count = 0;
  std::wstring oldest;
  FILETIME oldestTime = {};
  do {
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (count == 0 || CompareFileTime(&fd.ftCreationTime, &oldestTime) < 0) {
      oldest = fd.cFileName;
      oldestTime = fd.ftCreationTime;
    }
    ++count;
  } while (FindNextFileW(find.Get(), &fd));
  find.Reset();
  if (count > 0 && count >= keepAtMost) DeleteFileW((folder + L"\\" + oldest).c_str());
}

// The dump thread owns its copy of the path and holds the library loaded while it runs, since
// the writing thread stops waiting for it after 5000 ms.
struct DumpJob {
  std::wstring path;
  kit::CLibrary pin;  // a reference on this library, dropped as the thread ends
};

DWORD WINAPI DumpThread(void* param) {
  std::unique_ptr<DumpJob> job(static_cast<DumpJob*>(param));
  DWORD rc = 1;
  kit::CFileHandle file(CreateFileW(job->path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file) {
    rc = MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file.Get(), MiniDumpNormal,
                           nullptr, nullptr, nullptr)
             ? 0
             : 2;
  }
  // The pin is given up by FreeLibraryAndExitThread, which never returns: everything else goes
  // before it.
  HMODULE pin = job->pin.Release();
  job.reset();
  file.Reset();
  if (pin) FreeLibraryAndExitThread(pin, rc);
  return rc;
}

}  // namespace

std::wstring MinidumpFolder() { return ExpandEnvironment(L"%appdata%") + L"\\Zorvo\\Minidump"; }

std::wstring WriteMinidump(ULONG keepAtMost) {
  std::wstring folder = MinidumpFolder();
  std::wstring zorvo = FolderOf(folder);
  CreateDirectoryW(zorvo.c_str(), nullptr);
  CreateDirectoryW(folder.c_str(), nullptr);
  DeleteOldestWhenFull(folder, keepAtMost);
  SYSTEMTIME now = LocalTimeNow();
  std::wstring stamp = Format(L"%04u%02u%02u%02u%02u%02u", now.wYear, now.wMonth, now.wDay,
                              now.wHour, now.wMinute, now.wSecond);
  std::wstring path = Format(L"%s\\%s_%d.dmp", folder.c_str(), stamp.c_str(), (int)GetTickCount());
  std::unique_ptr<DumpJob> job(new (std::nothrow) DumpJob{path, kit::CLibrary()});
  if (!job) return path;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&DumpThread),
                     job->pin.Receive());
  kit::CHandle thread(CreateThread(nullptr, 0, DumpThread, job.get(), 0, nullptr));
  if (!thread) return path;  // the job and its pin go here
  job.release();
  WaitForSingleObject(thread.Get(), 5000);
  return path;
}
