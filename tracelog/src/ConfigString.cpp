/*
 * Turns a device's configuration text into a key/value map in one pass and reads typed values out
 * of it. Parse walks the characters through three states (between pairs, in a key, in a value) and
 * stores a pair when its value ends. The map holds plain text; a number or flag is interpreted
 * only when a reader asks for it.
 */
#include "ConfigString.h"

#include <stdlib.h>
#include <wchar.h>

namespace {

bool IsQuote(wchar_t c) { return c == L'"' || c == L'`' || c == L'\'' || c == L'|' || c == L'/'; }

}  // namespace

CConfigMap CConfigMap::Parse(const wchar_t* text) {
  CConfigMap map;
  if (!text) return map;
  enum { kBetween, kKey, kValue } state = kBetween;
  std::wstring key, value;
  wchar_t quote = 0;
  bool valueStarted = false;  // an unquoted value ended by the end of the string needs a character
  for (const wchar_t* p = text; *p; ++p) {
    wchar_t c = *p;
    switch (state) {
      case kBetween:
        if (c == L' ' || c == L'\t') break;
        key.assign(1, c);
        state = kKey;
        break;
      case kKey:
        // Blanks do not end a key, only the colon does: "a b:1" yields the key "a b".
        if (c != L':') {
          key += c;
          break;
        }
        quote = 0;
        // The opening quote is skipped here, and only the same character closes the value, so
        // "path:|C:\a b|" keeps its blank.
        if (IsQuote(p[1])) quote = *++p;
        value.clear();
        valueStarted = quote != 0;
        state = kValue;
        break;
      case kValue:
        if (quote ? c == quote : (c == L' ' || c == L'\t')) {
          // A repeated key overwrites the earlier value.
          map.m_values[key] = value;
          key.clear();
          value.clear();
          state = kBetween;
        } else {
          value += c;
          valueStarted = true;
        }
        break;
    }
  }
  // At the end only an unquoted value that has begun is complete.
  if (state == kValue && quote == 0 && valueStarted) map.m_values[key] = value;
  return map;
}

bool CConfigMap::GetString(const wchar_t* key, std::wstring& out) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return false;
  out = it->second;
  return true;
}

bool CConfigMap::GetUnsigned(const wchar_t* key, ULONG& out) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return false;
  out = ConfigToUnsigned(it->second);
  return true;
}

bool CConfigMap::GetBool(const wchar_t* key, bool& out) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return false;
  out = ConfigToBool(it->second);
  return true;
}

// "-1" becomes 4294967295; text without leading digits becomes 0.
ULONG ConfigToUnsigned(const std::wstring& value) { return (ULONG)_wtoi(value.c_str()); }

bool ConfigToBool(const std::wstring& value) {
  if (_wcsicmp(value.c_str(), L"true") == 0) return true;
  if (_wcsicmp(value.c_str(), L"false") == 0) return false;
  return ConfigToUnsigned(value) != 0;
}
