#pragma once
// The root of everything created from layout XML: controls, styles, effects, skins.
#include <windows.h>

namespace Glint {
class IXmlElement;
}

class CBkObject {
 public:
  virtual ~CBkObject() = default;
  // Whether an element name names this class.
  virtual BOOL IsClass(const char* tag) = 0;
  virtual const char* GetClass() = 0;
  // SetAttribute(name, value, 1) for every attribute in document order; 1.
  virtual int Load(Glint::IXmlElement* element);
  // > 0 handled, 0 handled with nothing further ("class"), E_FAIL for an unknown name. A
  // derived class asks its base first and looks at its own names only on a negative answer.
  virtual HRESULT SetAttribute(const char* name, const char* value, int loading);
};

// Exact, case-sensitive attribute name comparison.
BOOL IsAttributeName(const char* expected, const char* name);
