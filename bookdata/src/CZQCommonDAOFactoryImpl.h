// Hands out the record stores by type (17 history, 1056 books), each created, initialised and
// cached once. Created only by the abstract factory.
#pragma once

#include <map>

#include "WString.h"
#include "ZQDAO.h"
#include "winlayer/CritSec.h"

class CZQCommonDAOFactoryImpl : public CZVObjectRoot<IZQDAOFactory, 1036> {
 public:
  CZQCommonDAOFactoryImpl();
  ~CZQCommonDAOFactoryImpl() override;

  int GetDAO(unsigned type, IZQCommonDAO** out) override;

 private:
  // Once: the data folder, its log line and its folder chain.
  virtual int Init();
  // Uninit and release of every cached store.
  virtual void Clear();

  // A new store of the type, initialised with its path (one reference), or null.
  IZQCommonDAO* CreateStore(unsigned type);

  bool m_initialised;
  wl::CCritSec m_lock;
  std::map<unsigned, IZQCommonDAO*> m_stores;  // one reference each
  CWString m_dataDir;
};
