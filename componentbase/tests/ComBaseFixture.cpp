/*
 * Gives the tests their access to the component base, to fixture modules and to scratch files.
 * LoadComBase must have run before ComBasePath, which looks up the loaded module without loading
 * it. TempFolder owns a directory for its lifetime, and the free functions prepare or inspect
 * files that usually lie in it.
 */
#include "ComBaseFixture.h"

#include <gtest/gtest.h>

#include <vector>

IZVFactory* LoadComBase() {
  HMODULE base = LoadLibraryW(L"ZVComBase.dll");
  if (!base) return nullptr;
  // The export is a variable, so GetProcAddress yields the address of the pointer and one more
  // read is needed to get the factory. The library is not freed, which keeps that pointer valid.
  auto slot = reinterpret_cast<IZVFactory**>(GetProcAddress(base, "ZVFACTORY"));
  return slot ? *slot : nullptr;
}

std::wstring ComBasePath() {
  wchar_t buf[MAX_PATH] = {};
  GetModuleFileNameW(GetModuleHandleW(L"ZVComBase.dll"), buf, MAX_PATH);
  return buf;
}

std::wstring FixtureDir() {
  wchar_t buf[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, buf, MAX_PATH);
  std::wstring exe(buf);
  // Cutting after the last backslash keeps it: C:\t\a.exe gives C:\t\zvcom-fixtures\.
  return exe.substr(0, exe.find_last_of(L'\\') + 1) + L"zvcom-fixtures\\";
}

TempFolder::TempFolder() {
  // Process ids come back soon under Wine, and a folder whose modules stayed loaded cannot
  // be removed: so the name also takes the time, and a folder that exists is never reused.
  static int counter = 0;
  wchar_t tmp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, tmp);
  LARGE_INTEGER now;
  for (;;) {
    QueryPerformanceCounter(&now);
    wchar_t name[96];
    _snwprintf(name, 95, L"zvcom-%lu-%I64x-%d\\", GetCurrentProcessId(), now.QuadPart, ++counter);
    name[95] = 0;
    m_path = std::wstring(tmp) + name;
    if (CreateDirectoryW(m_path.c_str(), nullptr)) break;
    // Another error, such as a missing parent folder, would not go away with a new name, so the
    // loop ends.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
}

TempFolder::~TempFolder() {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((m_path + L"*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        DeleteFileW((m_path + fd.cFileName).c_str());
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  // This works on an empty folder alone; a module file still loaded stays behind, and its folder
  // with it.
  RemoveDirectoryW(m_path.c_str());
}

std::wstring TempFolder::CopyFixture(const wchar_t* fixture, const wchar_t* name) const {
  std::wstring to = m_path + name;
  // ASSERT_TRUE needs a function returning void, so a failed copy is reported here and the path is
  // still returned.
  EXPECT_TRUE(CopyFileW((FixtureDir() + fixture).c_str(), to.c_str(), FALSE)) << "copy fixture";
  return to;
}

void WriteTextFile(const std::wstring& path, const std::string& text) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(h);
}

std::wstring ReadIniSection(const std::wstring& ini, const std::wstring& section) {
  std::vector<wchar_t> buf(16384);
  DWORD n = GetPrivateProfileSectionW(section.c_str(), buf.data(), static_cast<DWORD>(buf.size()),
                                      ini.c_str());
  std::wstring text;
  // Turning nulls into newlines gives text such as "Size=1\nTime=2\n" that tests can compare
  // directly; a missing section gives an empty string.
  for (DWORD i = 0; i < n; ++i) text.push_back(buf[i] ? buf[i] : L'\n');
  return text;
}

bool IsModuleLoaded(const std::wstring& path) { return GetModuleHandleW(path.c_str()) != nullptr; }

void ScrambleKeepingStamp(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  FILETIME written;
  GetFileTime(h, nullptr, nullptr, &written);
  DWORD size = GetFileSize(h, nullptr);
  std::vector<char> junk(size, 'x');
  DWORD n = 0;
  WriteFile(h, junk.data(), size, &n, nullptr);
  // The stamp must be put back after the write, since writing would set a new one.
  SetFileTime(h, nullptr, nullptr, &written);
  CloseHandle(h);
}
