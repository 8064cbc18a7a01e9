// Device configuration strings: "key:value" pairs separated by blanks, values optionally quoted.
#pragma once

#include <windows.h>

#include <map>
#include <string>

class CConfigMap {
 public:
  // Never fails: what does not fit the grammar is dropped.
  static CConfigMap Parse(const wchar_t* text);

  bool Has(const wchar_t* key) const { return m_values.count(key) != 0; }
  size_t Size() const { return m_values.size(); }

  // Each reader changes `out` only when the key is present and returns whether it was.
  bool GetString(const wchar_t* key, std::wstring& out) const;
  bool GetUnsigned(const wchar_t* key, ULONG& out) const;
  bool GetBool(const wchar_t* key, bool& out) const;

 private:
  std::map<std::wstring, std::wstring> m_values;
};

// The reading of a number value: as _wtoi does, stored as unsigned 32-bit.
ULONG ConfigToUnsigned(const std::wstring& value);
// "true"/"false" in any case, else a number that is true when nonzero.
bool ConfigToBool(const std::wstring& value);
