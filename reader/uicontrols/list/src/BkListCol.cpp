/*
 * Gives a list header's column a minimum width, read from markup and kept across copies, and
 * clones the column together with its children. The header reads that minimum when a border drag
 * starts.
 */
#include "ctl/BkListHead.h"

#include <new>

#include "bk/BkStyle.h"
#include "kit/Guard.h"

CBkListCol::CBkListCol(const CBkListCol& other) : CBkDiv(other), m_minWidth(other.m_minWidth) {}

HRESULT CBkListCol::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkDiv::SetAttribute(name, value, loading);
  // The base class answers first; min_width is tried only for a name it returns E_FAIL for.
  if (base != E_FAIL) return base;
  if (IsAttributeName(name, "min_width")) {
    m_minWidth = BkStrToInt(value);
    return 1;
  }
  return E_FAIL;
}

void CBkListCol::Reset() {
  CBkDiv::Reset();
  m_minWidth = 0;
}

IBkWnd* CBkListCol::Clone() {
  CBkListCol* copy = kit::Guarded<CBkListCol*>(nullptr, [&] { return new CBkListCol(*this); });
  if (!copy) return nullptr;
  for (CBkWnd* child : m_children) {
    if (!child) continue;
    CBkWnd* cloned = dynamic_cast<CBkWnd*>(child->Clone());
    if (!cloned) continue;  // a child that does not copy is left out
    // The child gets the copy's key, windows and visibility before OnCreated, and joins the copy
    // after it.
    cloned->SetParentKey(copy->GetKey());
    cloned->SetHostHwnd(copy->m_host);
    cloned->SetDropTarget(copy->m_dropTarget);
    cloned->SetLayerHwnd(copy->m_layer);
    cloned->SetParentShown(copy->IsVisible() ? 1 : 0);
    cloned->SetTaborderObject(copy->m_tabOrder);
    cloned->SetToolTipWindow(copy->m_toolTipWindow);
    cloned->OnCreated(copy->m_host);
    copy->m_children.push_back(cloned);
  }
  return copy;
}
