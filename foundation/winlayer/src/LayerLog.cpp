#include "winlayer/LayerLog.h"

#include <cstdarg>
#include <cstdio>
#include <exception>

namespace wl {
namespace {

void DebuggerSink(const wchar_t* line) { ::OutputDebugStringW(line); }

LayerLogSink volatile g_sink = &DebuggerSink;

}  // namespace

void SetLayerLogSink(LayerLogSink sink) { g_sink = sink ? sink : &DebuggerSink; }

void LayerLog(const wchar_t* format, ...) {
  wchar_t line[1024];
  va_list args;
  va_start(args, format);
  int n = _vsnwprintf(line, 1022, format, args);
  va_end(args);
  if (n < 0 || n > 1022) n = 1022;  // cut long lines; this is only a diagnostic
  line[n] = L'\n';
  line[n + 1] = 0;
  g_sink(line);
}

void ReportCaughtException(const wchar_t* where) noexcept {
  // Logging must never be the reason an exception escapes.
  kit::GuardedRun([&] {
    std::exception_ptr current = std::current_exception();
    if (!current) {
      LayerLog(L"winlayer: exception contained in %s", where);
      return;
    }
    // Rethrown only to tell its kind.
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      LayerLog(L"winlayer: exception contained in %s: %hs", where, e.what());
    } catch (...) {
      LayerLog(L"winlayer: exception contained in %s", where);
    }
  });
}

}  // namespace wl
