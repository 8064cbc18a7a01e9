/*
 * Constructs the creators of the data classes one after another, so that static destruction takes
 * them down in reverse.
 */
#include "CreatorOrder.h"

#include "CZQBookDAOImpl.h"
#include "CZQCommonDAOFactoryImpl.h"
#include "CZQConfMgrImpl.h"
#include "CZQDAOAbstractFactoryImpl.h"
#include "CZQEventObserverImpl.h"
#include "CZQReadHistoryDAOImpl.h"
#include "CZQSecurityEngineImpl.h"

namespace {
template <class T>
void Build() {
  CZVCreator<T, T::kClassId>::GetCreator();
}
}  // namespace

// The DAO abstract factory's creator, built last, is destroyed first, while those below it still
// exist.
void PrepareCreatorOrder() {
  Build<CZQReadHistoryDAOImpl>();
  Build<CZQBookDAOImpl>();
  Build<CZQCommonDAOFactoryImpl>();
  Build<CZQEventObserverImpl>();
  Build<CZQSecurityEngineImpl>();
  Build<CZQConfMgrImpl>();
  Build<CZQDAOAbstractFactoryImpl>();
}
