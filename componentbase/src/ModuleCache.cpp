/*
 * Reads and writes the ini sections that remember a module's stamp and classes. Reading goes from
 * ReadSectionLines, which splits the raw section, to ReadCachedClasses, which turns the object
 * lines into records. Writing collects lines in a ModuleCacheSection, stamp first and then
 * classes, and stores them with one Write call. Both directions must agree on the field order: id,
 * name, category, version.
 */
#include "ModuleCache.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

namespace {

std::wstring TrimBlanks(const std::wstring& s) {
  size_t b = s.find_first_not_of(L" \t");
  if (b == std::wstring::npos) return std::wstring();
  size_t e = s.find_last_not_of(L" \t");
  return s.substr(b, e - b + 1);
}

unsigned long long ReadU64(const wchar_t* section, const wchar_t* key, const wchar_t* ini) {
  wchar_t buf[261] = {};
  GetPrivateProfileStringW(section, key, L"", buf, 260, ini);
  return _wcstoui64(buf, nullptr, 10);
}

// A whole token of decimal digits.
bool ParseClassId(const std::wstring& token, unsigned* id) {
  // The largest 32-bit number, 4294967295, has ten digits, so longer tokens are refused before
  // conversion. Leading zeros are accepted: 007 gives 7.
  if (token.empty() || token.size() > 10) return false;
  for (wchar_t c : token) {
    if (c < L'0' || c > L'9') return false;
  }
  unsigned long long v = _wcstoui64(token.c_str(), nullptr, 10);
  if (v == 0 || v > 0xFFFFFFFFull) return false;
  *id = static_cast<unsigned>(v);
  return true;
}

std::wstring FormatU64(const wchar_t* key, unsigned long long v) {
  wchar_t buf[64];
  _snwprintf(buf, 63, L"%s=%I64u", key, v);
  // _snwprintf writes no terminator when the text fills its limit.
  buf[63] = 0;
  return buf;
}

}  // namespace

ModuleCacheStamp ReadModuleCacheStamp(const wchar_t* modulePath, const wchar_t* cacheIni) {
  return {ReadU64(modulePath, L"Size", cacheIni), ReadU64(modulePath, L"Time", cacheIni)};
}

std::vector<std::wstring> ReadSectionLines(const wchar_t* section, const wchar_t* ini,
                                           size_t maxChars) {
  std::vector<std::wstring> lines;
  // The two extra zeros lie beyond the size told to the API, so wcslen below meets a terminator
  // inside the buffer.
  std::wstring buf(maxChars + 2, L'\0');
  DWORD n = GetPrivateProfileSectionW(section, &buf[0], static_cast<DWORD>(maxChars), ini);
  const wchar_t* p = buf.c_str();
  const wchar_t* end = p + n;
  // The API returns lines that each end in a null, with an empty line closing the list.
  while (p < end && *p) {
    size_t len = wcslen(p);
    lines.emplace_back(p, len);
    p += len + 1;
  }
  return lines;
}

std::vector<CachedClass> ReadCachedClasses(const wchar_t* modulePath, const wchar_t* cacheIni) {
  std::vector<CachedClass> classes;
  for (const std::wstring& line : ReadSectionLines(modulePath, cacheIni, 10240)) {
    size_t eq = line.find(L'=');
    if (eq == std::wstring::npos) continue;
    if (_wcsicmp(TrimBlanks(line.substr(0, eq)).c_str(), L"object") != 0) continue;
    std::vector<std::wstring> tokens;
    std::wstring value = line.substr(eq + 1);
    size_t pos = 0;
    while (tokens.size() < 4 && pos < value.size()) {
      size_t b = value.find_first_not_of(L' ', pos);
      if (b == std::wstring::npos) break;
      size_t e = value.find(L' ', b);
      if (e == std::wstring::npos) e = value.size();
      tokens.push_back(TrimBlanks(value.substr(b, e - b)));
      pos = e;
    }
    // Missing fields become empty tokens, which read as 0: "object=77 Short" gives class 77 with
    // category 0 and version 0.
    tokens.resize(4);
    CachedClass c;
    // A first token that is not a class number registers nothing.
    if (!ParseClassId(tokens[0], &c.classId)) continue;
    c.name = tokens[1];
    c.category = static_cast<unsigned>(wcstoul(tokens[2].c_str(), nullptr, 10));
    c.version = static_cast<unsigned>(wcstoul(tokens[3].c_str(), nullptr, 10));
    classes.push_back(c);
  }
  return classes;
}

ModuleCacheSection::ModuleCacheSection(unsigned long long size, unsigned long long time) {
  m_lines.push_back(FormatU64(L"Size", size));
  m_lines.push_back(FormatU64(L"Time", time));
}

void ModuleCacheSection::AddClass(unsigned classId, const std::wstring& name, unsigned category,
                                  unsigned version) {
  wchar_t buf[1200];
  _snwprintf(buf, 1199, L"object=%u %s %u %u", classId, name.c_str(), category, version);
  buf[1199] = 0;
  m_lines.push_back(buf);
}

bool ModuleCacheSection::Write(const wchar_t* modulePath, const wchar_t* cacheIni) const {
  std::wstring text;
  for (const std::wstring& line : m_lines) {
    text += line;
    text.push_back(L'\0');
  }
  // The section API expects a second null after the last line, as in Size=1, null, Time=2, null,
  // null. The call replaces the whole section, so lines of an earlier stamp do not survive.
  text.push_back(L'\0');
  return WritePrivateProfileSectionW(modulePath, text.c_str(), cacheIni) != FALSE;
}
