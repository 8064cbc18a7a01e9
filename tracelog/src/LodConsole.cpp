#include "LodConsole.h"

#include <wchar.h>

#include "ConfigString.h"
#include "SelfLog.h"
#include "TimeText.h"

namespace {

// Reads a decimal number the way "%d" does (leading blanks, sign, digits).
bool ReadNumber(const wchar_t*& p, long long& out) {
  const wchar_t* q = p;
  while (iswspace(*q)) ++q;
  bool negative = false;
  if (*q == L'+' || *q == L'-') negative = *q++ == L'-';
  if (!iswdigit(*q)) return false;
  long long v = 0;
  while (iswdigit(*q)) {
    if (v < 0x7FFFFFFFFLL) v = v * 10 + (*q - L'0');
    ++q;
  }
  out = negative ? -v : v;
  p = q;
  return true;
}

}  // namespace

CLODConsole::CLODConsole() {
  classColours_ = {{16, 8}, {48, 11}, {64, 12}, {80, 14}};
  SelfLog(L"CLODConsole::CLODConsole");
}

CLODConsole::~CLODConsole() {
  SelfLog(L"CLODConsole::~CLODConsole");
  Close();
}

HRESULT CLODConsole::GetName(BSTR* name) {
  if (!name) return E_POINTER;
  *name = SysAllocString(L"console");
  return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT CLODConsole::Open(BSTR config) {
  return DeviceGuard([&]() -> HRESULT {
    if (config) Configure(config);
    Close();
    // Fails when the process already has a console; the device then does not own it.
    allocated_ = AllocConsole() != FALSE;
    HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!h || h == INVALID_HANDLE_VALUE) {
      HRESULT hr = HRESULT_FROM_WIN32(GetLastError());
      if (allocated_) FreeConsole();
      allocated_ = false;
      return FAILED(hr) ? hr : E_HANDLE;
    }
    out_ = h;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(out_, &info)) initialAttr_ = info.wAttributes;
    lastAttr_ = initialAttr_;
    return S_OK;
  });
}

HRESULT CLODConsole::Close() {
  // The standard handle belongs to the console; a closed device keeps none.
  if (allocated_) FreeConsole();
  allocated_ = false;
  out_ = nullptr;
  return S_OK;
}

void CLODConsole::ApplyAttr(const std::wstring& value) {
  const wchar_t* p = value.c_str();
  for (int i = 0; i < kParts; ++i) {
    long long v;
    if (!ReadNumber(p, v)) break;
    partColours_[i] = (int)v;
    if (i + 1 < kParts) {
      if (*p != L'/') break;
      ++p;
    }
  }
  for (size_t blank = value.find(L' '); blank != std::wstring::npos;
       blank = value.find(L' ', blank + 1)) {
    const wchar_t* q = value.c_str() + blank + 1;
    long long cls, colour;
    if (!ReadNumber(q, cls) || *q != L':') continue;
    ++q;
    if (!ReadNumber(q, colour)) continue;
    classColours_[(ULONG)cls] = (int)colour;
  }
}

HRESULT CLODConsole::Configure(BSTR config) {
  return DeviceGuard([&]() -> HRESULT {
    if (!config) return E_INVALIDARG;
    CConfigMap map = CConfigMap::Parse(config);
    map.GetString(L"time_fmt", timeFormat_);
    map.GetBool(L"show_msec", showMsec_);
    map.GetBool(L"show_thread", showThread_);
    map.GetBool(L"show_class", showClass_);
    map.GetBool(L"show_tag", showTag_);
    std::wstring attr;
    if (map.GetString(L"attr", attr) && !attr.empty()) ApplyAttr(attr);
    return S_OK;
  });
}

void CLODConsole::Put(int colour, const std::wstring& text) {
  WORD attr = colour == -1 ? initialAttr_ : (WORD)colour;
  if (attr != lastAttr_ && SetConsoleTextAttribute(out_, attr)) lastAttr_ = attr;
  DWORD written = 0;
  WriteConsoleW(out_, text.data(), (DWORD)text.size(), &written, nullptr);
}

HRESULT CLODConsole::Write(ULONGLONG, ULONGLONG time, ULONG msec, ULONG tid, LogClass cls,
                           BSTR tag, BSTR text) {
  return DeviceGuard([&]() -> HRESULT {
    if (!tag || !text) return E_INVALIDARG;
    if (!out_) return ZVTRAK_E_NOT_OPEN;
    std::wstring stamp = FormatTime(timeFormat_.c_str(), LocalTimeOf(time), 1023);
    if (showMsec_) stamp += Format(L".%03d", (int)msec);
    Put(partColours_[kTime], stamp);
    if (showThread_) Put(partColours_[kThread], Format(L" [%u]", tid));
    if (showClass_) Put(partColours_[kClass], Format(L" %u", cls));
    if (showTag_) Put(partColours_[kTag], std::wstring(L" ") + tag);
    auto it = classColours_.find(cls);
    Put(it == classColours_.end() ? -1 : it->second, std::wstring(L" ") + text + L"\n");
    return S_OK;
  });
}
