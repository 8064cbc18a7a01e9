// The crash-report client: an unhandled-exception filter that writes the crash record into
// named shared memory and starts the crash reporter ferrow.exe, which writes the report; and
// the C runtime's parameter-error handler, which turns such errors into crash reports.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "WString.h"
#include "CrashRecord.h"
#include "app/CrashMarker.h"
#include "kit/Handles.h"

// The named mapping that carries one crash record (kCrashRecordSize bytes) to the reporter.
// It refuses a name that already exists (another process could have made it to feed or read
// the reporter) and grants access to the current user only.
class CSharingMemory {
 public:
  CSharingMemory() = default;
  virtual ~CSharingMemory();
  CSharingMemory(const CSharingMemory&) = delete;
  CSharingMemory& operator=(const CSharingMemory&) = delete;

  // Drops a previous mapping, then creates and maps a new one; false (nothing held) when the
  // name exists already or either step fails.
  bool Create(const wchar_t* name);
  void Close();
  void* View() const { return m_view.Get(); }
  HANDLE Mapping() const { return m_mapping.Get(); }
  bool IsCreated() const { return m_created; }

 private:
  kit::CHandle m_mapping;
  kit::CMappedView m_view;
  bool m_created = false;
};

// "zvferrow_<pid>_<random, 16 hex digits>": the random part keeps others from guessing it.
CWString MakeSharingMemoryName(DWORD processId, uint64_t random);
// The quoted reporter path, a blank, "--smname=" and the name.
CWString MakeReporterCommandLine(const CWString& reporterPath, const CWString& memoryName);
// Puts a command line into the record's field, cut to what fits with its terminator.
void SetRecordCommandLine(ZVExceptionContext& record, const wchar_t* commandLine);

class CrashReportClient {
 public:
  // How long a crashed process waits for its reporter: a crash must not become a hang.
  static constexpr DWORD kReporterWaitMs = 60000;

  // The process-wide client, made on first use; at exit it puts the previous filter back.
  static CrashReportClient& Instance();
  // Installs the process-wide client for this program: 1, or 0 when the program's own path has
  // no "\" (nothing installed).
  static int Install();
  static LONG WINAPI TopLevelFilter(EXCEPTION_POINTERS* pointers);

  // Prepares everything a report needs for the program at programPath (the record, the
  // reporter path beside it, the mapping and the reporter's command line), so that the filter
  // allocates nothing while the other threads are suspended, then sets the filter. 0 when the
  // path has no "\".
  int InstallFor(const wchar_t* programPath, const wchar_t* commandLine);
  // Writes the record and runs the reporter: true when the reporter was started.
  bool Report(EXCEPTION_POINTERS* pointers);

  // The marker a crash leaves for the next start (the reader arms it for its main run).
  CrashMarker& Marker() { return m_marker; }

  const ZVExceptionContext& Record() const { return m_record; }
  const CWString& ReporterPath() const { return m_reporterPath; }
  const CWString& MemoryName() const { return m_memoryName; }
  const wchar_t* ReporterCommandLine() const { return m_commandLine.data(); }
  bool IsInstalled() const { return m_installed; }
  // Tests shorten the wait and point the client at another reporter.
  void SetReporterWait(DWORD ms) { m_waitMs = ms; }
  void SetReporterPath(const wchar_t* path);

  CrashReportClient(const CrashReportClient&) = delete;
  CrashReportClient& operator=(const CrashReportClient&) = delete;

 private:
  CrashReportClient();
  ~CrashReportClient();

  bool PrepareMemory();
  bool ReportOnce(EXCEPTION_POINTERS* pointers);
  void SuspendOtherThreads();
  void ResumeOtherThreads();

  static constexpr int kMaxSuspended = 1024;

  LPTOP_LEVEL_EXCEPTION_FILTER m_previous = nullptr;
  bool m_installed = false;
  ZVExceptionContext m_record;
  CWString m_reporterPath;
  CWString m_memoryName;
  std::vector<wchar_t> m_commandLine;  // writable, as CreateProcessW wants it
  CSharingMemory m_memory;
  CrashMarker m_marker;
  DWORD m_waitMs = kReporterWaitMs;
  volatile LONG m_reporting = 0;
  kit::CHandle m_suspended[kMaxSuspended];
  int m_suspendedCount = 0;
};

// The exception code a parameter error of the C runtime ends in (STATUS_INVALID_CRUNTIME_PARAMETER).
constexpr DWORD kInvalidCrtParameterCode = 0xC0000417;
// The exception code an uncaught C++ exception ends in once std::terminate is reached.
constexpr DWORD kUncaughtCppExceptionCode = 0xE0000001;

// The C runtime calls this on a parameter error. A C++ throw cannot leave it (the runtime's
// frames carry no unwind tables for this toolchain's unwinder, so the throw ends in
// std::terminate and a silent abort); it raises a non-continuable structured exception
// instead, which reaches the crash filter.
void __cdecl InvalidParameterHandler(const wchar_t* expression, const wchar_t* function,
                                     const wchar_t* file, unsigned line, uintptr_t reserved);
// Registers the handler with every layer of the C runtime that calls one (the runtime DLL when
// it offers the entry point, the toolchain's own layer), and sends std::terminate to the crash
// filter too.
void InstallInvalidParameterHandler();
