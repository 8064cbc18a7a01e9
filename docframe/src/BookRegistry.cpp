/*
 * Ties frames to shared book records through two vectors: m_records owns the records, and m_frames
 * pairs a frame with a plain pointer to one of them. Register finds a record by identity or builds
 * one, then adds the pair; Remove drops the pair and, once the count reaches zero, the record. A
 * record's refCount therefore equals the number of pairs that point to it. Instance makes the
 * registry on demand, while Exists asks without making it.
 */
#include "BookRegistry.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "ZQDAO.h"

namespace {
// Not an owner: nothing of the registry may be freed by the module's unload, after the modules
// its records hold references into may have gone. The last frame's close frees it.
BookRegistry* s_registry = nullptr;
}  // namespace

BookRegistry& BookRegistry::Instance() {
  if (!s_registry) s_registry = new BookRegistry();
  return *s_registry;
}

bool BookRegistry::Exists() { return s_registry != nullptr; }

void BookRegistry::DeleteIfEmpty() {
  if (s_registry && s_registry->m_frames.empty() && s_registry->m_records.empty())
    std::unique_ptr<BookRegistry> gone(std::exchange(s_registry, nullptr));
}

BookRegistryRecord* BookRegistry::FindRecord(const CBookInfo& identity) const {
  for (const std::unique_ptr<BookRegistryRecord>& record : m_records) {
    const CBookInfo& info = record->book.info;
    // A content digest decides alone, so two copies of a book under different paths share one
    // record. Empty files match by path digest, and never match a file with content.
    if (!identity.contentDigest.IsEmpty()) {
      if (info.contentDigest == identity.contentDigest) return record.get();
    } else if (info.contentDigest.IsEmpty() && info.pathDigest == identity.pathDigest) {
      return record.get();
    }
  }
  return nullptr;
}

bool BookRegistry::Register(CZQFrameImplVesp* frame, const CBookInfo& identity,
                            IZQCommonDAO* books) {
  // A frame already paired keeps its record whatever identity is passed; moving to another book
  // takes a Remove first.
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
    // The blob carries the key in and the stored record out; if any step fails, the key itself
    // becomes the record.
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
    record = made.get();
    // Only the unique_ptr moves, so record stays valid here and when m_records grows later.
    m_records.push_back(std::move(made));
  }
  m_frames.push_back({frame, record});
  return true;
}

void BookRegistry::Remove(CZQFrameImplVesp* frame) {
  auto it = std::find_if(m_frames.begin(), m_frames.end(),
                         [&](const Pair& pair) { return pair.frame == frame; });
  if (it == m_frames.end()) return;
  // Copied out first, since the erase invalidates the iterator.
  BookRegistryRecord* record = it->record;
  m_frames.erase(it);
  if (--record->refCount > 0) return;
  m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                 [&](const std::unique_ptr<BookRegistryRecord>& held) {
                                   return held.get() == record;
                                 }),
                  m_records.end());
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
