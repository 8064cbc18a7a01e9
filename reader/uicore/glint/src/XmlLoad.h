#pragma once
// The steps every resource loader shares.
#include <string>

#include "glint/Property.h"
#include "glint/TinyXml.h"

namespace Glint {

// Every attribute of the element, in document order, through SetProperty.
void ApplyAttributes(IXmlElement* element, PropertySet& target);
// The root of the loaded file when it is named rootName; null otherwise.
IXmlElement* LoadRoot(XmlWrap& wrap, const std::wstring& path, const char* rootName);

}  // namespace Glint
