/*
 * Prints log entries to the process's console, colouring the parts of a line separately. Open
 * obtains the output handle and remembers the attributes found there; Write then builds the time,
 * the optional thread, class and tag, and the text, and sends them one after another through Put.
 * Configure feeds the fields that Write reads, with the "attr" value split up by ApplyAttr.
 */
#include "LodConsole.h"

#include <wchar.h>

#include "ConfigString.h"
#include "SelfLog.h"
#include "TimeText.h"

namespace {

// Reads a decimal number the way "%d" does (leading blanks, sign, digits).
bool ReadNumber(const wchar_t*& p, long long& out) {
  // Works on a copy, so p stays where it was when no number is found.
  const wchar_t* q = p;
  while (iswspace(*q)) ++q;
  bool negative = false;
  if (*q == L'+' || *q == L'-') negative = *q++ == L'-';
  if (!iswdigit(*q)) return false;
  long long v = 0;
  while (iswdigit(*q)) {
    // Once v reaches the cap, further digits are consumed but not added, so the 64-bit value
    // cannot overflow.
    if (v < 0x7FFFFFFFFLL) v = v * 10 + (*q - L'0');
    ++q;
  }
  out = negative ? -v : v;
  p = q;
  return true;
}

}  // namespace

CLODConsole::CLODConsole() {
  // Text colours by entry class; "attr" pairs add to these or replace them one by one.
  m_classColours = {{16, 8}, {48, 11}, {64, 12}, {80, 14}};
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
  return kit::GuardedHr([&]() -> HRESULT {
    if (config) Configure(config);
    // Gives back a console allocated by an earlier Open before asking for a new one.
    Close();
    // Fails when the process already has a console; the device then does not own it.
    m_allocated = AllocConsole() != FALSE;
    HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!h || h == INVALID_HANDLE_VALUE) {
      HRESULT hr = HRESULT_FROM_WIN32(GetLastError());
      if (m_allocated) FreeConsole();
      m_allocated = false;
      return FAILED(hr) ? hr : E_HANDLE;
    }
    m_out = h;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(m_out, &info)) m_initialAttr = info.wAttributes;
    m_lastAttr = m_initialAttr;
    return S_OK;
  });
}

HRESULT CLODConsole::Close() {
  // The standard handle belongs to the console; a closed device keeps none.
  if (m_allocated) FreeConsole();
  m_allocated = false;
  m_out = nullptr;
  return S_OK;
}

// Takes part colours separated by slashes, then class:colour pairs each preceded by a blank.
// "2/-1/8 48:10" sets time to 2, thread to -1 and class to 8, stops at the blank, and then maps
// class 48 to 10. Parts not given keep their colour. The value must be quoted in the configuration
// string, as a blank would end it.
void CLODConsole::ApplyAttr(const std::wstring& value) {
  const wchar_t* p = value.c_str();
  for (int i = 0; i < kParts; ++i) {
    long long v;
    if (!ReadNumber(p, v)) break;
    m_partColours[i] = (int)v;
    if (i + 1 < kParts) {
      if (*p != L'/') break;
      ++p;
    }
  }
  for (size_t blank = value.find(L' '); blank != std::wstring::npos;
       blank = value.find(L' ', blank + 1)) {
    const wchar_t* q = value.c_str() + blank + 1;
    long long cls, colour;
    // A malformed pair is passed over, and the search goes on at the next blank.
    if (!ReadNumber(q, cls) || *q != L':') continue;
    ++q;
    if (!ReadNumber(q, colour)) continue;
    m_classColours[(ULONG)cls] = (int)colour;
  }
}

HRESULT CLODConsole::Configure(BSTR config) {
  return kit::GuardedHr([&]() -> HRESULT {
    if (!config) return E_INVALIDARG;
    CConfigMap map = CConfigMap::Parse(config);
    map.GetString(L"time_fmt", m_timeFormat);
    map.GetBool(L"show_msec", m_showMsec);
    map.GetBool(L"show_thread", m_showThread);
    map.GetBool(L"show_class", m_showClass);
    map.GetBool(L"show_tag", m_showTag);
    std::wstring attr;
    if (map.GetString(L"attr", attr) && !attr.empty()) ApplyAttr(attr);
    return S_OK;
  });
}

void CLODConsole::Put(int colour, const std::wstring& text) {
  // -1 stands for the attributes the console had at Open.
  WORD attr = colour == -1 ? m_initialAttr : (WORD)colour;
  // m_lastAttr follows only a successful change, so a failed one is tried again at the next Put.
  if (attr != m_lastAttr && SetConsoleTextAttribute(m_out, attr)) m_lastAttr = attr;
  DWORD written = 0;
  WriteConsoleW(m_out, text.data(), (DWORD)text.size(), &written, nullptr);
}

HRESULT CLODConsole::Write(ULONGLONG, ULONGLONG time, ULONG msec, ULONG tid, LogClass cls, BSTR tag,
                           BSTR text) {
  return kit::GuardedHr([&]() -> HRESULT {
    if (!tag || !text) return E_INVALIDARG;
    if (!m_out) return ZVTRAK_E_NOT_OPEN;
    std::wstring stamp = FormatTime(m_timeFormat.c_str(), LocalTimeOf(time), 1023);
    // Padded to three digits: 7 ms prints as ".007".
    if (m_showMsec) stamp += Format(L".%03d", (int)msec);
    Put(m_partColours[kTime], stamp);
    if (m_showThread) Put(m_partColours[kThread], Format(L" [%u]", tid));
    if (m_showClass) Put(m_partColours[kClass], Format(L" %u", cls));
    if (m_showTag) Put(m_partColours[kTag], std::wstring(L" ") + tag);
    // The text is coloured by class, the other parts by their position; a class without an entry
    // gets the initial attributes.
    auto it = m_classColours.find(cls);
    Put(it == m_classColours.end() ? -1 : it->second, std::wstring(L" ") + text + L"\n");
    return S_OK;
  });
}
