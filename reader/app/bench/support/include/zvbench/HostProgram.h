// Host (Unix) programs run from a benchmark under Wine, waited for: Wine starts a Unix program
// without a process handle, so a wait on what CreateProcess gives back returns at once. The
// runner beside the benchmarks (host_run.py, run by the host's Python) starts the program,
// times it and leaves its figures in a file, which is what is waited for.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zvbench {

// The host's path of a Windows path (Wine's drive mapping); empty when not under Wine.
std::wstring UnixPath(const std::wstring& path);

struct HostRun {
  bool ran = false;           // it started and ended (or was ended at the time-out)
  int exitCode = -1;          // -1 when ended at the time-out
  double ms = -1;             // the whole process, start to end, as the host's clock saw it
  double peakPrivateMiB = -1; // sampled while it ran, when asked for
};

// Runs `program` (a host path, "/usr/bin/pdftoppm") with its arguments and waits for its end,
// at most `timeoutMs` (then it is killed). `memory` samples its private pages every
// millisecond, which costs the run a little: time another run than that one. ran is false
// when the program or the host's Python is missing, or the runner gave no figures.
HostRun RunHostProgram(const std::wstring& program, const std::vector<std::wstring>& arguments,
                       DWORD timeoutMs = 60000, bool memory = false);

// Whether the host has that file (a host path).
bool HostHasFile(const std::wstring& path);

// The file's pages written out and dropped from the host's cache (sync, then dd's nocache
// flag, that is posix_fadvise DONTNEED), both waited for: the next read comes from the disk.
bool DropFromHostCache(const std::wstring& path);

}  // namespace zvbench
