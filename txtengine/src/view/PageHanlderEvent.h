// The small callback object the page handlers ask for page labels.
#pragma once

#include "WString.h"

class CPageHanlderEvent {
 public:
  virtual ~CPageHanlderEvent() = default;
  virtual int OnSelectModeChanged(int mode, int page) { return 0; }
  // "第N页"; align 1 for a left page, 2 otherwise.
  virtual void GetPageLabel(CWString* out, int page, bool leftPage, int* align) {
    if (out) out->Format(L"\x7b2c%d\x9875", page);
    if (align) *align = leftPage ? 1 : 2;
  }
};
