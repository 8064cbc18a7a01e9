// Helpers of the logging library's tests: temporary folders, file bytes, captured debugger
// output, message pumping and BSTR arguments.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ZvTrak.h"
#include "winlayer/Bstr.h"

namespace trak_test {

// A folder of its own under the temporary folder (process id and a counter), removed with
// everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::wstring& Path() const { return m_path; }
  std::wstring File(const std::wstring& name) const { return m_path + L"\\" + name; }

 private:
  std::wstring m_path;
};

void RemoveTree(const std::wstring& path);
std::vector<unsigned char> ReadBytes(const std::wstring& path);
bool WriteBytes(const std::wstring& path, const void* data, size_t size);
// UTF-16LE bytes of a text.
std::vector<unsigned char> Utf16(const std::wstring& text);
bool FileExists(const std::wstring& path);
// Writes "[LOG_CONFIG]" with the given lines into an ini file (UTF-16 with BOM, like the
// profile functions read it).
void WriteIni(const std::wstring& path, const std::vector<std::wstring>& lines);

// Texts passed to OutputDebugString by this process while the capture lives.
class DebugCapture {
 public:
  DebugCapture();
  ~DebugCapture();
  std::vector<std::wstring> Lines() const;
  bool Contains(const std::wstring& part) const;
  size_t Count(const std::wstring& part) const;
  void Clear();
};

// Dispatches this thread's messages until done() or the time-out (false then).
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);
void PumpFor(DWORD ms);

inline wl::CBstr B(const wchar_t* s) { return wl::CBstr(s); }

// "YYYY-MM-DD HH:MM:SS" of Unix seconds in local time, computed through the file-time route.
std::wstring LocalStamp(ULONGLONG unixSeconds);
// Decimal with leading zeros / lower-case hexadecimal with leading zeros.
std::wstring Dec(unsigned long v, int width);
std::wstring Hex(unsigned long v, int width);

// Full path of a file next to the running test program.
std::wstring BesideProgram(const std::wstring& name);

}  // namespace trak_test
