#include "app/CrashReportClient.h"

#include <bcrypt.h>
#include <tlhelp32.h>

#include <cstring>

#include "app/ReaderPaths.h"

namespace {

constexpr DWORD kBreakpointCode = 0x80000003;
constexpr int kNameAttempts = 4;

uint64_t RandomPart() {
  uint64_t value = 0;
  if (BCryptGenRandom(nullptr, reinterpret_cast<UCHAR*>(&value), sizeof(value),
                      BCRYPT_USE_SYSTEM_PREFERRED_RNG) >= 0 && value != 0)
    return value;
  // Without the system's generator the name is still hard to guess, and the mapping refuses
  // names that exist anyway.
  LARGE_INTEGER counter = {};
  QueryPerformanceCounter(&counter);
  return (static_cast<uint64_t>(counter.QuadPart) * 0x9E3779B97F4A7C15ull) ^
         (static_cast<uint64_t>(GetTickCount()) << 32) ^ GetCurrentThreadId();
}

}  // namespace

CWString MakeSharingMemoryName(DWORD processId, uint64_t random) {
  CWString name;
  name.Format(L"zvferrow_%u_%08x%08x", static_cast<unsigned>(processId),
              static_cast<unsigned>(random >> 32), static_cast<unsigned>(random));
  return name;
}

CWString MakeReporterCommandLine(const CWString& reporterPath, const CWString& memoryName) {
  return L"\"" + reporterPath + L"\" " + kCrashMemoryArgument + memoryName;
}

void SetRecordCommandLine(ZVExceptionContext& record, const wchar_t* commandLine) {
  std::memset(record.commandLine, 0, sizeof(record.commandLine));
  if (!commandLine) return;
  size_t n = wcslen(commandLine);
  if (n > kCrashCommandLineChars - 1) n = kCrashCommandLineChars - 1;
  std::memcpy(record.commandLine, commandLine, n * sizeof(wchar_t));
}

CrashReportClient& CrashReportClient::Instance() {
  static CrashReportClient client;
  return client;
}

CrashReportClient::CrashReportClient() {
  std::memset(&m_record, 0, sizeof(m_record));
  m_record.version = kCrashRecordVersion;
}

CrashReportClient::~CrashReportClient() {
  if (m_installed) SetUnhandledExceptionFilter(m_previous);
}

int CrashReportClient::Install() {
  return Instance().InstallFor(GetModulePath(nullptr), GetCommandLineW());
}

int CrashReportClient::InstallFor(const wchar_t* programPath, const wchar_t* commandLine) {
  const CWString path(programPath);
  const int slash = path.ReverseFind(L'\\');
  if (slash < 0) return 0;
  std::memset(&m_record, 0, sizeof(m_record));
  m_record.version = kCrashRecordVersion;
  wcsncpy(m_record.productName, kCrashProductName, kCrashProductChars - 1);
  SetRecordCommandLine(m_record, commandLine);
  m_reporterPath = path.Left(slash) + L"\\ferrow.exe";
  // A mapping that cannot be made now is tried again when a report starts, before the other
  // threads are suspended.
  PrepareMemory();
  if (!m_installed) {
    m_previous = SetUnhandledExceptionFilter(&CrashReportClient::TopLevelFilter);
    m_installed = true;
  }
  return 1;
}

void CrashReportClient::SetReporterPath(const wchar_t* path) {
  m_reporterPath = path;
  if (!m_memoryName.IsEmpty()) {
    const CWString line = MakeReporterCommandLine(m_reporterPath, m_memoryName);
    m_commandLine.assign(line.GetString(), line.GetString() + line.GetLength() + 1);
  }
}

bool CrashReportClient::PrepareMemory() {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const CWString name = MakeSharingMemoryName(GetCurrentProcessId(), RandomPart());
    if (!m_memory.Create(name)) continue;
    m_memoryName = name;
    const CWString line = MakeReporterCommandLine(m_reporterPath, m_memoryName);
    m_commandLine.assign(line.GetString(), line.GetString() + line.GetLength() + 1);
    return true;
  }
  m_memoryName = CWString();
  m_commandLine.clear();
  return false;
}

