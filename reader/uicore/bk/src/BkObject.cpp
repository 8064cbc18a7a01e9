#include "bk/BkObject.h"

#include <cstring>

#include "glint/Xml.h"

int CBkObject::Load(Glint::IXmlElement* element) {
  if (!element) return 0;
  // Results are ignored: layout files may carry attributes a class does not know.
  for (Glint::IXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
    const char* name = a->Name();
    const char* value = a->Value();
    if (name) SetAttribute(name, value ? value : "", 1);
  }
  return 1;
}

HRESULT CBkObject::SetAttribute(const char*, const char*, int) { return E_FAIL; }

BOOL IsAttributeName(const char* expected, const char* name) {
  return expected && name && std::strcmp(expected, name) == 0;
}
