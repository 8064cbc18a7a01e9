/*
 * Keeps a tree as one flat vector, so every relation is worked out by comparing depths rather than
 * by following links. The queries turn a node into an index through QueryIndex, scan from there
 * and pass the result out through Hand. AppendChild and InsertBefore go through Insert, which
 * takes a reference on the node; RemoveChildren and Clear give those references back. The scans
 * rely on an entry being at most one level deeper than the one before it, and on the first entry
 * having depth 0.
 */
#include "CZVTreeImpl.h"

size_t CZVTreeImpl::IndexOf(IZVInterface* node) const {
  if (node == ZV_TREE_ROOT) return npos;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].node == node) return i;
  }
  return npos;
}

// The editing methods call IndexOf directly, so for them ZV_TREE_ROOT is no entry at all:
// AppendChild then adds at the top level and RemoveChildren finds nothing.
size_t CZVTreeImpl::QueryIndex(IZVInterface* node) const {
  if (node == ZV_TREE_ROOT) return m_entries.empty() ? npos : 0;
  return IndexOf(node);
}

// Gives the index one past the node's last descendant. With depths 0 1 2 1 0, index 1 gives 3 and
// index 0 gives 4.
size_t CZVTreeImpl::SubtreeEnd(size_t index) const {
  size_t end = index + 1;
  while (end < m_entries.size() && m_entries[end].depth > m_entries[index].depth) ++end;
  return end;
}

HRESULT CZVTreeImpl::Hand(size_t index, IZVInterface** out) const {
  if (!out) return E_POINTER;
  IZVInterface* node = m_entries[index].node;
  // An entry may hold a null node; it is answered as success with a null result.
  if (!node) {
    *out = nullptr;
    return S_OK;
  }
  return node->QueryInterface(ZV_IID_SELF, reinterpret_cast<void**>(out));
}

void CZVTreeImpl::Insert(size_t at, IZVInterface* node, unsigned depth) {
  m_entries.insert(m_entries.begin() + at, Entry{node, depth});
  if (node) node->AddRef();
}

HRESULT CZVTreeImpl::GetRoot(IZVInterface** out) {
  if (m_entries.empty()) return E_FAIL;
  return Hand(0, out);
}

int CZVTreeImpl::GetChildCount(IZVInterface* node) {
  size_t i = QueryIndex(node);
  if (i == npos) return 0;
  unsigned child = m_entries[i].depth + 1;
  int count = 0;
  for (size_t k = i + 1, end = SubtreeEnd(i); k < end; ++k) {
    if (m_entries[k].depth == child) ++count;
  }
  return count;
}

HRESULT CZVTreeImpl::GetFirstChild(IZVInterface* node, IZVInterface** out) {
  size_t i = QueryIndex(node);
  if (i == npos || i + 1 >= m_entries.size() || m_entries[i + 1].depth != m_entries[i].depth + 1)
    return ZV_E_NOT_FOUND;
  return Hand(i + 1, out);
}

HRESULT CZVTreeImpl::GetPrevSibling(IZVInterface* node, IZVInterface** out) {
  size_t i = QueryIndex(node);
  if (i == npos || i == 0) return ZV_E_NOT_FOUND;
  unsigned d = m_entries[i].depth;
  // Deeper entries are descendants of earlier siblings and are passed over; a shallower one is the
  // parent and ends the search. With depths 0 1 2 1, index 3 skips index 2 and finds index 1.
  for (size_t k = i; k-- > 0;) {
    if (m_entries[k].depth < d) break;
    if (m_entries[k].depth == d) return Hand(k, out);
  }
  return ZV_E_NOT_FOUND;
}

HRESULT CZVTreeImpl::GetNextSibling(IZVInterface* node, IZVInterface** out) {
  size_t i = QueryIndex(node);
  if (i == npos) return ZV_E_NOT_FOUND;
  unsigned d = m_entries[i].depth;
  for (size_t k = i + 1; k < m_entries.size(); ++k) {
    if (m_entries[k].depth < d) break;
    if (m_entries[k].depth == d) return Hand(k, out);
  }
  return ZV_E_NOT_FOUND;
}

HRESULT CZVTreeImpl::GetParent(IZVInterface* node, IZVInterface** out) {
  size_t i = QueryIndex(node);
  if (i == npos || i == 0 || m_entries[i].depth == 0) return ZV_E_NOT_FOUND;
  unsigned d = m_entries[i].depth;
  for (size_t k = i; k-- > 0;) {
    if (m_entries[k].depth < d) {
      if (m_entries[k].depth == d - 1) return Hand(k, out);
      break;
    }
  }
  return ZV_E_NOT_FOUND;
}

bool CZVTreeImpl::HasChildren(IZVInterface* node) {
  size_t i = QueryIndex(node);
  return i != npos && i + 1 < m_entries.size() && m_entries[i + 1].depth == m_entries[i].depth + 1;
}

bool CZVTreeImpl::Contains(IZVInterface* node) { return QueryIndex(node) != npos; }

HRESULT CZVTreeImpl::Reserved1(unsigned) { return E_NOTIMPL; }

HRESULT CZVTreeImpl::AppendChild(IZVInterface* node, IZVInterface* parent) {
  size_t p = IndexOf(parent);
  if (p == npos) {
    Insert(m_entries.size(), node, 0);
  } else {
    // The new child goes behind the parent's whole subtree, which makes it the last child and
    // keeps the pre-order.
    Insert(SubtreeEnd(p), node, m_entries[p].depth + 1);
  }
  return S_OK;
}

HRESULT CZVTreeImpl::InsertBefore(IZVInterface* node, IZVInterface* sibling) {
  if (sibling == ZV_TREE_ROOT) {
    Insert(m_entries.size(), node, 0);
    return S_OK;
  }
  size_t s = IndexOf(sibling);
  if (s == npos) return ZV_E_NOT_FOUND;
  Insert(s, node, m_entries[s].depth);
  return S_OK;
}

HRESULT CZVTreeImpl::RemoveChildren(IZVInterface* node) {
  size_t i = IndexOf(node);
  if (i == npos) return ZV_E_NOT_FOUND;
  size_t end = SubtreeEnd(i);
  std::vector<Entry> removed(m_entries.begin() + i + 1, m_entries.begin() + end);
  // The entries leave the vector before any Release, so a node that calls back into the tree while
  // it is destroyed sees the finished state.
  m_entries.erase(m_entries.begin() + i + 1, m_entries.begin() + end);
  for (const Entry& e : removed) {
    if (e.node) e.node->Release();
  }
  return S_OK;
}

void CZVTreeImpl::Clear() {
  std::vector<Entry> entries;
  entries.swap(m_entries);
  // Walking pre-order backwards releases descendants before their ancestors.
  for (size_t k = entries.size(); k-- > 0;) {
    if (entries[k].node) entries[k].node->Release();
  }
}

void CZVTreeImpl::FinalRelease() { Clear(); }
