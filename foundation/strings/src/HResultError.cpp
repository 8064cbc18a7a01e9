/*
 * Throws the given HRESULT wrapped in a CHResultError, whatever its value.
 */
#include "HResultError.h"

void ThrowHResult(HRESULT hr)
{
    throw CHResultError(hr);
}
