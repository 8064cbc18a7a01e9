/*
 * Keeps the reading history in memory and answers lookups, edits and counts from there. Init loads
 * the file and must come first, since it supplies the path that Flush rewrites as a whole.
 * Insertions and updates re-sort the list, so QueryIds hands out ids newest first. Callers pass
 * records and keys as serialized blobs and name a record by its id, which is good only for the
 * life of this store object.
 */
#include "CZQReadHistoryDAOImpl.h"

#include <algorithm>

#include "DamagedFile.h"
#include "HistoryXml.h"
#include "ZQFileUtil.h"
#include "ZQTextUtil.h"
#include "ZvTrakLog.h"
#include "kit/Guard.h"

namespace {

// Local paths match when equal with the ASCII letters folded; other characters exactly.
bool SamePath(const CWString& a, const CWString& b) {
  // Adding 32 turns 'A' (65) into 'a' (97), so "C:\Books" matches "c:\books", while "É" and "é"
  // stay different.
  if (a.GetLength() != b.GetLength()) return false;
  const wchar_t* p = a.GetString();
  const wchar_t* q = b.GetString();
  for (int i = 0, n = a.GetLength(); i < n; ++i) {
    wchar_t x = p[i] >= L'A' && p[i] <= L'Z' ? p[i] + 32 : p[i];
    wchar_t y = q[i] >= L'A' && q[i] <= L'Z' ? q[i] + 32 : q[i];
    if (x != y) return false;
  }
  return true;
}

bool PathExists(const wchar_t* path, bool* isFolder) {
  DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  *isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return true;
}

}  // namespace

int CZQReadHistoryDAOImpl::Init(IZVString* path) {
  return kit::Guarded(0, [&] {
    wl::CCritSecLock hold(m_lock);
    // A repeated call succeeds without reading again, and its path is ignored.
    if (m_initialised) return 1;
    if (!path) return 0;
    m_path = path->GetString();
    TrakLog(L"histroy file:%s", m_path.GetString());
    CWString folder;
    if (GetParentFolder(m_path, folder)) CreateDirectoryPath(folder);
    wl::CCritSecLock file(m_fileLock);
    LoadHistoryFile();
    // Set last, so that an exception during loading leaves the store open to another Init.
    m_initialised = true;
    return 1;
  });
}

void CZQReadHistoryDAOImpl::LoadHistoryFile() {
  m_records.clear();
  bool isFolder = false;
  if (PathExists(m_path, &isFolder) && !isFolder) {
    bool read = false;
    CZVPtr<IZVBuffer> bytes;
    CWString text;
    int skipped = 0;
    // Failing to read, decode or parse counts alike as an unreadable file; a missing file is
    // simply an empty history.
    if (SUCCEEDED(bytes.CreateInstance(4)) && bytes && ReadFileToBuffer(m_path, bytes.p) &&
        DecodeText(bytes->GetData(), bytes->GetSize(), text)) {
      read = ReadHistoryXml(text, m_records, &skipped);
    }
    if (!read) {
      m_records.clear();
      // When the move fails, the flag makes SaveHistoryFile try it again before it writes.
      m_fileKeptBack = !KeepDamagedFileAside(m_path);
    } else if (skipped) {
      TrakLog(L"history file: %d damaged items dropped", skipped);
    }
  }
  // Sorting comes before numbering: three loaded records get ids 1, 2, 3 from newest to oldest,
  // and the next insertion gets 4.
  SortHistoryByDate();
  for (COpenHistoryVesp& record : m_records) record.id = m_nextId++;
}

// Works in two stages: the list is turned into text and numbered under m_lock, then written under
// m_fileLock alone. Init nests the two locks in the order m_lock, m_fileLock, so m_lock must not
// be taken in the second stage.
bool CZQReadHistoryDAOImpl::SaveHistoryFile() {
  CWString text;
  unsigned list = 0;
  CWString path;
  {
    wl::CCritSecLock hold(m_lock);
    if (!WriteHistoryXml(m_records, text)) return false;
    list = ++m_listsTaken;
    path = m_path;
  }
  // The window thread goes on with the records while the file is written.
  wl::CCritSecLock file(m_fileLock);
  // Example: flush A takes list 1 and flush B list 2, and B gets the file first. A then finds 1 <
  // 2 and reports success without writing.
  if (list < m_listWritten) return true;  // a later list is in the file already
  if (m_fileKeptBack) {
    bool isFolder = false;
    if (PathExists(path, &isFolder) && !isFolder && !KeepDamagedFileAside(path)) return false;
    m_fileKeptBack = false;
  }
  if (!WriteUnicodeText(text, path)) return false;
  // Recorded only after a successful write, so a failed newer list does not keep an older one from
  // being saved.
  m_listWritten = list;
  return true;
}

