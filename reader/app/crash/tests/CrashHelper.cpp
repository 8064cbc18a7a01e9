// The crash tests' other process. Started with a mode it installs the crash client as the
// reader does and fails that way; started with --smname=NAME (as the client starts its
// reporter) it is a probe reporter that looks at the crashed process and leaves a note.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <stdexcept>

#include "app/CrashReportClient.h"
#include "kit/Handles.h"

namespace {

int __cdecl ParameterErrorFromRuntime(const void*, const void*) {
  // The runtime calls the handler from its own frames, as qsort calls this comparison.
  InvalidParameterHandler(nullptr, nullptr, nullptr, 0, 0);
  return 0;
}

int __cdecl ThrowFromRuntime(const void*, const void*) { throw std::runtime_error("lost"); }

DWORD WINAPI FailOnSignal(void* event) {
  WaitForSingleObject(static_cast<HANDLE>(event), INFINITE);
  volatile int* nowhere = nullptr;
  *nowhere = 2;
  return 0;
}

int Crash(const char* mode) {
  CrashReportClient::Install();
  InstallInvalidParameterHandler();
  int values[3] = {3, 1, 2};
  // "marked": the crash marker armed at ZV_CRASH_MARKER with two documents open, then an
  // access violation.
  wchar_t marker[MAX_PATH] = {};
  if (strcmp(mode, "marked") == 0 && GetEnvironmentVariableW(L"ZV_CRASH_MARKER", marker, MAX_PATH - 1)) {
    CrashMarker& m = CrashReportClient::Instance().Marker();
    m.Arm(marker);
    m.SetDocuments({L"C:\\books\\first.txt", L"C:\\books\\第二本.pdf"});
    mode = "access";
  }
  if (strcmp(mode, "access") == 0) {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  } else if (strcmp(mode, "parameter") == 0) {
    qsort(values, 3, sizeof(int), ParameterErrorFromRuntime);
  } else if (strcmp(mode, "throw") == 0) {
    qsort(values, 3, sizeof(int), ThrowFromRuntime);
  } else if (strcmp(mode, "together") == 0) {
    kit::CHandle go(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    kit::CHandle first(CreateThread(nullptr, 0, FailOnSignal, go.Get(), 0, nullptr));
    kit::CHandle second(CreateThread(nullptr, 0, FailOnSignal, go.Get(), 0, nullptr));
    Sleep(100);
    SetEvent(go.Get());
    WaitForSingleObject(first.Get(), INFINITE);
  }
  return 99;  // not reached for a known mode
}

DWORD EnvNumber(const wchar_t* name, int base) {
  wchar_t text[64] = {};
  if (!GetEnvironmentVariableW(name, text, 63)) return 0;
  return wcstoul(text, nullptr, base);
}

// The probe: ZV_PROBE_ADDRESS is a counter the crashed process's worker thread keeps raising;
// the note in ZV_PROBE_OUT says whether it moved while the report ran ("still" or "moved").
// ZV_PROBE_SLEEP makes it a slow reporter.
int Probe(const wchar_t* memoryName) {
  kit::CHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, memoryName));
  if (!mapping) return 3;
  kit::CMappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, kCrashRecordSize));
  if (!view) return 3;
  ZVExceptionContext record;
  std::memcpy(&record, view.Get(), sizeof(record));
  char note[64] = "none";
  if (DWORD address = EnvNumber(L"ZV_PROBE_ADDRESS", 16)) {
    kit::CHandle process(OpenProcess(PROCESS_VM_READ, FALSE, record.processId));
    LONG first = 0, second = 0;
    SIZE_T n = 0;
    ReadProcessMemory(process.Get(), reinterpret_cast<void*>(address), &first, sizeof(first), &n);
    Sleep(200);
    ReadProcessMemory(process.Get(), reinterpret_cast<void*>(address), &second, sizeof(second), &n);
    strcpy(note, first == second ? "still" : "moved");
  }
  if (DWORD ms = EnvNumber(L"ZV_PROBE_SLEEP", 10)) Sleep(ms);
  wchar_t out[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"ZV_PROBE_OUT", out, MAX_PATH - 1)) {
    kit::CFileHandle file(CreateFileW(out, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    char line[160];
    const int len = _snprintf(line, sizeof(line) - 1, "%s %u %u %08x", note,
                              static_cast<unsigned>(record.version),
                              static_cast<unsigned>(record.processId),
                              static_cast<unsigned>(record.exceptionCode));
    DWORD written = 0;
    WriteFile(file.Get(), line, static_cast<DWORD>(len), &written, nullptr);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const wchar_t* line = GetCommandLineW();
  if (const wchar_t* name = wcsstr(line, kCrashMemoryArgument))
    return Probe(name + wcslen(kCrashMemoryArgument));
  return argc > 1 ? Crash(argv[1]) : 2;
}
