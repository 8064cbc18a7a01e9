#pragma once
// Parts that a composite control makes from its own child elements.
#include "bk/BkPanel.h"

namespace Glint {
class IXmlElement;
}

// Sets a part up as a child of `parent` that reports to `owner` (host, layer, drop target,
// visibility, tab order, tool tips), loads it from its element and appends it. A part that does
// not load is given back and false answered.
bool LoadPart(CBkPanel* parent, INotify* owner, CBkWnd* part, Glint::IXmlElement* element);
