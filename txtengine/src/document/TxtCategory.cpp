/*
 * Holds one heading's texts and jumps to its offset through the document that made it. The owner
 * pointer is not counted, so GoTo asks the shared weak-reference block whether the document still
 * lives before using it.
 */
#include "document/TxtCategory.h"

#include <cstdlib>

CZQTxtCategoryImpl::~CZQTxtCategoryImpl() {
  if (m_alive) zvdetail::ReleaseBlock(m_alive);
}

void CZQTxtCategoryImpl::SetTexts(const CWString& title, const CWString& position,
                                  const CWString& id) {
  m_title = title;
  m_position = position;
  m_id = id;
}

void CZQTxtCategoryImpl::SetOwner(IChapterOwner* owner, WeakRefBlock* alive) {
  // The new reference is taken before the old one is released, so setting the same block again
  // cannot free it in between.
  if (alive) InterlockedIncrement(&alive->refs);
  if (m_alive) zvdetail::ReleaseBlock(m_alive);
  m_owner = owner;
  m_alive = alive;
}

HRESULT CZQTxtCategoryImpl::GoTo() {
  bool ownerAlive = false;
  if (m_alive) {
    zvdetail::LockBlock(m_alive);
    ownerAlive = m_alive->object != nullptr;
    zvdetail::UnlockBlock(m_alive);
  }
  // An item the reader kept after its document was released must not reach the freed owner.
  if (!m_owner || !ownerAlive) return E_FAIL;
  int offset = _wtoi(m_position.GetString());
  m_owner->GoToChapterOffset(offset == 0 ? 1 : offset);
  return S_OK;
}
