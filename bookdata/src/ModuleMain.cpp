// ZQDataVesp.dll: the class table the factory reads, and the creators built at load.
#include "CZQConfMgrImpl.h"
#include "CZQDAOAbstractFactoryImpl.h"
#include "CZQEventObserverImpl.h"
#include "CZQSecurityEngineImpl.h"
#include "CreatorOrder.h"

ZV_OBJECT_LIST_BEGIN
  ZV_OBJECT_ENTRY(CZQDAOAbstractFactoryImpl, 0, 0)
  ZV_OBJECT_ENTRY(CZQSecurityEngineImpl, 0, 0)
  ZV_OBJECT_ENTRY(CZQConfMgrImpl, 0, 0)
  ZV_OBJECT_ENTRY(CZQEventObserverImpl, 0, 0)
ZV_OBJECT_LIST_END

namespace {
struct CreatorsAtLoad {
  CreatorsAtLoad() { PrepareCreatorOrder(); }
} s_creatorsAtLoad;
}  // namespace
