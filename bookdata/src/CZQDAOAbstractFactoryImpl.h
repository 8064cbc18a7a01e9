// Entry of the stores: hands out the DAO factory of type 2, created once and cached
// (a singleton of the module).
#pragma once

#include <map>

#include "ZQDAO.h"
#include "winlayer/CritSec.h"

class CZQDAOAbstractFactoryImpl : public CZVObjectRoot<IZQDAOAbstractFactory, 1038> {
 public:
  CZQDAOAbstractFactoryImpl();
  ~CZQDAOAbstractFactoryImpl() override;

  int GetDAOFactory(unsigned type, IZQDAOFactory** out) override;

 private:
  virtual int Init();
  virtual void Clear();

  bool m_initialised;
  wl::CCritSec m_lock;
  std::map<unsigned, IZQDAOFactory*> m_factories;  // one reference each
};
