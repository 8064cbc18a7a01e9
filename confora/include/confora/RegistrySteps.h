// The registry work of one run, step by step. A step that fails does not stop the following
// ones; it is counted, so that the run ends with a non-zero exit code instead of success.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace confora {

class RegistrySteps {
 public:
  // A text value (REG_SZ). withTerminator: the stored size counts the terminating zero;
  // otherwise only the text's characters are stored.
  void SetText(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& text,
               bool withTerminator = true);
  // A value with its type and bytes as read elsewhere.
  void SetRaw(HKEY root, const std::wstring& key, const wchar_t* name, DWORD type,
              const std::vector<BYTE>& data);
  // Deleting what is not there is no failure.
  void DeleteValue(HKEY root, const std::wstring& key, const wchar_t* name);
  void DeleteTree(HKEY root, const std::wstring& key);
  // Creates the key (and its parents) without writing a value.
  void CreateKey(HKEY root, const std::wstring& key);

  int Failures() const { return m_failures; }
  // Counts a failure of a step that is not a registry call (a copy, a launch).
  void Fail() { ++m_failures; }

 private:
  void Check(LONG result, bool missingIsFine, const wchar_t* what, const std::wstring& key);
  int m_failures = 0;
};

// A value as text: REG_SZ or REG_EXPAND_SZ of any length; empty when absent or another type.
std::wstring ReadText(HKEY root, const std::wstring& key, const wchar_t* name);
// A value's type and bytes; false when it is absent.
bool ReadRaw(HKEY root, const std::wstring& key, const wchar_t* name, DWORD* type,
             std::vector<BYTE>* data);
bool KeyExists(HKEY root, const std::wstring& key);

}  // namespace confora
