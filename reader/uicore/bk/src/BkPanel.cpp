#include "bk/BkPanel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bk/BkControlRef.h"
#include "glint/Xml.h"

namespace {

// A layout being read: how deep, and whether it went too deep.
struct LayoutDepth {
  int depth = 0;
  bool refused = false;
};
thread_local LayoutDepth t_layout;

}  // namespace

// The children were released (and given back to their creators) before.
CBkPanel::CBkPanel(const CBkPanel& other)
    : CBkWnd(other), m_trackPressed(other.m_trackPressed), m_clickDoneSub(other.m_clickDoneSub) {}

CBkPanel::~CBkPanel() = default;

int CBkPanel::Load(Glint::IXmlElement* element) {
  if (!element) return 0;
  bool outermost = t_layout.depth == 0;
  if (outermost) t_layout.refused = false;
  if (t_layout.depth >= kMaxLayoutDepth) {
    t_layout.refused = true;
    return 0;
  }
  ++t_layout.depth;
  int result = CBkWnd::Load(element);
  if (result) CreateChildren(element->FirstChildElement());
  --t_layout.depth;
  if (t_layout.refused) {
    // A refused layout leaves no half-built tree behind.
    Release();
    result = 0;
    if (outermost) t_layout.refused = false;
  }
  return result;
}

HRESULT CBkPanel::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkWnd::SetAttribute(name, value, loading);
  if (base >= 0) return base;
  if (!value) value = "";
  if (IsAttributeName("event-break", name)) {
    m_eventBreak = BkStrToInt(value) != 0;
  } else if (IsAttributeName("drop-break", name)) {
    m_dropBreak = BkStrToInt(value) != 0;
  } else if (IsAttributeName("click-done-sub", name)) {
    m_clickDoneSub = BkStrToInt(value) != 0;
  } else if (IsAttributeName("need-scale", name)) {
    m_needScale = BkStrToInt(value) != 0;
  } else if (IsAttributeName("scale-x", name) || IsAttributeName("scale-y", name)) {
    float f = 0;
    if (std::sscanf(value, "%g", &f) != 1) f = 0;
    (name[6] == 'x' ? m_scaleX : m_scaleY) = f;
  } else {
    return E_FAIL;
  }
  return 1;
}

void CBkPanel::GiveBack(CBkWnd* child) {
  if (!child) return;
  if (!CBkObjectPool::Instance().Recycle(child)) delete child;
}

void GiveBackControl(CBkWnd* control) {
  if (!control) return;
  control->Release();
  if (!CBkObjectPool::Instance().Recycle(control)) delete control;
}

int CBkPanel::CreateChildren(Glint::IXmlElement* first) {
  Release();
  for (Glint::IXmlElement* e = first; e; e = e->NextSiblingElement()) {
    if (t_layout.refused) break;
    const char* tag = e->Name();
    CBkControlRef<CBkWnd> control(tag ? CBkObjectPool::Instance().CreateByTag(tag) : nullptr);
    if (control) {
      AdoptChild(control.Get());
      if (!control->Load(e)) control.Reset();
    }
    OnChildCreated(e, control.Get());
    if (control) m_children.push_back(control.Detach());
  }
  return 1;
}

void CBkPanel::OnChildCreated(Glint::IXmlElement*, CBkWnd*) {}

void CBkPanel::AppendChild(CBkWnd* child) {
  if (!child) return;
  child->SetParentKey(m_key);
  m_children.push_back(child);
}

int CBkPanel::DetachChild(CBkWnd* child) {
  if (!child) return -1;
  auto it = std::find(m_children.begin(), m_children.end(), child);
  if (it == m_children.end()) return -1;
  const int index = static_cast<int>(it - m_children.begin());
  m_children.erase(it);
  if (m_hover == child) m_hover = nullptr;
  if (m_pressed == child) m_pressed = nullptr;
  return index;
}

void CBkPanel::InsertChild(CBkWnd* child, int index) {
  if (!child) return;
  child->SetParentKey(m_key);
  if (index < 0 || index > static_cast<int>(m_children.size())) index = static_cast<int>(m_children.size());
  m_children.insert(m_children.begin() + index, child);
}

