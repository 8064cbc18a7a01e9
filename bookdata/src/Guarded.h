// No C++ exception leaves an interface operation of the module: an exception (out of memory,
// a value object's HRESULT exception, an XML parse error) becomes the failure answer.
#pragma once

template <class R, class F>
inline R Guarded(R failure, F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}
