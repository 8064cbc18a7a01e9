// The named shared memory block that carries a text to the split program: UTF-16 with its
// terminating zero unit. Its name is random (no other process can predict it), only the
// current user may open it, and a name that already exists is never taken over.
#pragma once

#include <windows.h>

#include "WString.h"
#include "kit/Handles.h"

class CSharedTextBlock {
 public:
  CSharedTextBlock() = default;
  ~CSharedTextBlock() { Close(); }
  CSharedTextBlock(const CSharedTextBlock&) = delete;
  CSharedTextBlock& operator=(const CSharedTextBlock&) = delete;

  // Makes the block under a fresh name (ten attempts) and copies the text into it.
  bool Create(const CWString& text);
  void Close();

  HANDLE Handle() const { return m_mapping.Get(); }
  const CWString& Name() const { return m_name; }

  // A page-file-backed block of that many bytes under that name, readable and writable only
  // by the current user; empty when it cannot be made or the name already exists.
  static kit::CHandle CreateExclusive(const wchar_t* name, unsigned long long bytes);
  // 32 random hexadecimal digits behind a fixed prefix.
  static CWString RandomName();

 private:
  kit::CHandle m_mapping;
  CWString m_name;
};
