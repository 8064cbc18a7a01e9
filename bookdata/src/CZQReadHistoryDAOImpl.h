// The reading history: records newest first in memory, read once from "history.xml" at Init
// and written back only by Flush. Ids are assigned at load and on insertion, never stored.
#pragma once

#include <vector>

#include "WString.h"
#include "ZQDAO.h"
#include "ZQRecords.h"

class CZQReadHistoryDAOImpl : public CZVObjectRoot<IZQCommonDAO, 1055> {
 public:
  CZQReadHistoryDAOImpl() : m_nextId(1), m_initialised(false), m_fileKeptBack(false) {}

  int SaveRecord(IZVBuffer* record, int* outId, int* outExisted) override;
  int Reserved6(int) override { return 0; }
  int DeleteRecord(int id) override;
  int DeleteAll() override;
  int GetRecord(int id, IZVBuffer* out) override;
  int Reserved10(int) override { return 0; }
  int GetCount(IZVBuffer* keyOrNull, int* out) override;
  int QueryIds(IZVBuffer* keyOrNull, int* ids, int* inOutCount) override;
  int Flush() override;
  int Init(IZVString* path) override;
  int Uninit() override { return 0; }

 private:
  virtual int Reserved16(int) { return 0; }
  virtual int Reserved17(int) { return 0; }

  void LoadHistoryFile();
  bool SaveHistoryFile();
  void SortHistoryByDate();
  COpenHistoryVesp* FindHistoryByPath(const CWString& path);
  // A key blob: false when it does not deserialize; *path = its local_path (empty: all).
  static bool ReadKey(IZVBuffer* keyOrNull, CWString& path);

  int m_nextId;
  bool m_initialised;
  // The file could not be read and could not be moved aside yet: Flush must not replace it.
  bool m_fileKeptBack;
  CWString m_path;
  std::vector<COpenHistoryVesp> m_records;
};
