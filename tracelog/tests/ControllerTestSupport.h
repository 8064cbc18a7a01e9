// The controller of the library as the modules see it, for the tests that go through the
// exports, and the plug-in fixture.
#pragma once

#include <string>

#include "TrakTestSupport.h"
#include "ZvTrakLog.h"
#include "winlayer/ComRef.h"

namespace trak_test {

ILogController* Controller();
HRESULT InitIn(const std::wstring& folder, ULONG memBufSize = 100, BOOL monitor = FALSE);
HRESULT AddDevice(const wchar_t* name, LONG type, const std::wstring& config);
HRESULT SetConfig(const wchar_t* name, const std::wstring& config);
// A device's answer to QueryInfo(key) through the controller ("" when it fails).
std::wstring Info(const wchar_t* device, const wchar_t* key);
bool HasDevice(const std::wstring& nameOrPath);
HRESULT LogEntry(LogClass cls, const wchar_t* tag, const wchar_t* text);
// The texts of the "memory" device, oldest first.
std::vector<std::wstring> MemoryTexts();
std::vector<ULONGLONG> MemorySeqs();

// The plug-in fixture beside the test program, and a copy of it under another name.
std::wstring FixturePath();
std::wstring NoDeviceFixturePath();
bool CopyFixture(const std::wstring& from, const std::wstring& to);
// A device object of the plug-in fixture, loaded outside the controller.
wl::CComRef<ILogOutputDevice> FixtureDevice();

}  // namespace trak_test
