// The five exported entry points.
#include <windows.h>

#include <stdio.h>

#include <vector>

#include "LogController.h"

namespace {

INIT_ONCE g_once = INIT_ONCE_STATIC_INIT;
ILogController* g_controller = nullptr;

BOOL CALLBACK CreateOnce(PINIT_ONCE, PVOID, PVOID*) {
  g_controller = CreateLogController();
  return TRUE;
}

ILogController* Controller() {
  InitOnceExecuteOnce(&g_once, CreateOnce, nullptr, nullptr);
  return g_controller;
}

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
  ILogController* c = Controller();
  if (out) *out = c;
  return S_OK;
}

void __cdecl TrakV(LogClass cls, const wchar_t* tag, const wchar_t* fmt, va_list args) {
  if (!fmt) return;
  ILogController* c = Controller();
  if (!c) return;
  va_list copy;
  va_copy(copy, args);
  int needed = _vscwprintf(fmt, copy);
  va_end(copy);
  if (needed < 0) return;
  std::vector<wchar_t> buf(needed + 1);
  va_copy(copy, args);
  _vsnwprintf(buf.data(), buf.size(), fmt, copy);
  va_end(copy);
  buf[needed] = 0;
  BSTR t = tag ? SysAllocString(tag) : nullptr;
  BSTR x = SysAllocString(buf.data());
  if (x && (t || !tag)) c->Log(cls, t, x);
  SysFreeString(t);
  SysFreeString(x);
}

void __cdecl TrakAddIndent(int delta) {
  if (ILogController* c = Controller()) c->AddIndent(delta);
}

void __cdecl QuitLog() {
  if (ILogController* c = Controller()) c->Uninit();
}

void __cdecl ZvDebugReport(const wchar_t* file, int line, const wchar_t* expr) {
  wchar_t text[1024];
  FormatInto(text, 1024, L"源文件：%s\n行　号：%d\n表达式：%s\n\n\n是否调试？", file, line, expr);
  if (MessageBoxW(nullptr, text, L"出错啦", MB_YESNO | MB_ICONWARNING | MB_TASKMODAL) == IDYES)
    DebugBreak();
}

}  // extern "C"
