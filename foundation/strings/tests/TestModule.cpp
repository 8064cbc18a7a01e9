// Test module: raises CHResultError inside a DLL and makes strings there.
#include "HResultError.h"
#include "WString.h"

extern "C" __declspec(dllexport) void StringsTestThrow(HRESULT hr)
{
    ThrowHResult(hr);
}

// Raises through a string operation compiled into this module.
extern "C" __declspec(dllexport) void StringsTestBadLength(CWString* text)
{
    text->GetBufferSetLength(-1);
}

extern "C" __declspec(dllexport) void StringsTestMake(CWString* empty, CWString* text)
{
    *empty = CWString();
    *text = L"made in the module";
}