// Dates compare as text, so the order is by time only if the date format sorts that way. Records
// with equal dates keep their relative order.
void CZQReadHistoryDAOImpl::SortHistoryByDate() {
  std::stable_sort(
      m_records.begin(), m_records.end(),
      [](const COpenHistoryVesp& a, const COpenHistoryVesp& b) { return a.date > b.date; });
}

// The pointer goes into m_records and is good only until the vector is changed or sorted.
COpenHistoryVesp* CZQReadHistoryDAOImpl::FindHistoryByPath(const CWString& path) {
  for (COpenHistoryVesp& record : m_records) {
    if (SamePath(record.local_path, path)) return &record;
  }
  return nullptr;
}

bool CZQReadHistoryDAOImpl::ReadKey(IZVBuffer* keyOrNull, CWString& path) {
  // An empty path means no filter, which is what a null key gives, and also a key whose local_path
  // is empty.
  path.Empty();
  if (!keyOrNull) return true;
  COpenHistoryVesp key;
  if (!key.Deserialize(keyOrNull)) return false;
  path = key.local_path;
  return true;
}

int CZQReadHistoryDAOImpl::SaveRecord(IZVBuffer* record, int* outId, int* outExisted) {
  return kit::Guarded(0, [&] {
    wl::CCritSecLock hold(m_lock);
    if (!record) return 0;
    COpenHistoryVesp given;
    // A blob cut short would update the entry of its path with empty date and position; a
    // field no file can give back would make the whole history unreadable at the next start.
    if (!given.Deserialize(record)) return 0;
    if (given.local_path.IsEmpty() || !HistoryRecordStorable(given)) return 0;
    int id = 0;
    int existed = 0;
    if (COpenHistoryVesp* stored = FindHistoryByPath(given.local_path)) {
      // The path identifies a record: saving a known path replaces its fields but keeps its id.
      // The id is copied first because the assignment overwrites it with the one in the blob.
      id = stored->id;
      *stored = given;
      stored->id = id;
      existed = 1;
    } else {
      id = m_nextId++;
      given.id = id;
      m_records.push_back(given);
    }
    SortHistoryByDate();
    if (outId) *outId = id;
    if (outExisted) *outExisted = existed;
    return 1;
  });
}

// Changes memory only; the file keeps the record until the next Flush. The remaining records keep
// their ids.
int CZQReadHistoryDAOImpl::DeleteRecord(int id) {
  wl::CCritSecLock hold(m_lock);
  auto it = std::find_if(m_records.begin(), m_records.end(),
                         [id](const COpenHistoryVesp& r) { return r.id == id; });
  if (it == m_records.end()) return 0;
  m_records.erase(it);
  return 1;
}

int CZQReadHistoryDAOImpl::DeleteAll() {
  wl::CCritSecLock hold(m_lock);
  m_records.clear();
  return 1;
}

int CZQReadHistoryDAOImpl::GetRecord(int id, IZVBuffer* out) {
  return kit::Guarded(0, [&] {
    wl::CCritSecLock hold(m_lock);
    if (!out) return 0;
    for (const COpenHistoryVesp& record : m_records) {
      if (record.id == id) return record.Serialize(out) ? 1 : 0;
    }
    return 0;
  });
}

int CZQReadHistoryDAOImpl::GetCount(IZVBuffer* keyOrNull, int* out) {
  return kit::Guarded(0, [&] {
    wl::CCritSecLock hold(m_lock);
    if (!out) return 0;
    CWString path;
    if (!ReadKey(keyOrNull, path)) return 1;  // a key that does not read: *out untouched
    if (path.IsEmpty()) {
      *out = static_cast<int>(m_records.size());
    } else {
      *out = static_cast<int>(
          std::count_if(m_records.begin(), m_records.end(),
                        [&](const COpenHistoryVesp& r) { return SamePath(r.local_path, path); }));
    }
    return 1;
  });
}

int CZQReadHistoryDAOImpl::QueryIds(IZVBuffer* keyOrNull, int* ids, int* inOutCount) {
  return kit::Guarded(0, [&] {
    wl::CCritSecLock hold(m_lock);
    if (!ids || !inOutCount) return 0;
    CWString path;
    if (!ReadKey(keyOrNull, path)) return 0;
    // The count is the array's capacity on entry and the number of ids written on return. With
    // room for 2 and 5 matches, the two newest ids are written and the count stays 2.
    int room = *inOutCount;
    int written = 0;
    for (const COpenHistoryVesp& record : m_records) {
      if (written >= room) break;
      if (path.IsEmpty() || SamePath(record.local_path, path)) ids[written++] = record.id;
    }
    *inOutCount = written;
    return 1;
  });
}

int CZQReadHistoryDAOImpl::Flush() {
  return kit::Guarded(0, [&] { return SaveHistoryFile() ? 1 : 0; });
}
