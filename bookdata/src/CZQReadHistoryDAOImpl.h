// The reading history: records newest first in memory, read once from "history.xml" at Init
// and written back only by Flush. Ids are assigned at load and on insertion, never stored.
// Every operation takes the store's lock: the frame flushes the file from a thread of its own
// while the window thread goes on using the store. Flushes that overlap write their lists in
// the order they were taken, so the file never goes back to an older list.
#pragma once

#include <vector>

#include "WString.h"
#include "ZQDAO.h"
#include "ZQRecords.h"
#include "winlayer/CritSec.h"

class CZQReadHistoryDAOImpl : public CZVObjectRoot<IZQCommonDAO, 1055> {
 public:
  CZQReadHistoryDAOImpl() = default;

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

  void LoadHistoryFile();  // with both locks held
  bool SaveHistoryFile();
  void SortHistoryByDate();
  COpenHistoryVesp* FindHistoryByPath(const CWString& path);
  // A key blob: false when it does not deserialize; *path = its local_path (empty: all).
  static bool ReadKey(IZVBuffer* keyOrNull, CWString& path);

  wl::CCritSec m_lock;  // the records, the ids, the path
  int m_nextId = 1;
  bool m_initialised = false;
  CWString m_path;
  std::vector<COpenHistoryVesp> m_records;
  unsigned m_listsTaken = 0;  // lists taken for the file, counted (m_lock)

  wl::CCritSec m_fileLock;  // the file; taken after m_lock, never the other way
  // The file could not be read and could not be moved aside yet: Flush must not replace it.
  bool m_fileKeptBack = false;
  unsigned m_listWritten = 0;  // the number of the list the file holds (m_fileLock)
};
