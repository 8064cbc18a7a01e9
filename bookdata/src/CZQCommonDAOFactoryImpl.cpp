/*
 * Creates record stores on first request and shares them afterwards through a map keyed by type.
 * The constructor prepares the data folder, GetDAO answers from the map or builds a store through
 * CreateStore, and the destructor shuts the stores down. One lock covers the map, so two threads
 * asking for the same type get the same store.
 */
#include "CZQCommonDAOFactoryImpl.h"

#include "CZQBookDAOImpl.h"
#include "CZQReadHistoryDAOImpl.h"
#include "DataPaths.h"
#include "ZQFileUtil.h"
#include "ZVString.h"
#include "ZvTrakLog.h"
#include "kit/Guard.h"

CZQCommonDAOFactoryImpl::CZQCommonDAOFactoryImpl() : m_initialised(false) { Init(); }

CZQCommonDAOFactoryImpl::~CZQCommonDAOFactoryImpl() { Clear(); }

int CZQCommonDAOFactoryImpl::Init() {
  return kit::Guarded(0, [&] {
    wl::CCritSecLock lock(m_lock);
    if (m_initialised) return 1;
    m_dataDir = GetCommonDataDir();
    TrakLog(L"DAO histroy:%s", m_dataDir.GetString());
    CreateDirectoryPath(m_dataDir);
    // Set last: if an earlier step throws, GetDAO keeps refusing requests.
    m_initialised = true;
    return 1;
  });
}

void CZQCommonDAOFactoryImpl::Clear() {
  wl::CCritSecLock lock(m_lock);
  for (auto& entry : m_stores) {
    // Uninit must come before Release, which may destroy the store. A caller still holding a
    // reference keeps an object that has been shut down.
    entry.second->Uninit();
    entry.second->Release();
  }
  m_stores.clear();
}

namespace {

template <class T>
CZVPtr<IZQCommonDAO> NewStore() {
  T* store = nullptr;
  CZVObject<T>::Create(&store);
  return CZVPtr<IZQCommonDAO>(store);
}

}  // namespace

IZQCommonDAO* CZQCommonDAOFactoryImpl::CreateStore(unsigned type) {
  CZVPtr<IZQCommonDAO> store;
  CWString path;
  if (type == ZQStoreReadHistory) {
    store = NewStore<CZQReadHistoryDAOImpl>();
    path.Format(L"%s\\history.xml", m_dataDir.GetString());
  } else if (type == ZQStoreBook) {
    store = NewStore<CZQBookDAOImpl>();
    path.Format(L"%s\\books", m_dataDir.GetString());
  }
  // An unknown type matches neither branch and ends here too.
  if (!store) return nullptr;
  CZVString pathObject;
  if (!pathObject) return nullptr;
  pathObject->SetString(path);
  if (!store->Init(pathObject.p)) return nullptr;
  return store.Detach();
}

int CZQCommonDAOFactoryImpl::GetDAO(unsigned type, IZQCommonDAO** out) {
  return kit::Guarded(0, [&] {
    wl::CCritSecLock lock(m_lock);
    if (!m_initialised || !out) return 0;
    auto found = m_stores.find(type);
    if (found != m_stores.end()) {
      // This reference belongs to the caller, who must release it.
      found->second->AddRef();
      *out = found->second;
      return 1;
    }
    CZVPtr<IZQCommonDAO> store;
    store.Attach(CreateStore(type));
    if (!store) return 0;
    // The smart pointer still owns the store here, so it is released if emplace throws. After
    // Detach the map owns that reference, and AddRef makes a second one for the caller.
    m_stores.emplace(type, store.p);
    IZQCommonDAO* cached = store.Detach();  // the cache's reference
    cached->AddRef();
    *out = cached;
    return 1;
  });
}
