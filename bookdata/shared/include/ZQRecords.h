// The records the data library exchanges with the frame and the reader: a reading-history
// entry, a book record and the identity of a book file. They cross module borders only as
// blobs (Serialize / Deserialize, CSerializer's byte form), whose item order is fixed:
//   COpenHistoryVesp: id, extra, name, local_path, date, size, cover_path, progress
//   CBookInfo:        id, extra, fileSize low, fileSize high, path, contentDigest, pathDigest
//   CBookVesp:        id, extra, name, local_path, date, size, cover_path, progress,
//                     extend_info, book_mark, then the seven items of info
#pragma once

#include "WString.h"
#include "ZQSerializer.h"
#include "ZVValues.h"

class CBase {
 public:
  CBase() : id(0) {}
  virtual ~CBase() {}

  // False when out is null or cannot hold the blob; otherwise out holds exactly the blob.
  virtual bool Serialize(IZVBuffer* out) const = 0;
  // False for a null buffer, a buffer without data, or a blob that ends before the last item
  // (the items read before the failing one keep their new values). Trailing bytes are ignored.
  virtual bool Deserialize(IZVBuffer* in) = 0;

  int id;          // assigned by the history store; 0 elsewhere
  CWString extra;  // no writer sets it

 protected:
  bool WriteBaseItems(CSerializer& writer) const;
  bool ReadBaseItems(CSerializer& reader);
  // Shared bodies of Serialize and Deserialize over a record's items.
  template <class R>
  static bool SerializeRecord(const R& record, IZVBuffer* out) {
    if (!out) return false;
    CSerializer writer;
    return record.WriteItems(writer) && writer.CopyTo(out);
  }
  template <class R>
  static bool DeserializeRecord(R& record, IZVBuffer* in) {
    if (!in || !in->GetData()) return false;
    CSerializer reader(in->GetData(), in->GetSize());
    return record.ReadItems(reader);
  }
};

class COpenHistoryVesp : public CBase {
 public:
  COpenHistoryVesp() : size(0) {}
  bool Serialize(IZVBuffer* out) const override { return SerializeRecord(*this, out); }
  bool Deserialize(IZVBuffer* in) override { return DeserializeRecord(*this, in); }

  bool WriteItems(CSerializer& writer) const;
  bool ReadItems(CSerializer& reader);

  CWString name;        // document title
  CWString local_path;  // full path: the key of the history
  CWString date;        // "%Y-%m-%d_%H-%M-%S", local time
  int size;             // file size in bytes
  CWString cover_path;
  CWString progress;    // the engine's reading-position text
};

class CBookInfo : public CBase {
 public:
  CBookInfo() : fileSize(0) {}
  bool Serialize(IZVBuffer* out) const override { return SerializeRecord(*this, out); }
  bool Deserialize(IZVBuffer* in) override { return DeserializeRecord(*this, in); }

  bool WriteItems(CSerializer& writer) const;
  bool ReadItems(CSerializer& reader);

  unsigned long long fileSize;
  CWString path;           // as the opener passed it
  CWString contentDigest;  // MD5 of the first min(size, 1 MiB) bytes; empty for an empty file
  CWString pathDigest;     // MD5 of the lower-cased path's UTF-16LE bytes
};

class CBookVesp : public CBase {
 public:
  CBookVesp() : size(0) {}
  bool Serialize(IZVBuffer* out) const override { return SerializeRecord(*this, out); }
  bool Deserialize(IZVBuffer* in) override { return DeserializeRecord(*this, in); }

  bool WriteItems(CSerializer& writer) const;
  bool ReadItems(CSerializer& reader);

  CWString name;
  CWString local_path;
  CWString date;
  int size;
  CWString cover_path;
  CWString progress;
  CWString extend_info;  // the engine's page-table record text
  CWString book_mark;    // the bookmark list as XML text
  CBookInfo info;        // the book's identity
};
