/*
 * Keeps a bookmark's two texts; the setters refuse null and leave the old text in place, while
 * Make turns null into empty text first.
 */
#include "CZQBookMarkImpl.h"

#include "kit/Guard.h"

HRESULT CZQBookMarkImpl::SetLabel(const wchar_t* label) {
  if (!label) return E_FAIL;
  return kit::GuardedHr([&] {
    m_label = label;
    return S_OK;
  });
}

HRESULT CZQBookMarkImpl::SetPosition(const wchar_t* position) {
  if (!position) return E_FAIL;
  return kit::GuardedHr([&] {
    m_position = position;
    return S_OK;
  });
}

CZVPtr<IZQDocumentBookmark> CZQBookMarkImpl::Make(const wchar_t* label, const wchar_t* position) {
  CZQBookMarkImpl* object = nullptr;
  CZVObject<CZQBookMarkImpl>::Create(&object);
  // Held from here on, so the failure return below lets the object go.
  CZVPtr<IZQDocumentBookmark> held(object);
  if (!object) return held;
  if (FAILED(object->SetLabel(label ? label : L"")) ||
      FAILED(object->SetPosition(position ? position : L"")))
    return CZVPtr<IZQDocumentBookmark>();
  return held;
}
