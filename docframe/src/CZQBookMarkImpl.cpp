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

IZQDocumentBookmark* CZQBookMarkImpl::Make(const wchar_t* label, const wchar_t* position) {
  CZQBookMarkImpl* object = nullptr;
  CZVObject<CZQBookMarkImpl>::Create(&object);
  if (!object) return nullptr;
  object->AddRef();
  if (FAILED(object->SetLabel(label ? label : L"")) ||
      FAILED(object->SetPosition(position ? position : L""))) {
    object->Release();
    return nullptr;
  }
  return object;
}
