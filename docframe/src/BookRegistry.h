// The module's registry of open books: one record per book that at least one frame has open,
// shared by those frames (its stored book record and its bookmark list), and which frame is on
// which record. UI thread only; made by the first frame that registers, deleted by the last
// frame's destruction when empty.
#pragma once

#include <memory>
#include <vector>

#include "ZQRecords.h"
#include "ZVPtr.h"
#include "ZVValues.h"

class CZQFrameImplVesp;
struct IZQCommonDAO;

struct BookRegistryRecord {
  int refCount = 0;
  CBookVesp book;               // as stored when the record was made
  CZVPtr<IZVList> bookmarks;    // empty until a frame fetches the list
  bool bookmarksUnreadable = false;  // the stored bookmark text could not be read
};

class BookRegistry {
 public:
  // The module's registry, made on first use.
  static BookRegistry& Instance();
  // Deletes the registry when no frame and no record is left.
  static void DeleteIfEmpty();
  static bool Exists();

  // Registers the frame on the record of its book (by identity), making the record from the
  // book store when it is the first frame on the book. False when it cannot be made.
  bool Register(CZQFrameImplVesp* frame, const CBookInfo& identity, IZQCommonDAO* books);
  // Unregisters the frame; the last frame on a record deletes it with its bookmark list.
  void Remove(CZQFrameImplVesp* frame);
  BookRegistryRecord* RecordOf(const CZQFrameImplVesp* frame) const;
  // The frames on the record, in registration order (a copy: notices may change the registry).
  std::vector<CZQFrameImplVesp*> FramesOn(const BookRegistryRecord* record) const;

  size_t RecordCount() const { return m_records.size(); }
  size_t FrameCount() const { return m_frames.size(); }

 private:
  struct Pair {
    CZQFrameImplVesp* frame;
    BookRegistryRecord* record;
  };
  BookRegistryRecord* FindRecord(const CBookInfo& identity) const;

  std::vector<std::unique_ptr<BookRegistryRecord>> m_records;
  std::vector<Pair> m_frames;
};