LONG WINAPI CrashReportClient::TopLevelFilter(EXCEPTION_POINTERS* pointers) {
  CrashReportClient& client = Instance();
  if (client.Report(pointers)) return EXCEPTION_EXECUTE_HANDLER;
  return client.m_previous ? client.m_previous(pointers) : EXCEPTION_CONTINUE_SEARCH;
}

// From here on nothing allocates: the mapping, the record and the command line were made at
// install, and a suspended thread may hold the heap's lock.
bool CrashReportClient::Report(EXCEPTION_POINTERS* pointers) {
  if (!pointers || !pointers->ExceptionRecord) return false;
  if (pointers->ExceptionRecord->ExceptionCode == kBreakpointCode) return false;
  // Two threads failing at once would suspend each other and hang: the first one reports,
  // a later one waits (it is suspended meanwhile) and passes its exception on.
  if (InterlockedCompareExchange(&m_reporting, 1, 0) != 0) {
    while (InterlockedCompareExchange(&m_reporting, 1, 1) != 0) Sleep(10);
    return false;
  }
  // Said at the next start whether or not a reporter runs.
  m_marker.Write();
  const bool reported = ReportOnce(pointers);
  InterlockedExchange(&m_reporting, 0);
  return reported;
}

bool CrashReportClient::ReportOnce(EXCEPTION_POINTERS* pointers) {
  if (!m_memory.View() && !PrepareMemory()) return false;

  SuspendOtherThreads();
  m_record.processId = GetCurrentProcessId();
  m_record.threadId = GetCurrentThreadId();
  m_record.exceptionPointers = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointers));
  m_record.exceptionCode = pointers->ExceptionRecord->ExceptionCode;
  m_record.exceptionAddress =
      static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointers->ExceptionRecord->ExceptionAddress));
  if (pointers->ContextRecord)
    std::memcpy(&m_record.context, pointers->ContextRecord, sizeof(m_record.context));
  else
    std::memset(&m_record.context, 0, sizeof(m_record.context));
  std::memcpy(m_memory.View(), &m_record, sizeof(m_record));

  bool started = false;
  bool finished = false;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!m_commandLine.empty() &&
      CreateProcessW(m_reporterPath.GetString(), m_commandLine.data(), nullptr, nullptr, FALSE, 0,
                     nullptr, nullptr, &startup, &info)) {
    kit::CHandle process(info.hProcess);
    kit::CHandle thread(info.hThread);
    thread.Reset();
    started = true;
    finished = WaitForSingleObject(process.Get(), m_waitMs) == WAIT_OBJECT_0;
  }
  ResumeOtherThreads();
  // The record leaves the memory once the reporter has read it; a reporter still running past
  // the wait keeps its own view.
  if (finished || !started) std::memset(m_memory.View(), 0, kCrashRecordSize);
  return started;
}

void CrashReportClient::SuspendOtherThreads() {
  m_suspendedCount = 0;
  kit::CFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (!snapshot) return;
  const DWORD self = GetCurrentProcessId();
  const DWORD current = GetCurrentThreadId();
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Thread32First(snapshot.Get(), &entry); more && m_suspendedCount < kMaxSuspended;
       more = Thread32Next(snapshot.Get(), &entry)) {
    if (entry.th32OwnerProcessID != self || entry.th32ThreadID == current) continue;
    // A thread that ended since the snapshot is skipped; the walk goes on.
    kit::CHandle thread(OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID));
    if (!thread || SuspendThread(thread.Get()) == static_cast<DWORD>(-1)) continue;
    m_suspended[m_suspendedCount++] = std::move(thread);
  }
}

void CrashReportClient::ResumeOtherThreads() {
  for (int i = 0; i < m_suspendedCount; ++i) {
    ResumeThread(m_suspended[i].Get());
    m_suspended[i].Reset();
  }
  m_suspendedCount = 0;
}
