#include <cstdlib>
#include <exception>

#include "app/CrashReportClient.h"

namespace {

typedef _invalid_parameter_handler(__cdecl* SetHandlerEntry)(_invalid_parameter_handler);

[[noreturn]] void TerminateToCrashFilter() {
  RaiseException(kUncaughtCppExceptionCode, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  std::abort();
}

}  // namespace

void __cdecl InvalidParameterHandler(const wchar_t*, const wchar_t*, const wchar_t*, unsigned,
                                     uintptr_t) {
  RaiseException(kInvalidCrtParameterCode, EXCEPTION_NONCONTINUABLE, 0, nullptr);
}

void InstallInvalidParameterHandler() {
  // The toolchain's _set_invalid_parameter_handler keeps the handler in its own layer; the
  // runtime DLL calls only one registered with its own entry point, where it has one.
  if (HMODULE crt = GetModuleHandleW(L"msvcrt.dll")) {
    if (auto set = reinterpret_cast<SetHandlerEntry>(
            reinterpret_cast<void*>(GetProcAddress(crt, "_set_invalid_parameter_handler"))))
      set(InvalidParameterHandler);
  }
  _set_invalid_parameter_handler(InvalidParameterHandler);
  // A throw that meets a frame without unwind tables (any callback of the runtime or the
  // system) ends in std::terminate: make that a crash report as well, not an abort.
  std::set_terminate(TerminateToCrashFilter);
}
