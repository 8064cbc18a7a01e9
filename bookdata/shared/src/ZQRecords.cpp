/*
 * Turns records into a flat byte stream and back, field after field. No names or tags are stored,
 * so each ReadItems must take the fields in exactly the order its WriteItems puts them. The &&
 * chains stop at the first failure, and a failed read leaves the fields before it already changed.
 */
#include "ZQRecords.h"

bool CBase::WriteBaseItems(CSerializer& w) const { return w.WriteInt(id) && w.WriteString(extra); }

bool CBase::ReadBaseItems(CSerializer& r) { return r.ReadInt(id) && r.ReadString(extra); }

bool COpenHistoryVesp::WriteItems(CSerializer& w) const {
  return WriteBaseItems(w) && w.WriteString(name) && w.WriteString(local_path) && w.WriteString(date) &&
         w.WriteInt(size) && w.WriteString(cover_path) && w.WriteString(progress);
}

bool COpenHistoryVesp::ReadItems(CSerializer& r) {
  return ReadBaseItems(r) && r.ReadString(name) && r.ReadString(local_path) && r.ReadString(date) &&
         r.ReadInt(size) && r.ReadString(cover_path) && r.ReadString(progress);
}

bool CBookInfo::WriteItems(CSerializer& w) const {
  // The 64-bit size goes out as two 32-bit halves, low first: 0x100000002 is written as 2, then 1.
  return WriteBaseItems(w) && w.WriteInt(static_cast<int>(fileSize & 0xFFFFFFFFu)) &&
         w.WriteInt(static_cast<int>(fileSize >> 32)) && w.WriteString(path) && w.WriteString(contentDigest) &&
         w.WriteString(pathDigest);
}

bool CBookInfo::ReadItems(CSerializer& r) {
  if (!ReadBaseItems(r)) return false;
  int low = 0;
  if (!r.ReadInt(low)) return false;
  // Without the unsigned cast, a low half of 0xFFFFFFFF, read as -1, would sign-extend and fill
  // the upper bits with ones.
  fileSize = (fileSize & ~0xFFFFFFFFull) | static_cast<unsigned>(low);
  int high = 0;
  if (!r.ReadInt(high)) return false;
  fileSize = (static_cast<unsigned long long>(static_cast<unsigned>(high)) << 32) | static_cast<unsigned>(low);
  return r.ReadString(path) && r.ReadString(contentDigest) && r.ReadString(pathDigest);
}

bool CBookVesp::WriteItems(CSerializer& w) const {
  // The nested info comes last and brings its own id and extra.
  return WriteBaseItems(w) && w.WriteString(name) && w.WriteString(local_path) && w.WriteString(date) &&
         w.WriteInt(size) && w.WriteString(cover_path) && w.WriteString(progress) && w.WriteString(extend_info) &&
         w.WriteString(book_mark) && info.WriteItems(w);
}

bool CBookVesp::ReadItems(CSerializer& r) {
  return ReadBaseItems(r) && r.ReadString(name) && r.ReadString(local_path) && r.ReadString(date) &&
         r.ReadInt(size) && r.ReadString(cover_path) && r.ReadString(progress) && r.ReadString(extend_info) &&
         r.ReadString(book_mark) && info.ReadItems(r);
}
