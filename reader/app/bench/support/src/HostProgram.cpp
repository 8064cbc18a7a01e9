/*
 * Runs a host program through a Python runner and learns of its end from a result file instead of
 * a process handle. RunHostProgram translates the paths with UnixPath, starts the runner, polls
 * until the result file exists and reads it with ParseFigures. Its early returns hand back the
 * default HostRun, whose ran is false. DropFromHostCache is two such runs, one after the other.
 */
#include "zvbench/HostProgram.h"

#include <atomic>
#include <cstdio>

#include "kit/Handles.h"
#include "zvbench/Figures.h"

namespace zvbench {
namespace {

const wchar_t kPython[] = L"Z:\\usr\\bin\\python3";

// The folder of this program: the runner is copied beside the benchmarks.
std::wstring OwnFolder() {
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path = self;
  return path.substr(0, path.find_last_of(L'\\'));
}

// One argument as the command line's parser reads it back (Wine splits a Unix program's
// command line by the Windows rules): quoted, with backslashes before a quote doubled.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring out = L"\"";
  size_t slashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    // Backslashes are special only before a quote, so a run of them is held back until the next
    // character is known. One backslash before a quote is written as 2 * 1 + 1 = 3, then the
    // quote; the one in C:\dir stays single.
    out.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
    slashes = 0;
    out += c;
  }
  // The closing quote follows, so trailing backslashes are doubled; otherwise the last would
  // escape it and the argument would run on into the next.
  out.append(2 * slashes, L'\\');
  return out + L"\"";
}

std::string ReadAll(const std::wstring& path) {
  std::string text;
  if (FILE* f = _wfopen(path.c_str(), L"rb")) {
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

}  // namespace

std::wstring UnixPath(const std::wstring& path) {
  typedef char*(CDECL * ToUnix)(const wchar_t*);
  // Looked up at run time because Windows' own kernel32 does not export it. There the pointer is
  // null, each path comes back empty, and RunHostProgram returns before it starts anything.
  static ToUnix toUnix = reinterpret_cast<ToUnix>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
  if (!toUnix) return std::wstring();
  char* unix = toUnix(path.c_str());
  if (!unix) return std::wstring();
  // Copied first, since the block belongs to the process heap and is freed next.
  std::string narrow(unix);
  ::HeapFree(::GetProcessHeap(), 0, unix);
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, narrow.data(), static_cast<int>(narrow.size()),
                                           nullptr, 0);
  std::wstring wide(length, L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, narrow.data(), static_cast<int>(narrow.size()), &wide[0], length);
  return wide;
}

bool HostHasFile(const std::wstring& path) {
  std::wstring windows = L"Z:" + path;
  for (wchar_t& c : windows)
    if (c == L'/') c = L'\\';
  return ::GetFileAttributesW(windows.c_str()) != INVALID_FILE_ATTRIBUTES;
}

HostRun RunHostProgram(const std::wstring& program, const std::vector<std::wstring>& arguments,
                       DWORD timeoutMs, bool memory) {
  HostRun run;
  const std::wstring runner = UnixPath(OwnFolder() + L"\\host_run.py");
  if (runner.empty() || ::GetFileAttributesW(kPython) == INVALID_FILE_ATTRIBUTES) return run;
  // With the process id, the counter gives each run its own result file, also when several threads
  // start runs.
  static std::atomic<int> s_count{0};
  wchar_t temp[MAX_PATH] = {}, name[64];
  ::GetTempPathW(MAX_PATH, temp);
  swprintf(name, 64, L"zvbench_host_%lu_%d.txt", ::GetCurrentProcessId(), s_count++);
  // Deleted before the start, because the file's appearance is the sign that the run ended: a
  // leftover of the same name would end the wait at once with old figures.
  const std::wstring result = std::wstring(temp) + name;
  ::DeleteFileW(result.c_str());
  const std::wstring unixResult = UnixPath(result);
  if (unixResult.empty()) return run;
  wchar_t seconds[32];
  swprintf(seconds, 32, L"%.3f", timeoutMs / 1000.0);
  std::wstring line = Quoted(kPython) + L" " + Quoted(runner) + L" " + Quoted(unixResult) + L" " +
                      seconds + (memory ? L" 1 " : L" 0 ") + Quoted(program);
  for (const std::wstring& a : arguments) line += L" " + Quoted(a);
  STARTUPINFOW startup = {sizeof(startup)};
  PROCESS_INFORMATION info = {};
  // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
  // constant.
  if (!::CreateProcessW(kPython, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
    return run;
  // No handles for a Unix program; closed in case a Wine of another day gives them.
  kit::CHandle process(info.hProcess), thread(info.hThread);
  // The runner ends the program at the time-out; the rest is the host's Python starting.
  const DWORD start = ::GetTickCount(), limit = timeoutMs + 30000;
  while (::GetFileAttributesW(result.c_str()) == INVALID_FILE_ATTRIBUTES) {
    // The unsigned difference stays right when the tick count wraps. With the default 60000 ms the
    // wait gives up after 90 seconds.
    if (::GetTickCount() - start > limit) return run;
    ::Sleep(2);
  }
  const Figures figures = ParseFigures(ReadAll(result));
  ::DeleteFileW(result.c_str());
  auto figure = [&](const char* key) {
    const auto found = figures.find(key);
    return found == figures.end() ? -1.0 : found->second;
  };
  if (figure("ran") != 1) return run;
  run.ran = true;
  run.exitCode = static_cast<int>(figure("code"));
  run.ms = figure("ms");
  run.peakPrivateMiB = figure("peak_private_mib");
  return run;
}

bool DropFromHostCache(const std::wstring& path) {
  const std::wstring unix = UnixPath(path);
  if (unix.empty()) return false;
  // Sync goes first because the kernel does not drop pages that are still to be written. With
  // count=0 dd copies nothing and only gives the advice, for the whole file.
  const HostRun sync = RunHostProgram(L"/bin/sync", {unix}, 30000);
  const HostRun drop =
      RunHostProgram(L"/bin/dd", {L"if=" + unix, L"iflag=nocache", L"count=0", L"status=none"}, 30000);
  return sync.ran && sync.exitCode == 0 && drop.ran && drop.exitCode == 0;
}

}  // namespace zvbench
