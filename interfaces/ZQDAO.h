// The record stores of the data library and the factories that hand them out. Records travel
// as CSerializer blobs (bookdata/shared) in IZVBuffer objects. Results: 1 success, 0 failure.
//
// Chain shared by every client: create class 1038 (IZQDAOAbstractFactory), GetDAOFactory
// (ZQDAOFactoryCommon), GetDAO (ZQStoreReadHistory or ZQStoreBook).
#pragma once

#include "ZVObject.h"
#include "ZVValues.h"

enum : unsigned {
  ZQDAOFactoryCommon = 2,
  ZQStoreReadHistory = 17,
  ZQStoreBook = 1056,
};

struct IZQCommonDAO : IZVInterface {
  ZV_INTERFACE_ID(1034);
  // History: adds the record or updates the entry of its local_path (outId, outExisted may be
  // null). Books: writes the book's file (outId and outExisted untouched).
  virtual int SaveRecord(IZVBuffer* record, int* outId, int* outExisted) = 0;
  virtual int Reserved6(int) = 0;
  virtual int DeleteRecord(int id) = 0;
  virtual int DeleteAll() = 0;
  // History: the record with that id into inOut. Books: the record found by the key record
  // in inOut (its digests), id ignored.
  virtual int GetRecord(int id, IZVBuffer* inOut) = 0;
  virtual int Reserved10(int) = 0;
  virtual int GetCount(IZVBuffer* keyOrNull, int* out) = 0;
  // Ids newest first, at most *inOutCount of them; the number written goes to *inOutCount.
  virtual int QueryIds(IZVBuffer* keyOrNull, int* ids, int* inOutCount) = 0;
  virtual int Flush() = 0;
  virtual int Init(IZVString* path) = 0;
  virtual int Uninit() = 0;
};

struct IZQDAOFactory : IZVInterface {
  ZV_INTERFACE_ID(1036);
  // The store of that type, created and initialised once, with one reference for the caller.
  virtual int GetDAO(unsigned type, IZQCommonDAO** out) = 0;
};

struct IZQDAOAbstractFactory : IZVInterface {
  ZV_INTERFACE_ID(1038);
  // The DAO factory of that type (only ZQDAOFactoryCommon), with one reference for the caller.
  virtual int GetDAOFactory(unsigned type, IZQDAOFactory** out) = 0;
};
