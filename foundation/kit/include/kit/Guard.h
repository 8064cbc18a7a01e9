#pragma once
// The exception guard of every boundary the system calls through: interface operations of a
// module, window and timer procedures, thread procedures, callbacks. Nothing is thrown past it.
//
//   return kit::Guarded(E_FAIL, [&] { ... return S_OK; });      any exception -> failure
//   return kit::GuardedHr([&] { ... return S_OK; });            HRESULT from the exception
//   kit::GuardedRun([&] { ... }, [] { Report(); });             a handler that sees it
//
// GuardedHr answers E_OUTOFMEMORY for std::bad_alloc, the carried code for a value object's
// CHResultError, and E_FAIL for anything else.
#include <windows.h>

#include <new>

#include "HResultError.h"

namespace kit {

template <class R, class F>
inline R Guarded(R failure, F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

// For bodies without a result: true when the body ran to its end.
template <class F>
inline bool GuardedRun(F&& body) noexcept {
  try {
    body();
    return true;
  } catch (...) {
    return false;
  }
}

// The same, with a handler run inside the catch: it may look at the exception in flight
// (std::current_exception), to report it. The handler itself must not throw.
template <class F, class H>
inline bool GuardedRun(F&& body, H&& onCaught) noexcept {
  try {
    body();
    return true;
  } catch (...) {
    onCaught();
    return false;
  }
}

template <class F>
inline HRESULT GuardedHr(F&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const CHResultError& e) {
    return FAILED(e.Error()) ? e.Error() : E_FAIL;
  } catch (...) {
    return E_FAIL;
  }
}

}  // namespace kit
