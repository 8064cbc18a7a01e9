// The client pointer to a string object; a fresh one holds a new empty string.
#pragma once

#include "ZVPtr.h"
#include "ZVValues.h"

class CZVString : public CZVPtr<IZVString> {
 public:
  CZVString() { CreateInstance(3); }
  // Convenience: never null, also when the string object could not be made.
  const wchar_t* c_str() const { return p ? p->GetString() : L""; }
};
