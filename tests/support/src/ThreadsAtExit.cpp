#include "zvtests/ThreadsAtExit.h"

#include <tlhelp32.h>

#include <atomic>
#include <cstdio>

#include "kit/Handles.h"

namespace {

// Threads between their start (the loader's thread attach, before their entry point runs) and
// their end (the thread detach). The main thread is not among them.
std::atomic<int> g_running{0};

void NTAPI OnThreadEvent(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_THREAD_ATTACH) ++g_running;
  if (reason == DLL_THREAD_DETACH) --g_running;
}

int ThreadsListed() {
  kit::CFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (!snapshot) return -1;
  const DWORD self = GetCurrentProcessId();
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  int count = 0;
  for (BOOL more = Thread32First(snapshot.Get(), &entry); more;
       more = Thread32Next(snapshot.Get(), &entry)) {
    if (entry.th32OwnerProcessID == self) ++count;
  }
  return count;
}

// Waits at the program's end, after main has returned and before the process ends its threads.
struct SettleAtExit {
  ~SettleAtExit() {
    if (!zvtests::WaitForThreadsToSettle(10000))
      std::fprintf(stderr, "test program: %d threads still starting or ending at its end\n",
                   zvtests::ThreadsNotSettled());
  }
} g_settleAtExit;

}  // namespace

// The loader calls the program's TLS callbacks in every thread it starts or ends.
extern "C" __attribute__((section(".CRT$XLF"), used))
const PIMAGE_TLS_CALLBACK zvtestsThreadEvents = OnThreadEvent;

namespace zvtests {

int ThreadsNotSettled() {
  const int listed = ThreadsListed();
  if (listed < 0) return 0;
  const int settled = 1 + g_running.load();
  return listed > settled ? listed - settled : 0;
}

bool WaitForThreadsToSettle(DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  while (ThreadsNotSettled() > 0) {
    if (GetTickCount64() >= end) return false;
    Sleep(1);
  }
  return true;
}

}  // namespace zvtests
