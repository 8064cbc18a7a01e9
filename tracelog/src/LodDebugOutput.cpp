/*
 * Formats an entry as a single line with local time, class, thread id in hex, tag and text, and
 * passes it to OutputDebugString.
 */
#include "LodDebugOutput.h"

#include "SelfLog.h"
#include "TimeText.h"

CLODDebugOutput::CLODDebugOutput() { SelfLog(L"CLODDebugOutput::CLODDebugOutput"); }

CLODDebugOutput::~CLODDebugOutput() { SelfLog(L"CLODDebugOutput::~CLODDebugOutput"); }

HRESULT CLODDebugOutput::GetName(BSTR* name) {
  if (!name) return E_POINTER;
  *name = SysAllocString(L"debugoutput");
  return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT CLODDebugOutput::Write(ULONGLONG, ULONGLONG time, ULONG msec, ULONG tid, LogClass cls,
                               BSTR tag, BSTR text) {
  return kit::GuardedHr([&]() -> HRESULT {
    if (!tag || !text) return E_INVALIDARG;
    SYSTEMTIME t = LocalTimeOf(time);
    std::wstring stamp = Format(L"%02u:%02u:%02u.%03d", t.wHour, t.wMinute, t.wSecond, (int)msec);
    const bool tagged = *tag != 0;
    // An empty tag loses its braces too: "12:00:01.005 32 [1a2c] {net} hi" becomes "12:00:01.005
    // 32 [1a2c] hi".
    std::wstring line = Format(L"%s %d [%04x]%s%s%s %s\n", stamp.c_str(), (int)cls, tid,
                               tagged ? L" {" : L"", tag, tagged ? L"}" : L"", text);
    OutputDebugStringW(line.c_str());
    return S_OK;
  });
}
