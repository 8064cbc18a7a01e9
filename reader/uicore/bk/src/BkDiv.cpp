#include "bk/BkPanel.h"

int CBkDiv::Move(WINDOWPOS* pos) {
  CBkWnd::Move(pos);
  LayoutChildren();
  return 1;
}

void CBkDiv::LayoutChildren() {
  for (CBkWnd* c : m_children)
    if (c && c->GetHostHwnd() == m_host) LayoutChild(c);
}

void CBkDiv::LayoutChild(CBkWnd* child) { LayoutChildIn(child, &m_rect); }

void CBkDiv::LayoutChildIn(CBkWnd* child, const RECT* rect) {
  if (!child || !rect) return;
  if (!rect->left && !rect->top && !rect->right && !rect->bottom) return;
  RECT inner{rect->left + m_style.xMargin, rect->top + m_style.yMargin,
             rect->right - m_style.xMargin, rect->bottom - m_style.yMargin};
  int w = inner.right - inner.left;
  int h = inner.bottom - inner.top;
  BkPosRecord pos;
  child->GetPos(&pos);
  WINDOWPOS wp{};
  wp.x = inner.left;
  wp.y = inner.top;
  // With one value the items are a size, not a place: the child starts at the inner corner.
  if (pos.count >= 2) {
    wp.x += PosCoord(pos.item[0], w);
    wp.y += PosCoord(pos.item[1], h);
  }
  wp.cx = w;
  wp.cy = h;
  child->Move(&wp);
}

HRESULT CBkDiv::LayoutFrom(CBkWnd* child) {
  int index = IndexOfChild(child);
  if (index < 0) return E_FAIL;
  for (size_t i = static_cast<size_t>(index); i < m_children.size(); ++i)
    LayoutChild(m_children[i]);
  return S_OK;
}

CBkObjectPool& CBkObjectPool::Instance() {
  static CBkObjectPool pool;
  return pool;
}

bool CBkObjectPool::Register(ICreator* creator) {
  std::unique_ptr<ICreator> owned(creator);
  if (!owned || !owned->GetTag()) return false;
  std::string tag = owned->GetTag();
  if (m_creators.count(tag)) return false;
  m_creators.emplace(tag, std::move(owned));
  return true;
}

bool CBkObjectPool::HasTag(const char* tag) const { return tag && m_creators.count(tag) != 0; }

CBkWnd* CBkObjectPool::CreateByTag(const char* tag) {
  if (!tag || !*tag) return nullptr;
  auto it = m_creators.find(tag);
  return it == m_creators.end() ? nullptr : it->second->Acquire(tag);
}

int CBkObjectPool::Recycle(CBkWnd* control) {
  if (!control) return 0;
  const char* tag = control->GetClass();
  auto it = tag ? m_creators.find(tag) : m_creators.end();
  if (it == m_creators.end()) return 0;
  return it->second->Recycle(control) > 0 ? 1 : 0;
}

void CBkObjectPool::Clear() {
  for (auto& entry : m_creators) entry.second->DestroyAll();
  m_creators.clear();
}