int CBkPanel::Release() {
  m_hover = nullptr;
  std::vector<CBkWnd*> children;
  children.swap(m_children);
  m_pressed = nullptr;
  for (CBkWnd* child : children) GiveBackControl(child);
  ForgetHoverChild(this);
  ForgetCaptureChild(this);
  RemoveToolTip();
  return 1;
}

void CBkPanel::Reset() {
  CBkWnd::Reset();
  m_scaleX = m_scaleY = 0;
  m_hover = m_pressed = nullptr;
  m_trackPressed = true;
  m_clickDoneSub = m_eventBreak = m_dropBreak = m_needScale = false;
  m_further[0] = 0;
}

void CBkPanel::AttachHost(HWND host, HWND* toolTipWindow) {
  CBkWnd::AttachHost(host, toolTipWindow);
  for (CBkWnd* c : m_children)
    if (c) c->AttachHost(host, toolTipWindow);
}

void CBkPanel::SetHostHwnd(HWND host) {
  CBkWnd::SetHostHwnd(host);
  for (CBkWnd* c : m_children)
    if (c) c->SetHostHwnd(host);
}

void CBkPanel::SetLayerHwnd(HWND layer) {
  CBkWnd::SetLayerHwnd(layer);
  for (CBkWnd* c : m_children)
    if (c) c->SetLayerHwnd(layer);
}

void CBkPanel::SetDropTarget(IBkDropTarget* target) {
  CBkWnd::SetDropTarget(target);
  for (CBkWnd* c : m_children)
    if (c) c->SetDropTarget(target);
}

void CBkPanel::SetToolTipWindow(HWND* toolTipWindow) {
  CBkWnd::SetToolTipWindow(toolTipWindow);
  for (CBkWnd* c : m_children)
    if (c) c->SetToolTipWindow(toolTipWindow);
}

void CBkPanel::OnShowChanged(BOOL visible) {
  CBkWnd::OnShowChanged(visible);
  BOOL shown = visible && IsVisible();
  for (CBkWnd* c : m_children) {
    if (!c) continue;
    c->SetParentShown(shown ? 1 : 0);
    c->OnShowChanged(shown);
  }
}

void CBkPanel::OnDisableChanged(BOOL disabled) {
  BOOL d = disabled && IsDisabled();
  for (CBkWnd* c : m_children)
    if (c) c->OnDisableChanged(d);
}

void CBkPanel::OnEffectChanged(BOOL active) {
  for (CBkWnd* c : m_children)
    if (c) c->OnEffectChanged(active);
}

CBkWnd* CBkPanel::FindChildById(int id) {
  for (CBkWnd* c : m_children)
    if (c && c->GetID() == id) return c;
  for (CBkWnd* c : m_children) {
    if (c && c->IsContainer()) {
      if (CBkWnd* found = c->FindChildById(id)) return found;
    }
  }
  return nullptr;
}

CBkWnd* CBkPanel::ChildFromPoint(POINT* point, BOOL includeBackground) {
  if (!point) return nullptr;
  for (CBkWnd* c : m_children) {
    if (!c || (!includeBackground && c->IsBackground())) continue;
    if (c->HitTest(point->x, point->y)) return c;
  }
  return nullptr;
}

int CBkPanel::IndexOfChild(CBkWnd* child) {
  for (size_t i = 0; i < m_children.size(); ++i)
    if (m_children[i] == child) return static_cast<int>(i);
  return -1;
}

BkChildPos CBkPanel::FindChildEntry(CBkWnd* child) {
  int i = IndexOfChild(child);
  return i < 0 ? nullptr : &m_children[static_cast<size_t>(i)];
}

BkChildPos CBkPanel::GetChildEntry(int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_children.size()) return nullptr;
  return &m_children[static_cast<size_t>(index)];
}

void CBkPanel::ForgetHoverChild(CBkWnd* control) {
  if (m_hover == control) m_hover = nullptr;
  if (m_pressed == control) m_pressed = nullptr;
  CBkWnd::ForgetHoverChild(control);
}

