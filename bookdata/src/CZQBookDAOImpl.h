// The book store: one XML file per book under the books folder, found by the book's identity
// digests. Holds no records in memory.
#pragma once

#include "WString.h"
#include "ZQDAO.h"
#include "ZQRecords.h"

class CZQBookDAOImpl : public CZVObjectRoot<IZQCommonDAO, 1056> {
 public:
  CZQBookDAOImpl() : m_initialised(false) {}

  int SaveRecord(IZVBuffer* record, int* outId, int* outExisted) override;
  int Reserved6(int) override { return 0; }
  int DeleteRecord(int) override { return 0; }
  int DeleteAll() override { return 0; }
  int GetRecord(int id, IZVBuffer* inOut) override;
  int Reserved10(int) override { return 0; }
  int GetCount(IZVBuffer*, int*) override { return 0; }
  int QueryIds(IZVBuffer*, int*, int*) override { return 0; }
  int Flush() override { return 1; }
  int Init(IZVString* path) override;
  int Uninit() override { return 0; }

  // The book's file: <books>\00<k0k1>\<k>.xml from the content digest k, else
  // <books>\01<p0p1>\<p>.xml from the path digest p (the sub-folder is made only by a save).
  // False when both digests are empty or a digest holds anything but letters and digits.
  bool BookRecordPath(const CBookInfo& info, CWString& path) const;

 private:
  virtual int Reserved16(int) { return 0; }
  virtual int Reserved17(int) { return 0; }

  bool m_initialised;
  CWString m_folder;
};
