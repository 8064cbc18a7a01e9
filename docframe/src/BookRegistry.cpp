#include "BookRegistry.h"

#include <algorithm>
#include <memory>
#include <new>

#include "ZQDAO.h"

namespace {
BookRegistry* s_registry = nullptr;
}  // namespace

BookRegistry& BookRegistry::Instance() {
  if (!s_registry) s_registry = new BookRegistry();
  return *s_registry;
}

bool BookRegistry::Exists() { return s_registry != nullptr; }

void BookRegistry::DeleteIfEmpty() {
  if (s_registry && s_registry->m_frames.empty() && s_registry->m_records.empty()) {
    delete s_registry;
    s_registry = nullptr;
  }
}

BookRegistryRecord* BookRegistry::FindRecord(const CBookInfo& identity) const {
  for (BookRegistryRecord* record : m_records) {
    const CBookInfo& info = record->book.info;
    if (!identity.contentDigest.IsEmpty()) {
      if (info.contentDigest == identity.contentDigest) return record;
    } else if (info.contentDigest.IsEmpty() && info.pathDigest == identity.pathDigest) {
      return record;
    }
  }
  return nullptr;
}

bool BookRegistry::Register(CZQFrameImplVesp* frame, const CBookInfo& identity,
                            IZQCommonDAO* books) {
  for (const Pair& pair : m_frames)
    if (pair.frame == frame) return true;
  BookRegistryRecord* record = FindRecord(identity);
  if (record) {
    ++record->refCount;
  } else {
    auto made = std::make_unique<BookRegistryRecord>();
    CBookVesp key;
    key.local_path = identity.path;
    key.info = identity;
    CZVPtr<IZVBuffer> blob;
    bool found = false;
    if (books && SUCCEEDED(blob.CreateInstance(4)) && key.Serialize(blob.p) &&
        books->GetRecord(-1, blob.p)) {
      CBookVesp stored;
      if (stored.Deserialize(blob.p)) {
        made->book = stored;
        found = true;
      }
    }
    if (!found) made->book = key;
    made->book.info = identity;
    made->refCount = 1;
    m_records.push_back(made.get());
    record = made.release();
  }
  m_frames.push_back({frame, record});
  return true;
}

void BookRegistry::Remove(CZQFrameImplVesp* frame) {
  auto it = std::find_if(m_frames.begin(), m_frames.end(),
                         [&](const Pair& pair) { return pair.frame == frame; });
  if (it == m_frames.end()) return;
  BookRegistryRecord* record = it->record;
  m_frames.erase(it);
  if (--record->refCount > 0) return;
  m_records.erase(std::remove(m_records.begin(), m_records.end(), record), m_records.end());
  delete record;
}

BookRegistryRecord* BookRegistry::RecordOf(const CZQFrameImplVesp* frame) const {
  for (const Pair& pair : m_frames)
    if (pair.frame == frame) return pair.record;
  return nullptr;
}

std::vector<CZQFrameImplVesp*> BookRegistry::FramesOn(const BookRegistryRecord* record) const {
  std::vector<CZQFrameImplVesp*> frames;
  for (const Pair& pair : m_frames)
    if (pair.record == record) frames.push_back(pair.frame);
  return frames;
}
