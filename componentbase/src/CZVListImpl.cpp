/*
 * Keeps raw object pointers in order and does the reference counting by hand; nulls and duplicates
 * are allowed, and a duplicate counts once per position. Storing takes a reference, removal gives
 * it back, and reading hands the caller a separate one. Pointers leave the vector before they are
 * released, because a release can run code that uses this list again.
 */
#include "CZVListImpl.h"

namespace {
void ReleaseItems(std::vector<IZVInterface*>& items) {
  for (IZVInterface* item : items) {
    if (item) item->Release();
  }
}
}  // namespace

unsigned CZVListImpl::GetCount() { return static_cast<unsigned>(m_items.size()); }

HRESULT CZVListImpl::GetAt(unsigned index, IZVInterface** out) {
  if (index >= m_items.size()) return ZV_E_NOT_FOUND;
  if (!out) return E_POINTER;
  IZVInterface* item = m_items[index];
  if (!item) {
    *out = nullptr;
    return S_OK;
  }
  return item->QueryInterface(ZV_IID_SELF, reinterpret_cast<void**>(out));
}

HRESULT CZVListImpl::SetAt(unsigned index, IZVInterface* item) {
  if (index >= m_items.size()) return ZV_E_NOT_FOUND;
  // The new reference comes before the old release: storing the same object again goes from 1 to 2
  // to 1 and never touches 0.
  if (item) item->AddRef();
  IZVInterface* old = m_items[index];
  m_items[index] = item;
  if (old) old->Release();
  return S_OK;
}

unsigned CZVListImpl::Find(IZVInterface* item) {
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i] == item) return static_cast<unsigned>(i);
  }
  return 0xFFFFFFFFu;
}

HRESULT CZVListImpl::Reserved1(unsigned) { return E_NOTIMPL; }

int CZVListImpl::Add(IZVInterface* item) {
  // Stored before AddRef, so a failed allocation leaves no extra reference behind.
  m_items.push_back(item);
  if (item) item->AddRef();
  return static_cast<int>(m_items.size() - 1);
}

int CZVListImpl::InsertAt(unsigned index, IZVInterface* item) {
  int at;
  if (index < m_items.size()) {
    m_items.insert(m_items.begin() + index, item);
    at = static_cast<int>(index);
  } else {
    m_items.push_back(item);
    at = static_cast<int>(m_items.size() - 1);
  }
  if (item) item->AddRef();
  return at;
}

HRESULT CZVListImpl::RemoveAt(unsigned index) {
  if (index >= m_items.size()) return E_FAIL;
  IZVInterface* old = m_items[index];
  m_items.erase(m_items.begin() + index);
  if (old) old->Release();
  return S_OK;
}

void CZVListImpl::RemoveAll() {
  // Emptied first: a released element may call back into the list.
  std::vector<IZVInterface*> items;
  items.swap(m_items);
  ReleaseItems(items);
}

void CZVListImpl::SetCount(unsigned n) {
  if (n < m_items.size()) {
    // Shrinking from 5 to 2 copies the last three pointers aside, cuts the vector, then releases
    // them.
    std::vector<IZVInterface*> dropped(m_items.begin() + n, m_items.end());
    m_items.resize(n);
    ReleaseItems(dropped);
  } else {
    m_items.resize(n, nullptr);
  }
}

void CZVListImpl::FinalRelease() { RemoveAll(); }
