/*
 * Hands out the DAO factory for a type number, building it on the first request and answering
 * later ones from a map. Construction marks the object ready through Init, and destruction
 * releases the cached factories through Clear. One lock covers the map and the ready flag.
 */
#include "CZQDAOAbstractFactoryImpl.h"

#include "CZQCommonDAOFactoryImpl.h"
#include "ZVPtr.h"
#include "kit/Guard.h"

CZQDAOAbstractFactoryImpl::CZQDAOAbstractFactoryImpl() : m_initialised(false) {
  InterlockedIncrement(&s_liveInstances);
  Init();
}

CZQDAOAbstractFactoryImpl::~CZQDAOAbstractFactoryImpl() {
  Clear();
  InterlockedDecrement(&s_liveInstances);
}

int CZQDAOAbstractFactoryImpl::Init() {
  wl::CCritSecLock lock(m_lock);
  m_initialised = true;
  return 1;
}

void CZQDAOAbstractFactoryImpl::Clear() {
  wl::CCritSecLock lock(m_lock);
  for (auto& entry : m_factories) entry.second->Release();
  m_factories.clear();
}

int CZQDAOAbstractFactoryImpl::GetDAOFactory(unsigned type, IZQDAOFactory** out) {
  return kit::Guarded(0, [&] {
    wl::CCritSecLock lock(m_lock);
    if (!m_initialised || !out) return 0;
    auto found = m_factories.find(type);
    if (found != m_factories.end()) {
      // This reference is the caller's to release; the cache keeps its own.
      found->second->AddRef();
      *out = found->second;
      return 1;
    }
    if (type != ZQDAOFactoryCommon) return 0;
    CZQCommonDAOFactoryImpl* created = nullptr;
    CZVObject<CZQCommonDAOFactoryImpl>::Create(&created);
    CZVPtr<IZQDAOFactory> factory(created);
    if (!factory) return 0;
    // Inserted while the smart pointer still owns the object, so an exception here does not leak
    // it.
    m_factories.emplace(type, factory.p);
    IZQDAOFactory* cached = factory.Detach();  // the cache's reference
    cached->AddRef();
    *out = cached;
    return 1;
  });
}
