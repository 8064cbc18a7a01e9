// Shared pieces of Confora's tests: the registry roots redirected to keys of the test's own,
// a settings manager with a table of values, and reading back what a run wrote.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "ZQConfMgr.h"
#include "ZVObject.h"

// HKCR, HKLM and HKCU redirected to fresh keys under HKCU for the test's life, then removed.
class RedirectedRegistry {
 public:
  RedirectedRegistry();
  ~RedirectedRegistry();
  RedirectedRegistry(const RedirectedRegistry&) = delete;
  RedirectedRegistry& operator=(const RedirectedRegistry&) = delete;

 private:
  std::wstring m_base;
  HKEY m_keys[3] = {};
};

// Settings by (group, index); a pair without an entry answers FALSE, as a setting without a row
// does in the data library.
class TableSettings : public IZQConfMgr {
 public:
  std::map<DWORD, int> values;

  BOOL GetInt(WORD group, WORD index, int* out) override;
  BOOL GetString(WORD, WORD, IZVString*) override { return FALSE; }
  BOOL SetInt(WORD, WORD, int) override { return FALSE; }
  BOOL SetString(WORD, WORD, IZVString*) override { return FALSE; }
  BOOL GetDefaultString(WORD, WORD, IZVString*) override { return FALSE; }
  BOOL GetDefaultInt(WORD, WORD, int*) override { return FALSE; }
  BOOL AddListener(HWND) override { return FALSE; }
  BOOL RemoveListener(HWND) override { return FALSE; }
  unsigned GetID() override { return 1025; }
  LONG AddRef() override { return 2; }
  LONG Release() override { return 1; }
  HRESULT QueryInterface(unsigned, void**) override { return E_NOINTERFACE; }
};

// A text value under a (redirected) root; "<absent>" when there is none.
std::wstring Value(HKEY root, const std::wstring& key, const wchar_t* name = nullptr);
void Put(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& text);
bool HasKey(HKEY root, const std::wstring& key);
