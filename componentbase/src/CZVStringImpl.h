// The string value object: one wide string in the project's string class. Its operations
// raise the string class's HRESULT exceptions (bad length, null comparison text, no memory),
// which reach the caller across the interface.
#pragma once

#include "WString.h"
#include "ZVValues.h"

class CZVStringImpl : public CZVObjectRoot<IZVString, 3> {
 public:
  HRESULT SetString(const wchar_t* text) override;
  HRESULT SetStringA(const char* text) override;
  wchar_t* GetBuffer() override;
  wchar_t* GetBufferSetLength(int n) override;
  int ReleaseBuffer() override;
  int ReleaseBufferSetLength(int n) override;
  const wchar_t* GetString() override;
  int GetLength() override;
  void MakeUpper() override;
  void MakeLower() override;
  void MakeReverse() override;
  int ReplaceChar(wchar_t from, wchar_t to) override;
  int Replace(const wchar_t* from, const wchar_t* to) override;
  int Compare(const wchar_t* other) override;
  int CompareNoCase(const wchar_t* other) override;
  bool IsEmpty() override;
  void Empty() override;
  void Format(const wchar_t* format, ...) override;
  void FormatV(const wchar_t* format, va_list args) override;
  void Trim() override;
  void TrimLeft() override;
  void TrimRight() override;
  void Left(int n, IZVString** out) override;
  void Right(int n, IZVString** out) override;
  void Mid(int start, int n, IZVString** out) override;

 private:
  static void HandOut(const CWString& text, IZVString** out);

  CWString m_text;
};
