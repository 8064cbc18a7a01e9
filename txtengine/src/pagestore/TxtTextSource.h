// The text source: the view's whole decoded text, which the page store splits.
// Implemented by the reading view (its page layouts hand it on); called by the page stores,
// which take the reference once when they are made and keep it.
#pragma once

#include "WString.h"

class ITxtTextSource {
 public:
  // The same string object for as long as the store lives; it may be assigned a new text
  // before the split starts (the store reads its length when it needs it, never a copy).
  virtual const CWString& GetFullText() const = 0;

 protected:
  ~ITxtTextSource() = default;
};
