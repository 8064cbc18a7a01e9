#include "PartSetup.h"

bool LoadPart(CBkPanel* parent, INotify* owner, CBkWnd* part, Glint::IXmlElement* element) {
  if (!parent || !part) return false;
  part->SetNotify(owner);
  part->SetParentKey(parent->GetKey());
  part->SetDropTarget(parent->GetBkDropTarget());
  part->SetHostHwnd(parent->GetHostHwnd());
  part->SetLayerHwnd(parent->GetLayerHwnd());
  part->SetParentShown(parent->IsVisible() ? 1 : 0);
  part->SetTaborderObject(parent->GetTaborderObject());
  part->SetToolTipWindow(parent->GetToolTipWindow());
  if (!part->Load(element)) {
    part->Release();
    // Parts made here have no creator: then they are deleted.
    if (!CBkObjectPool::Instance().Recycle(part)) delete part;
    return false;
  }
  parent->AppendChild(part);
  return true;
}
