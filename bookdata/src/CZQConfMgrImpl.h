// The settings manager over "zvreader.ini" (a singleton of the module).
#pragma once

#include "SettingsTable.h"
#include "ZQConfMgr.h"
#include "ZQEventObserver.h"
#include "ZVPtr.h"

class CZQConfMgrImpl : public CZVObjectRoot<IZQConfMgr, 1025> {
 public:
  CZQConfMgrImpl();
  ~CZQConfMgrImpl() override;

  BOOL GetInt(WORD group, WORD index, int* out) override;
  BOOL GetString(WORD group, WORD index, IZVString* out) override;
  BOOL SetInt(WORD group, WORD index, int value) override;
  BOOL SetString(WORD group, WORD index, IZVString* value) override;
  BOOL GetDefaultString(WORD group, WORD index, IZVString* out) override;
  BOOL GetDefaultInt(WORD group, WORD index, int* out) override;
  BOOL AddListener(HWND window) override;
  BOOL RemoveListener(HWND window) override;

 private:
  // Writes the row's key and broadcasts the change, also when the write failed; FALSE when the
  // file does not give the value back. A null text (a refused value) writes nothing and answers
  // FALSE, and is broadcast all the same.
  BOOL WriteRow(const SettingRow& row, const wchar_t* text);

  CZVPtr<IZQEventObserver> m_observer;  // empty: no broadcasts
};
