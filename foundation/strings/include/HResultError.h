#pragma once

#include <windows.h>

// The exception that carries an HRESULT out of the string classes and the value objects.
// Thrown by value and caught by const reference. The class is deliberately plain (no virtual
// functions, no template) so that every module built against this header agrees on its layout
// and its type identity, and an exception thrown in one DLL is caught by type in another.
class CHResultError
{
public:
    explicit CHResultError(HRESULT hr) noexcept : m_hr(hr) {}

    HRESULT Error() const noexcept { return m_hr; }

    HRESULT m_hr;
};

// Throws CHResultError(hr).
[[noreturn]] void ThrowHResult(HRESULT hr);
