/*
 * Tracks the highest memory use of this process plus its direct children with a given program
 * name. A background thread samples every few milliseconds; Sample adds a reading of this process
 * alone when Peak is called. m_peak is shared and guarded by m_lock, while here only the thread
 * touches m_programs, without a lock.
 */
#include "MemoryProbe.h"

#include <psapi.h>
#include <tlhelp32.h>
#include <wchar.h>

namespace txtload {

// Adds to both totals without clearing them, so several processes can be summed into one pair.
void AddProcessMemory(HANDLE process, size_t& privateBytes, size_t& sectionBytes) {
  MEMORY_BASIC_INFORMATION info;
  wchar_t name[MAX_PATH];
  for (const char* p = nullptr; VirtualQueryEx(process, p, &info, sizeof info) == sizeof info;) {
    if (info.State == MEM_COMMIT) {
      if (info.Type == MEM_PRIVATE) {
        privateBytes += info.RegionSize;
      } else if (info.Type == MEM_MAPPED &&
                 !GetMappedFileNameW(process, info.BaseAddress, name, MAX_PATH)) {
        // No file behind it: a section backed by the page file.
        sectionBytes += info.RegionSize;
      }
    }
    const char* next = static_cast<const char*>(info.BaseAddress) + info.RegionSize;
    // Ends the walk if the next address wraps around or fails to advance.
    if (next <= p) break;
    p = next;
  }
}

CMemoryProbe::CMemoryProbe(const wchar_t* programName)
    : m_programName(programName), m_stop(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  m_thread.Reset(CreateThread(nullptr, 0, &CMemoryProbe::Loop, this, 0, nullptr));
}

CMemoryProbe::~CMemoryProbe() {
  SetEvent(m_stop.Get());
  // Loop uses the members until it returns, so they must not be destroyed earlier.
  if (m_thread) WaitForSingleObject(m_thread.Get(), INFINITE);
}

void CMemoryProbe::Reset() {
  wl::CCritSecLock guard(m_lock);
  m_peak = MemoryFigures();
}

MemoryFigures CMemoryProbe::Peak() {
  Sample();
  wl::CCritSecLock guard(m_lock);
  return m_peak;
}

MemoryFigures CMemoryProbe::Now() {
  MemoryFigures now;
  AddProcessMemory(GetCurrentProcess(), now.ownPrivate, now.ownSections);
  return now;
}

void CMemoryProbe::FindPrograms() {
  kit::CHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot || snapshot.Get() == INVALID_HANDLE_VALUE) {
    snapshot.Release();
    return;
  }
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  const DWORD self = GetCurrentProcessId();
  for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
       more = Process32NextW(snapshot.Get(), &entry)) {
    if (entry.th32ParentProcessID != self || _wcsicmp(entry.szExeFile, m_programName) != 0)
      continue;
    bool known = false;
    for (const Program& p : m_programs) known = known || p.id == entry.th32ProcessID;
    if (known) continue;
    // Query and read rights serve the memory walk, SYNCHRONIZE the exit check in Loop.
    HANDLE h = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE,
                           entry.th32ProcessID);
    if (h) m_programs.push_back(Program{entry.th32ProcessID, kit::CHandle(h)});
  }
}

void CMemoryProbe::Sample() {
  MemoryFigures now;
  AddProcessMemory(GetCurrentProcess(), now.ownPrivate, now.ownSections);
  wl::CCritSecLock guard(m_lock);
  // The figures are replaced as a set, so they belong to one sample rather than mixing separate
  // maxima.
  if (now.Total() > m_peak.Total()) m_peak = now;
}

DWORD WINAPI CMemoryProbe::Loop(void* self) {
  CMemoryProbe* probe = static_cast<CMemoryProbe*>(self);
  // The wait is both the 2 ms pause and the stop signal.
  for (unsigned tick = 0; WaitForSingleObject(probe->m_stop.Get(), 2) == WAIT_TIMEOUT; ++tick) {
    MemoryFigures now;
    AddProcessMemory(GetCurrentProcess(), now.ownPrivate, now.ownSections);
    // Other processes cost an interruption each: every tenth tick.
    if (tick % 10 == 0) probe->FindPrograms();
    for (size_t i = 0; i < probe->m_programs.size();) {
      Program& p = probe->m_programs[i];
      if (WaitForSingleObject(p.process.Get(), 0) == WAIT_OBJECT_0) {
        // The next entry moves into slot i, so the index stays.
        probe->m_programs.erase(probe->m_programs.begin() + i);
        continue;
      }
      AddProcessMemory(p.process.Get(), now.programPrivate, now.programSections);
      ++i;
    }
    wl::CCritSecLock guard(probe->m_lock);
    if (now.Total() > probe->m_peak.Total()) probe->m_peak = now;
  }
  return 0;
}

}  // namespace txtload
