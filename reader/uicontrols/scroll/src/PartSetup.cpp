#include "PartSetup.h"

#include "bk/BkControlRef.h"

bool LoadPart(CBkPanel* parent, INotify* owner, CBkWnd* part, Glint::IXmlElement* element) {
  if (!parent || !part) return false;
  part->SetNotify(owner);
  parent->AdoptChild(part);
  if (!part->Load(element)) {
    // Parts made here have no creator: then they are deleted.
    GiveBackControl(part);
    return false;
  }
  parent->AppendChild(part);
  return true;
}
