/*
 * Reaches the read-history store through two factories and finds its records by path.
 * FindHistoryRecord serializes a record that holds just the path, queries with it and takes the
 * first id.
 */
#include "HistoryStore.h"

CZVPtr<IZQCommonDAO> GetHistoryStore() {
  CZVPtr<IZQCommonDAO> store;
  CZVPtr<IZQDAOAbstractFactory> abstractFactory;
  if (FAILED(abstractFactory.CreateInstance(1038)) || !abstractFactory) return store;
  CZVPtr<IZQDAOFactory> factory;
  if (!abstractFactory->GetDAOFactory(ZQDAOFactoryCommon, factory.Receive()) || !factory)
    return store;
  if (!factory->GetDAO(ZQStoreReadHistory, store.Receive())) store.Release();
  return store;
}

CZVPtr<IZVBuffer> HistoryRecordBuffer(const COpenHistoryVesp& record) {
  CZVPtr<IZVBuffer> buffer;
  if (FAILED(buffer.CreateInstance(4)) || !buffer || !record.Serialize(buffer.p)) buffer.Release();
  return buffer;
}

int FindHistoryRecord(IZQCommonDAO* store, const wchar_t* path, COpenHistoryVesp* out) {
  if (!store || !path || !*path) return 0;
  COpenHistoryVesp key;
  key.local_path = path;
  CZVPtr<IZVBuffer> keyBuffer = HistoryRecordBuffer(key);
  if (!keyBuffer) return 0;
  int id = 0;
  // In: room for one id, which is all that id can hold; out: the number found.
  int count = 1;
  if (!store->QueryIds(keyBuffer.p, &id, &count) || count < 1) return 0;
  if (out) {
    CZVPtr<IZVBuffer> record;
    if (SUCCEEDED(record.CreateInstance(4)) && record && store->GetRecord(id, record.p)) {
      COpenHistoryVesp found;
      // *out changes only once the record has decoded, but the id is returned even when it has
      // not.
      if (found.Deserialize(record.p)) *out = found;
    }
  }
  return id;
}
