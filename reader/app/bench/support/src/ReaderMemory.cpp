/*
 * Adds up private, peak and working-set memory over the processes whose image name matches a list,
 * found in one process snapshot, with the calling process added on request. CPeakMemory calls this
 * repeatedly for the split program and keeps the highest sum, since a process that has exited can
 * no longer be measured; its total then adds this process's own peak.
 */
#include "zvbench/ReaderMemory.h"

#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>

#include "kit/Handles.h"

namespace zvbench {

const wchar_t* const kReaderProgram = L"FolianVesp.exe";
const wchar_t* const kSplitProgram = L"ZQWBProcess.exe";

namespace {

constexpr double kMiB = 1048576.0;

void Add(HANDLE process, ProcessMemory* into) {
  PROCESS_MEMORY_COUNTERS_EX c = {};
  c.cb = sizeof(c);
  if (!::GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&c), sizeof(c)))
    return;
  // PagefileUsage stands in when PrivateUsage is zero. A process whose counters can't be read has
  // already returned, so it isn't counted in processes either.
  into->privateMiB += (c.PrivateUsage ? c.PrivateUsage : c.PagefileUsage) / kMiB;
  into->peakPrivateMiB += c.PeakPagefileUsage / kMiB;
  into->workingSetMiB += c.WorkingSetSize / kMiB;
  ++into->processes;
}

}  // namespace

ProcessMemory MeasureProcesses(std::initializer_list<const wchar_t*> images, bool self) {
  ProcessMemory total;
  const DWORD own = ::GetCurrentProcessId();
  if (self) Add(::GetCurrentProcess(), &total);
  kit::CHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot || snapshot.Get() == INVALID_HANDLE_VALUE) {
    snapshot.Release();  // INVALID_HANDLE_VALUE is no handle to close
    return total;
  }
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
       more = ::Process32NextW(snapshot.Get(), &entry)) {
    // The calling process enters only through self, so listing its own image name can't count it
    // twice.
    if (entry.th32ProcessID == own) continue;
    bool named = false;
    for (const wchar_t* image : images) named = named || _wcsicmp(entry.szExeFile, image) == 0;
    if (!named) continue;
    kit::CHandle process(
        ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, entry.th32ProcessID));
    if (process) Add(process.Get(), &total);
  }
  return total;
}

void CPeakMemory::Sample() {
  // Samples whose split sums are 30, 50 and 0 MiB leave 50 here.
  m_splitPeakMiB = std::max(m_splitPeakMiB, MeasureProcesses({kSplitProgram}, false).peakPrivateMiB);
}

double CPeakMemory::TotalMiB() {
  Sample();
  return MeasureProcesses({}, true).peakPrivateMiB + m_splitPeakMiB;
}

}  // namespace zvbench
