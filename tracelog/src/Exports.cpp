// The five exported entry points and the library's lifetime.
#include <windows.h>

#include <stdio.h>

#include <memory>

#include "LogController.h"
#include "SelfLog.h"
#include "kit/Guard.h"
#include "winlayer/Bstr.h"
#include "winlayer/ComRef.h"

namespace {

INIT_ONCE g_once = INIT_ONCE_STATIC_INIT;
typedef wl::CComInstance<CLogController> CControllerObject;
wl::CComRef<CControllerObject> g_controller;  // the library's one reference

BOOL CALLBACK CreateOnce(PINIT_ONCE, PVOID, PVOID*) {
  CControllerObject::CreateInstance(g_controller.Receive());
  return TRUE;
}

CLogController* Controller() {
  InitOnceExecuteOnce(&g_once, CreateOnce, nullptr, nullptr);
  return g_controller.Get();
}

const int kStackChars = 1024;

// msvcrt's formatter: "%s" is wide in a wide format. Always terminated, cut to size - 1.
void FormatInto(wchar_t* out, size_t size, const wchar_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  int n = _vsnwprintf(out, size - 1, fmt, args);
  va_end(args);
  out[(n < 0 || (size_t)n >= size - 1) ? size - 1 : n] = 0;
}

}  // namespace

extern "C" {

HRESULT __cdecl GetLogController(ILogController** out) {
  CLogController* c = Controller();
  if (out) *out = c;
  return S_OK;
}

void __cdecl TrakV(LogClass cls, const wchar_t* tag, const wchar_t* fmt, va_list args) {
  if (!fmt) return;
  CLogController* c = Controller();
  if (!c) return;
  // An entry that cannot be built is dropped.
  kit::GuardedRun([&] {
    // The argument list is read twice (measure, then format), each time from a copy.
    va_list copy;
    va_copy(copy, args);
    const int needed = _vscwprintf(fmt, copy);
    va_end(copy);
    if (needed < 0) return;
    wchar_t stackBuf[kStackChars];
    std::unique_ptr<wchar_t[]> heapBuf;
    wchar_t* buf = stackBuf;
    if (needed + 1 > kStackChars) {
      SelfLog(L"所需日志缓冲区[%d]超过预设大小[%d]，从堆上分配", needed + 1, kStackChars);
      heapBuf.reset(new (std::nothrow) wchar_t[needed + 1]);
      if (!heapBuf) return;
      buf = heapBuf.get();
    }
    va_copy(copy, args);
    int n = _vsnwprintf(buf, needed + 1, fmt, copy);
    va_end(copy);
    if (n < 0) return;
    buf[n < needed ? n : needed] = 0;
    wl::CBstr t, x;
    if (tag && FAILED(t.Assign(tag, (UINT)wcslen(tag)))) return;
    if (FAILED(x.Assign(buf, (UINT)(n < needed ? n : needed)))) return;
    c->Log(cls, t, x);
  });
}

void __cdecl TrakAddIndent(int delta) {
  if (CLogController* c = Controller()) c->AddIndent(delta);
}

void __cdecl QuitLog() {
  if (CLogController* c = Controller()) c->Uninit();
}

void __cdecl ZvDebugReport(const wchar_t* file, int line, const wchar_t* expr) {
  wchar_t text[1024];
  FormatInto(text, 1024, L"源文件：%s\n行　号：%d\n表达式：%s\n\n\n是否调试？", file, line, expr);
  if (MessageBoxW(nullptr, text, L"出错啦", MB_YESNO | MB_ICONWARNING | MB_TASKMODAL) == IDYES)
    DebugBreak();
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_DETACH && g_controller) {
    // The loader lock is held: the controller frees no library and waits for no thread.
    const bool processEnding = reserved != nullptr;
    g_controller->ProcessDetach(processEnding);
    // At process end the controller is left to the process, as its devices are.
    if (processEnding)
      g_controller.Detach();
    else
      g_controller.Release();
  }
  return TRUE;
}
