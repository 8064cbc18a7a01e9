#pragma once
// "file": a div whose children come from another layout file of the theme ("src", relative to
// the theme directory of the control layer), read through the base library's XML layer
// (archive first, then disk). Nothing is included while the theme directory is empty.
#include <windows.h>

#include <string>

#include "bk/BkPanel.h"

class CBkFile : public CBkDiv {
 public:
  // Files including files (themselves, directly or through others) stop this deep: the file
  // element at the limit stays empty.
  static const int kMaxIncludeDepth = 16;

  BOOL IsClass(const char* tag) override { return IsAttributeName("file", tag); }
  const char* GetClass() override { return "file"; }
  // The own attributes, then "width"/"height"; then the children of the named file (those of
  // this element in the including layout are not read). 0 only when the base load fails; 1
  // also without "src", for a file that cannot be read or parsed and past the include depth:
  // the control stays in its container, without children.
  int Load(Glint::IXmlElement* element) override;
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
};
