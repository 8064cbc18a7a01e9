/*
 * Gives the tests scratch folders, byte-level file access, captured debug output, message pumping
 * and expected-text formatting. Debug output is caught by a vectored exception handler, which
 * copies the strings into one process-wide list that DebugCapture reads and clears under a lock.
 * The list and the handler's handle are globals, so only one DebugCapture should exist at a time.
 */
#include "TrakTestSupport.h"

#include <algorithm>
#include <mutex>

namespace trak_test {

namespace {

std::mutex g_captureLock;
std::vector<std::wstring> g_captured;
PVOID g_handler = nullptr;
// OutputDebugStringW raises a wide exception and, if nobody takes it, a narrow one on the same
// thread. The flag is per thread so that another thread's narrow text is not mistaken for the
// repeat.
thread_local bool t_sawWide = false;

// Runs on the thread that sent the text, and continues the search in every case so that other
// handlers still see the exception.
LONG CALLBACK OnDebugString(EXCEPTION_POINTERS* e) {
  const EXCEPTION_RECORD* r = e->ExceptionRecord;
  if (r->ExceptionCode == 0x4001000A && r->NumberParameters >= 2) {  // wide
    const wchar_t* s = reinterpret_cast<const wchar_t*>(r->ExceptionInformation[1]);
    std::lock_guard<std::mutex> lock(g_captureLock);
    g_captured.emplace_back(s ? s : L"");
    t_sawWide = true;
  } else if (r->ExceptionCode == 0x40010006 && r->NumberParameters >= 2) {  // narrow
    if (t_sawWide) {  // the narrow form of the same text
      t_sawWide = false;
      return EXCEPTION_CONTINUE_SEARCH;
    }
    const char* s = reinterpret_cast<const char*>(r->ExceptionInformation[1]);
    if (!s) return EXCEPTION_CONTINUE_SEARCH;
    int len = (int)strlen(s);
    int n = MultiByteToWideChar(CP_ACP, 0, s, len, nullptr, 0);
    std::wstring w(n, L'\0');
    if (n) MultiByteToWideChar(CP_ACP, 0, s, len, &w[0], n);
    std::lock_guard<std::mutex> lock(g_captureLock);
    g_captured.push_back(w);
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

TempFolder::TempFolder() {
  static LONG counter = 0;
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  m_path = std::wstring(tmp) + L"trak_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
           std::to_wstring(InterlockedIncrement(&counter));
  // Process ids are reused, so a folder of this name may be left from an earlier run.
  RemoveTree(m_path);
  CreateDirectoryW(m_path.c_str(), nullptr);
}

TempFolder::~TempFolder() { RemoveTree(m_path); }

void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::wstring n = fd.cFileName;
      if (n == L"." || n == L"..") continue;
      std::wstring full = path + L"\\" + n;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(full);
      else
        DeleteFileW(full.c_str());
    } while (FindNextFileW(h, &fd));
    // An open search would keep the directory from being removed.
    FindClose(h);
  }
  RemoveDirectoryW(path.c_str());
}

std::vector<unsigned char> ReadBytes(const std::wstring& path) {
  std::vector<unsigned char> out;
  // Sharing for writing lets a log be read while a device still has it open. A missing file and an
  // empty one both give an empty vector.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return out;
  LARGE_INTEGER size;
  if (GetFileSizeEx(h, &size) && size.QuadPart > 0) {
    out.resize((size_t)size.QuadPart);
    DWORD read = 0;
    ReadFile(h, out.data(), (DWORD)out.size(), &read, nullptr);
    out.resize(read);
  }
  CloseHandle(h);
  return out;
}

bool WriteBytes(const std::wstring& path, const void* data, size_t size) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(h, data, (DWORD)size, &written, nullptr);
  CloseHandle(h);
  return ok && written == size;
}

std::vector<unsigned char> Utf16(const std::wstring& text) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  return std::vector<unsigned char>(p, p + text.size() * sizeof(wchar_t));
}

bool FileExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void WriteIni(const std::wstring& path, const std::vector<std::wstring>& lines) {
  // The first character is stored as the bytes FF FE, the mark of UTF-16.
  std::wstring text = L"\xFEFF[LOG_CONFIG]\r\n";
  for (const std::wstring& l : lines) text += l + L"\r\n";
  std::vector<unsigned char> bytes = Utf16(text);
  WriteBytes(path, bytes.data(), bytes.size());
}

DebugCapture::DebugCapture() {
  Clear();
  g_handler = AddVectoredExceptionHandler(1, OnDebugString);
}

DebugCapture::~DebugCapture() {
  if (g_handler) RemoveVectoredExceptionHandler(g_handler);
  g_handler = nullptr;
}

std::vector<std::wstring> DebugCapture::Lines() const {
  std::lock_guard<std::mutex> lock(g_captureLock);
  return g_captured;
}

bool DebugCapture::Contains(const std::wstring& part) const { return Count(part) > 0; }

// Counts lines, not occurrences: a line holding the part twice counts once.
size_t DebugCapture::Count(const std::wstring& part) const {
  std::lock_guard<std::mutex> lock(g_captureLock);
  return std::count_if(g_captured.begin(), g_captured.end(),
                       [&](const std::wstring& l) { return l.find(part) != std::wstring::npos; });
}

void DebugCapture::Clear() {
  std::lock_guard<std::mutex> lock(g_captureLock);
  g_captured.clear();
}

// Messages are dispatched before done is asked, so it sees their effects, and it is asked at least
// once even with a timeout of 0. The unsigned tick difference stays right when the counter wraps.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (done()) return true;
    if (GetTickCount() - start >= timeoutMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

void PumpFor(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}

std::wstring Dec(unsigned long v, int width) {
  std::wstring s = std::to_wstring(v);
  return s.size() < (size_t)width ? std::wstring(width - s.size(), L'0') + s : s;
}

// The do loop gives zero its one digit. With v = 0x1f and width 4, f and then 1 are put in front,
// and the padding makes 001f.
std::wstring Hex(unsigned long v, int width) {
  std::wstring s;
  do {
    s.insert(s.begin(), L"0123456789abcdef"[v % 16]);
    v /= 16;
  } while (v);
  return s.size() < (size_t)width ? std::wstring(width - s.size(), L'0') + s : s;
}

// Turns seconds into 100-nanosecond steps and adds the distance from 1601, where FILETIME starts,
// to 1970. The result follows the time zone set on the machine.
std::wstring LocalStamp(ULONGLONG unixSeconds) {
  ULONGLONG ft = unixSeconds * 10000000ULL + 116444736000000000ULL;
  FILETIME utc = {(DWORD)ft, (DWORD)(ft >> 32)};
  SYSTEMTIME su, local;
  FileTimeToSystemTime(&utc, &su);
  SystemTimeToTzSpecificLocalTime(nullptr, &su, &local);
  return Dec(local.wYear, 4) + L"-" + Dec(local.wMonth, 2) + L"-" + Dec(local.wDay, 2) + L" " +
         Dec(local.wHour, 2) + L":" + Dec(local.wMinute, 2) + L":" + Dec(local.wSecond, 2);
}

std::wstring BesideProgram(const std::wstring& name) {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path, n);
  return p.substr(0, p.find_last_of(L'\\') + 1) + name;
}

}  // namespace trak_test
