/*
 * Detects Wine by functions that its system DLLs export and uses it to reach the host below. The
 * CHostCache constructor writes a shell script and decides whether eviction is available; Evict
 * then translates the file's path, RunScript starts the script and polls for an answer file, and
 * Evict reads and deletes that answer. On plain Windows the host queries answer "-", an empty path
 * or -1, while FirstTouchMs works on both.
 */
#include "HostPlatform.h"

#include <stdio.h>
#include <stdlib.h>

#include "kit/Handles.h"

namespace txtload {
namespace {

typedef const char*(__cdecl* WineVersionFn)();
typedef char*(__cdecl* UnixFileNameFn)(const wchar_t*);

std::string ReadSmallFile(const std::wstring& path) {
  kit::CFileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return std::string();
  // At most 511 bytes are read, enough for the one-line files used here. A failure looks the same
  // as an empty file.
  char buffer[512];
  DWORD got = 0;
  if (!ReadFile(file.Get(), buffer, sizeof buffer - 1, &got, nullptr)) return std::string();
  return std::string(buffer, got);
}

bool WriteSmallFile(const std::wstring& path, const std::string& bytes) {
  kit::CFileHandle file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  // A short write counts as failure, so a truncated script is never run.
  return file && WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                           nullptr) &&
         written == bytes.size();
}

// The script's arguments are separated by blanks and read unquoted: paths with blanks or
// quotes are refused.
bool Quotable(const std::string& path) {
  return !path.empty() && path.find_first_of(" \t'\"") == std::string::npos;
}

}  // namespace

std::string PlatformName() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  WineVersionFn version =
      ntdll ? reinterpret_cast<WineVersionFn>(
                  reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")))
            : nullptr;
  return version ? std::string("wine ") + version() : std::string("windows");
}

std::string UnixPath(const std::wstring& path) {
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  UnixFileNameFn convert =
      kernel ? reinterpret_cast<UnixFileNameFn>(
                   reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")))
             : nullptr;
  if (!convert) return std::string();
  // The string comes from the process heap and belongs to the caller, so it is copied before being
  // freed.
  char* name = convert(path.c_str());
  if (!name) return std::string();
  std::string result(name);
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

std::string HostLoad() {
  if (PlatformName() == "windows") return "-";
  // Wine maps Z: to the host's root by default. The first field is the one-minute average: "0.42
  // 0.35 0.30 1/234 5678" gives "0.42".
  const std::string load = ReadSmallFile(L"Z:\\proc\\loadavg");
  const size_t blank = load.find(' ');
  return blank == std::string::npos ? std::string("-") : load.substr(0, blank);
}

double FirstTouchMs(size_t bytes) {
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  char* memory = static_cast<char*>(VirtualAlloc(nullptr, bytes, MEM_COMMIT, PAGE_READWRITE));
  if (!memory) return -1;
  // Committed memory gets physical pages only when touched, so one write per 4096 bytes brings in
  // every page. The allocation is timed too, the release is not.
  for (size_t i = 0; i < bytes; i += 4096) memory[i] = 1;
  QueryPerformanceCounter(&end);
  VirtualFree(memory, 0, MEM_RELEASE);
  return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

CHostCache::CHostCache(const std::wstring& folder) : m_folder(folder) {
  // Leaves m_script empty, so the destructor has nothing to delete.
  if (PlatformName() == "windows") return;
  m_script = folder + L"\\evict.sh";
  m_unixScript = UnixPath(m_script);
  if (!Quotable(m_unixScript)) return;
  // Dirty pages cannot be dropped: the benchmark flushes the files it writes first.
  const std::string script =
      "#!/bin/sh\n"
      "dd if=\"$1\" iflag=nocache count=0 2>/dev/null\n"
      "fincore -nb -o RES \"$1\" > \"$2.part\" 2>/dev/null || echo unknown > \"$2.part\"\n"
      "mv \"$2.part\" \"$2\"\n";
  m_available = WriteSmallFile(m_script, script) && GetFileAttributesW(L"Z:\\bin\\sh") !=
                                                        INVALID_FILE_ATTRIBUTES &&
                GetFileAttributesW(L"Z:\\usr\\bin\\dd") != INVALID_FILE_ATTRIBUTES;
}

CHostCache::~CHostCache() {
  if (!m_script.empty()) DeleteFileW(m_script.c_str());
}

const char* CHostCache::Method() const {
  return m_available ? "host dd iflag=nocache (posix_fadvise DONTNEED), checked with fincore"
                     : "not available";
}

// file must already be a host path that passed Quotable; Evict sees to that.
bool CHostCache::RunScript(const std::string& file, const std::wstring& answer) {
  const std::string unixAnswer = UnixPath(answer);
  if (!Quotable(unixAnswer)) return false;
  const std::string line = "/bin/sh " + m_unixScript + " " + file + " " + unixAnswer;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  // CreateProcessA takes a writable command line, hence the copy.
  std::string buffer = line;
  // Wine runs a host program from CreateProcess; its handle cannot be waited on, so the
  // script's answer file says when it is done.
  if (!CreateProcessA(nullptr, &buffer[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info))
    return false;
  kit::CHandle process(info.hProcess), thread(info.hThread);
  // Waits about ten seconds at most, 1000 rounds of 10 ms.
  for (int i = 0; i < 1000; ++i) {
    // The script fills a .part file and renames it at the end, so once the answer exists it is
    // complete.
    if (GetFileAttributesW(answer.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    Sleep(10);
  }
  return false;
}

long long CHostCache::Evict(const std::wstring& path) {
  if (!m_available) return -1;
  const std::string file = UnixPath(path);
  if (!Quotable(file)) return -1;
  long long cached = -1;
  // A page still being read ahead may survive once: one more try.
  for (int attempt = 0; attempt < 2 && cached != 0; ++attempt) {
    wchar_t name[64];
    // Process id and call counter give each run its own name, so a leftover answer from an earlier
    // call is not taken for this one.
    _snwprintf(name, 64, L"\\evict-%lu-%u.txt", GetCurrentProcessId(), m_calls++);
    // _snwprintf adds no terminator when the text fills the buffer.
    name[63] = 0;
    const std::wstring answer = m_folder + name;
    if (!RunScript(file, answer)) return -1;
    const std::string text = ReadSmallFile(answer);
    DeleteFileW(answer.c_str());
    char* end = nullptr;
    const long long value = strtoll(text.c_str(), &end, 10);
    // "8192" gives 8192; for "unknown" or an empty answer strtoll consumes nothing and the result
    // is -1.
    cached = end != text.c_str() ? value : -1;
  }
  return cached;
}

}  // namespace txtload
