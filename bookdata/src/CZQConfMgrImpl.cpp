#include "CZQConfMgrImpl.h"

#include <wctype.h>

#include <string>

#include "DataPaths.h"
#include "ZQTextUtil.h"
#include "kit/Guard.h"

namespace {

const DWORD kValueChars = 260;

// The row's value from the file, or its default when the file, section or key is missing.
void ReadRow(const SettingRow& row, wchar_t (&value)[kValueChars]) {
  value[0] = 0;
  GetPrivateProfileStringW(row.section, row.key, row.defaultValue, value, kValueChars,
                           GetConfIniPath());
}

// An ini value ends at the line's end: a CR or LF in it would start lines of its own (other
// keys, other sections), and a U+0000 would cut it short.
bool IniCanCarry(IZVString* value) {
  const wchar_t* text = value->GetString();
  const int length = value->GetLength();
  for (int i = 0; i < length; ++i) {
    if (!text || text[i] == 0 || text[i] == L'\r' || text[i] == L'\n') return false;
  }
  return true;
}

// The value as a read gives it back from a sound file: the platform's reader trims blanks at
// both ends and drops one pair of enclosing quotes; a read holds at most 259 characters.
std::wstring AsReadBack(std::wstring text, bool asStored) {
  if (!asStored) {
    auto blank = [](wchar_t c) { return iswspace(c) || c == 0x1A; };
    size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    text = text.substr(begin, end - begin);
    if (text.size() >= 2 && (text[0] == L'"' || text[0] == L'\'') && text.back() == text[0])
      text = text.substr(1, text.size() - 2);
  }
  if (text.size() > kValueChars - 1) text.resize(kValueChars - 1);
  return text;
}

// The platform may answer a write as done while the file kept nothing of it (a file that takes
// no bytes, a full disk) or kept it elsewhere (a damaged file), and its cache still answers what
// was asked: the value is read back from the file itself.
bool ValueLanded(const SettingRow& row, const wchar_t* text) {
  const wchar_t* path = GetConfIniPath();
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, path);  // drops the platform's cache
  const wchar_t* const kAbsent[] = {L"\x01\x02", L"\x02\x01"};
  wchar_t value[kValueChars];
  for (const wchar_t* absent : kAbsent) {
    value[0] = 0;
    GetPrivateProfileStringW(row.section, row.key, absent, value, kValueChars, path);
    if (wcscmp(value, absent) != 0) break;
    if (absent == kAbsent[1]) return false;  // no such key in the file
  }
  return AsReadBack(text, true) == value || AsReadBack(text, false) == value;
}

}  // namespace

CZQConfMgrImpl::CZQConfMgrImpl() {
  InterlockedIncrement(&s_liveInstances);
  m_observer.CreateInstance(1064);
}

CZQConfMgrImpl::~CZQConfMgrImpl() {
  InterlockedDecrement(&s_liveInstances);
  m_observer.Release();
}

BOOL CZQConfMgrImpl::GetInt(WORD group, WORD index, int* out) {
  return kit::Guarded<BOOL>(FALSE, [&] {
    const SettingRow* row = FindSettingRow(group, index);
    if (!row || !out) return FALSE;
    wchar_t value[kValueChars];
    ReadRow(*row, value);
    *out = LeadingDecimal(value);
    return TRUE;
  });
}

BOOL CZQConfMgrImpl::GetString(WORD group, WORD index, IZVString* out) {
  return kit::Guarded<BOOL>(FALSE, [&] {
    const SettingRow* row = FindSettingRow(group, index);
    if (!row || !out) return FALSE;
    wchar_t value[kValueChars];
    ReadRow(*row, value);
    out->SetString(value);
    return TRUE;
  });
}

BOOL CZQConfMgrImpl::WriteRow(const SettingRow& row, const wchar_t* text) {
  // A null text would delete the key: here it stands for a refused value, which writes nothing.
  BOOL written = text && WritePrivateProfileStringW(row.section, row.key, text, GetConfIniPath()) &&
                 ValueLanded(row, text);
  if (m_observer)
    m_observer->Broadcast(MessageSettingChanged, kSettingChangedWParam,
                          static_cast<LPARAM>(row.id));
  return written ? TRUE : FALSE;
}

BOOL CZQConfMgrImpl::SetInt(WORD group, WORD index, int value) {
  return kit::Guarded<BOOL>(FALSE, [&] {
    const SettingRow* row = FindSettingRow(group, index);
    if (!row) return FALSE;
    CWString text;
    text.Format(L"%d", value);
    return WriteRow(*row, text);
  });
}

BOOL CZQConfMgrImpl::SetString(WORD group, WORD index, IZVString* value) {
  return kit::Guarded<BOOL>(FALSE, [&] {
    const SettingRow* row = FindSettingRow(group, index);
    if (!row || !value) return FALSE;
    if (!IniCanCarry(value)) return WriteRow(*row, nullptr);
    return WriteRow(*row, value->GetString());
  });
}

BOOL CZQConfMgrImpl::GetDefaultString(WORD group, WORD index, IZVString* out) {
  return kit::Guarded<BOOL>(FALSE, [&] {
    const SettingRow* row = FindSettingRow(group, index);
    if (!row || !out) return FALSE;
    out->SetString(row->defaultValue);
    return TRUE;
  });
}

BOOL CZQConfMgrImpl::GetDefaultInt(WORD group, WORD index, int* out) {
  const SettingRow* row = FindSettingRow(group, index);
  if (!row || !out) return FALSE;
  *out = LeadingDecimal(row->defaultValue);
  return TRUE;
}

BOOL CZQConfMgrImpl::AddListener(HWND window) {
  return m_observer ? m_observer->AddWindow(window) : FALSE;
}

BOOL CZQConfMgrImpl::RemoveListener(HWND window) {
  return m_observer ? m_observer->RemoveWindow(window) : FALSE;
}
