/*
 * Builds a group of radios from child elements and keeps their checked bits exclusive. The box
 * makes itself the notify target of its radios, so a click arrives in OnNotify, moves the checked
 * bit and goes on to the box's owner. Setting the check by index changes the same bits but tells
 * nobody.
 */
#include "ctl/BkRadioBox.h"

#include "bk/BkControlRef.h"
#include "glint/Xml.h"
#include "kit/Guard.h"

CBkRadioBox::~CBkRadioBox() = default;

int CBkRadioBox::Load(Glint::IXmlElement* element) {
  if (!element) return 0;
  // CBkWnd's load is called directly, past CBkDiv, and the children are then made by the
  // CreateChildren below.
  int result = CBkWnd::Load(element);
  if (result) CreateChildren(element->FirstChildElement());
  return result;
}

int CBkRadioBox::CreateChildren(Glint::IXmlElement* first) {
  Release();
  for (Glint::IXmlElement* e = first; e; e = e->NextSiblingElement()) {
    const char* tag = e->Name();
    CBkWnd* control = tag ? CBkObjectPool::Instance().CreateByTag(tag) : nullptr;
    CBkRadio* radio = dynamic_cast<CBkRadio*>(control);
    if (control && !radio) {
      // Not ours to keep, but its creator's to reuse.
      GiveBack(control);
      control = nullptr;
    }
    if (radio) {
      AdoptChild(radio);
      radio->Load(e);
      radio->SetNotify(this);
    }
    // Called for elements that gave no radio too, with null as the control.
    OnChildCreated(e, radio);
    // A radio that could not be stored in the list is given back, as nothing else here would hold
    // it.
    if (radio && !kit::GuardedRun([&] { m_children.push_back(radio); })) {
      GiveBackControl(radio);
    }
  }
  return 1;
}

CBkRadio* CBkRadioBox::RadioAt(int index) {
  if (index < 0 || index >= static_cast<int>(m_children.size())) return nullptr;
  return dynamic_cast<CBkRadio*>(m_children[static_cast<size_t>(index)]);
}

void CBkRadioBox::SetCheckedIndex(int index) {
  int i = 0;
  for (CBkWnd* child : m_children) {
    // Skipped children do not advance i, so the index counts radios.
    if (!dynamic_cast<CBkRadio*>(child)) continue;
    uint32_t state = child->GetState() & ~BKS_CHECKED;
    child->SetState(i == index ? state | BKS_CHECKED : state);
    ++i;
  }
  Redraw();
}

int CBkRadioBox::CheckedIndex() {
  int i = 0;
  for (CBkWnd* child : m_children) {
    if (!dynamic_cast<CBkRadio*>(child)) continue;
    if (child->IsChecked()) return i;
    ++i;
  }
  return -1;
}

int CBkRadioBox::OnNotify(const BkNotifyRecord* record) {
  if (!record || record->code != WM_LBUTTONUP) return 1;
  // The sender is looked up before any bit changes; otherwise a foreign click would uncheck all
  // the radios.
  bool ours = false;
  for (CBkWnd* child : m_children)
    if (dynamic_cast<CBkRadio*>(child) && static_cast<IBkWnd*>(child) == record->sender)
      ours = true;
  // A click that is not from one of its radios changes nothing.
  if (!ours) return 1;
  for (CBkWnd* child : m_children) {
    if (!dynamic_cast<CBkRadio*>(child)) continue;
    uint32_t state = child->GetState() & ~BKS_CHECKED;
    child->SetState(static_cast<IBkWnd*>(child) == record->sender ? state | BKS_CHECKED : state);
  }
  Redraw();
  if (m_owner) {
    // The record is const, so a copy carries the new sender; its data still holds the clicked
    // radio's id. The bits are already updated, so an owner that asks for the checked index now
    // gets the new one.
    BkNotifyRecord passed = *record;
    passed.sender = static_cast<IBkWnd*>(this);
    m_owner->OnNotify(&passed);
  }
  return 1;
}
