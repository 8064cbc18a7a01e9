// Building blocks of the device tests: devices made directly, entries written to them, and the
// expected texts of the file device's lines.
#pragma once

#include <string>
#include <vector>

#include "DeviceBase.h"
#include "TrakTestSupport.h"
#include "winlayer/ComRef.h"

namespace trak_test {

wl::CComRef<ILogOutputDevice> MakeDevice(LONG type);
HRESULT Configure(ILogOutputDevice* d, const std::wstring& config);
HRESULT Open(ILogOutputDevice* d, const std::wstring& config = L"");
HRESULT Write(ILogOutputDevice* d, ULONGLONG seq, ULONGLONG time, ULONG msec, ULONG tid,
              LogClass cls, const wchar_t* tag, const wchar_t* text);
std::wstring QueryPath(ILogOutputDevice* d);

// The file device's prefix of a line.
std::wstring Prefix(ULONGLONG time, ULONG msec, LogClass cls, ULONG tid, const std::wstring& tag,
                    size_t tagWidth = 16);

// The plain file of lines: byte order mark, then each line's text and CR LF.
std::vector<unsigned char> PlainFile(const std::vector<std::wstring>& lines);

// The chunks of a scrambled file, unscrambled with the key; false when the bytes do not end at
// a chunk boundary.
bool ReadChunks(const std::vector<unsigned char>& file, const char key[8],
                std::vector<std::vector<unsigned char>>& chunks);

}  // namespace trak_test