void CBkPanel::ForgetCaptureChild(CBkWnd* control) {
  if (control == this) {
    CBkWnd::ForgetCaptureChild(control);
    return;
  }
  if (control && GetHostCapture(this) == control) SetHostCapture(this, nullptr);
}

void CBkPanel::SortChildrenOf(CBkWnd* child, IBkComparer* comparer) {
  if (child && child->IsContainer()) static_cast<CBkPanel*>(child)->SortChildren(comparer);
}

void CBkPanel::SortChildren(IBkComparer* comparer) {
  if (!comparer || m_children.empty()) return;
  size_t n = m_children.size();
  for (size_t pass = 0; pass + 1 < n; ++pass) {
    for (size_t i = 0; i + 1 < n - pass; ++i) {
      if (comparer->Compare(static_cast<int>(i), static_cast<int>(i + 1)))
        std::swap(m_children[i], m_children[i + 1]);
    }
  }
  LayoutChildren();
  Invalidate();
}

void CBkPanel::OnHitTestHook(int, int, CBkWnd**, CBkWnd**) {}
void CBkPanel::OnBeforeMouseLeave(CBkWnd**) {}
void CBkPanel::OnChildMouseEnter(CBkWnd*, POINT) {}
void CBkPanel::OnChildMouseLeave(CBkWnd*, POINT) {}

int CBkPanel::ChildIndexFromPoint(int x, int y) {
  for (size_t i = 0; i < m_children.size(); ++i) {
    CBkWnd* c = m_children[i];
    if (c && c->IsVisibleEx(TRUE) && c->HitTest(x, y)) return static_cast<int>(i);
  }
  return -1;
}

int CBkPanel::GetChildCount() { return static_cast<int>(m_children.size()); }

CBkWnd* CBkPanel::GetChildAt(int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_children.size()) return nullptr;
  return m_children[static_cast<size_t>(index)];
}

CBkWnd* CBkPanel::GetHoverChild() { return m_hover; }

int CBkPanel::OnKeyDown(UINT key, UINT repeat, UINT keyFlags) {
  if (m_pressed && m_pressed != this && m_pressed->GetHostHwnd() == m_host)
    return m_pressed->OnKeyDown(key, repeat, keyFlags);
  return 0;
}

int CBkPanel::OnSetCursor(HWND window) {
  if (m_hover) return m_hover->OnSetCursor(window);
  return CBkWnd::OnSetCursor(window);
}

// Drops.
HRESULT CBkPanel::QueryAccept(int x, int y, int* accept) {
  if (!accept) return E_INVALIDARG;
  if (!IsVisibleEx(TRUE) || !HitTest(x, y)) return 1;
  HRESULT result = 1;
  if (m_drag) {
    *accept = 1;
    result = 0;
  }
  for (CBkWnd* c : m_children) {
    if (c && c->IsVisibleEx(TRUE) && !c->IsDisabled()) c->QueryAccept(x, y, accept);
  }
  return result;
}

HRESULT CBkPanel::DragOver(int x, int y, int* effect) {
  if (!effect) return E_INVALIDARG;
  if (IsVisibleEx(TRUE) && HitTest(x, y) && m_drag) *effect = 1;
  for (CBkWnd* c : m_children) {
    if (c && c->IsVisibleEx(TRUE) && !c->IsDisabled()) c->DragOver(x, y, effect);
  }
  return CBkWnd::DragOver(x, y, effect);
}

HRESULT CBkPanel::Drop(DWORD keys, int x, int y, int* effect) {
  if (!effect) return E_INVALIDARG;
  if (!IsVisibleEx(TRUE) || IsDisabled()) return 1;
  if (!(m_dropBreak && m_drag)) {
    for (CBkWnd* c : m_children) {
      if (IsEligible(c, x, y) && c->Drop(keys, x, y, effect) == 0) return 0;
    }
  }
  return CBkWnd::Drop(keys, x, y, effect);
}

HRESULT CBkPanel::DragLeave() {
  OnMouseLeave();
  return 0;
}
