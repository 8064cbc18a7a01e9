#include "CZQFrameImplVesp.h"

#include <time.h>
#include <wchar.h>

#include <map>

#include "BookIdentity.h"
#include "BookRegistry.h"
#include "BookmarkXml.h"
#include "CZQBookMarkImpl.h"
#include "EngineCategory.h"
#include "RecordWriter.h"
#include "ZQErrors.h"
#include "ZvTrakLog.h"
#include "kit/Guard.h"
#include "kit/Handles.h"

CZVPtr<IZQCommonDAO> GetFrameStore(unsigned type) {
  CZVPtr<IZQCommonDAO> store;
  CZVPtr<IZQDAOAbstractFactory> abstractFactory;
  if (FAILED(abstractFactory.CreateInstance(1038))) return store;
  CZVPtr<IZQDAOFactory> factory;
  if (!abstractFactory->GetDAOFactory(ZQDAOFactoryCommon, factory.Receive()) || !factory)
    return store;
  if (!factory->GetDAO(type, store.Receive())) store.Release();
  return store;
}

namespace {

// The file name without its extension: up to the last '.', trailing dots removed.
CWString TitleOfPath(const CWString& path) {
  const int slash = path.ReverseFind(L'\\');
  CWString name = slash >= 0 ? path.Mid(slash + 1) : path;
  const int dot = name.ReverseFind(L'.');
  if (dot >= 0) name = name.Left(dot);
  name.TrimRight(L'.');
  return name;
}

int LowFileSize(const CWString& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!::GetFileAttributesExW(path.GetString(), GetFileExInfoStandard, &data)) return 0;
  return static_cast<int>(data.nFileSizeLow);
}

CWString LocalTimeText() {
  const time_t now = time(nullptr);
  struct tm local = {};
  if (localtime_s(&local, &now) != 0) return CWString();
  wchar_t text[64] = {};
  if (!wcsftime(text, 64, L"%Y-%m-%d_%H-%M-%S", &local)) return CWString();
  return CWString(text);
}

CWString PositionText(IZQDocument* document) {
  CZVPtr<IZVString> position;
  if (FAILED(position.CreateInstance(3))) return CWString();
  if (FAILED(document->GetPositionString(position.p, nullptr))) return CWString();
  return CWString(position->GetString());
}

// The frames whose save timer runs, by the timer's id (window thread only).
std::map<UINT_PTR, CZQFrameImplVesp*>& SaveTimers() {
  static std::map<UINT_PTR, CZQFrameImplVesp*> s_timers;
  return s_timers;
}

void CALLBACK OnSaveTimer(HWND, UINT, UINT_PTR id, DWORD) {
  auto it = SaveTimers().find(id);
  if (it == SaveTimers().end()) {
    KillTimer(nullptr, id);
    return;
  }
  CZQFrameImplVesp* frame = it->second;
  kit::GuardedRun([&] { frame->SaveReadingPlace(); });
}

}  // namespace

CZQFrameImplVesp::CZQFrameImplVesp() { m_books = GetFrameStore(ZQStoreBook); }

CZQFrameImplVesp::~CZQFrameImplVesp() {
  kit::GuardedRun([&] { Close(); });
  BookRegistry::DeleteIfEmpty();
  // The last frame gone: what still waits is written and the writing thread ends.
  if (!BookRegistry::Exists()) RecordWriter::Shutdown();
}

HRESULT CZQFrameImplVesp::Open(IZVString* path, ZQOpenParams* params) {
  if (!path || !params) return E_FAIL;
  // A frame holds one document: the one it had is saved and closed first, so nothing of it
  // stays registered or is written under the new book's identity.
  if (m_document || (BookRegistry::Exists() && BookRegistry::Instance().RecordOf(this))) Close();
  return kit::GuardedHr([&]() -> HRESULT {
    m_path = path->GetString();
    m_parent = params->parent;
    m_client = CZVPtr<IZQFrameNotifier>(params->notifier);

    TrakLog(L"#Start:TraceOpenBook_QuerBookInfo");
    CBookInfo identity;
    if (!ComputeBookIdentity(m_path, identity)) return E_FAIL;
    m_identity = identity;
    TrakLog(L"MakeBookInfo Flag");
    if (!BookRegistry::Instance().Register(this, m_identity, m_books.p)) return E_FAIL;
    TrakLog(L"#End:TraceOpenBook_QuerBookInfo");
    return OpenDocument(m_path, params);
  });
}

HRESULT CZQFrameImplVesp::OpenDocument(const CWString& path, ZQOpenParams* params) {
  BookRegistryRecord* record = BookRegistry::Instance().RecordOf(this);
  if (!record) return E_FAIL;

  // The copy for the engine: the caller's members with references of their own, the client
  // notifier, and the book's stored page tables in pageInfo.
  CZQOpenRecord copy(*params);
  // The engine reports to the relay, which passes every notice to the client notifier; the
  // frame hears from it when the reading place moves.
  if (!m_relay) m_relay.Attach(CZQEngineRelay::Make(this));
  copy.notifier = m_relay ? static_cast<IZQFrameNotifier*>(m_relay.p) : m_client.p;
  if (!copy.pageInfo) copy.pageInfo.CreateInstance(3);
  if (copy.pageInfo) copy.pageInfo->SetString(record->book.extend_info.GetString());

  const unsigned category = CategoryOfPath(path);
  TrakLog(L"#Start:TraceOpenBook_CreateDocument");
  TrakLog(L"#Start:KernelPrepare");
  HRESULT result = ZQ_E_NO_ENGINE;
  IZVFactory* factory = ZVGetFactory();
  unsigned classId = factory ? factory->FindFirstClassByCategory(category) : 0;
  while (classId != 0) {
    CZVPtr<IZQDocumentFactory> engine;
    if (SUCCEEDED(engine.CreateInstance(classId)) && engine) {
      CZVPtr<IZQDocument> document;
      // By value: the callee releases the references of its copy before it returns.
      const HRESULT hr =
          engine->CreateDocument(path.GetString(), params->parent, copy.Record(), document.Receive());
      if (hr != E_NOTIMPL) {
        result = hr;
        if (SUCCEEDED(hr) && document) m_document.QueryFrom(document.p);
        if (SUCCEEDED(hr) && !m_document) result = E_FAIL;
        break;
      }
    }
    classId = factory->FindNextClassByCategory(category, classId);
  }
  TrakLog(L"#End:TraceOpenBook_CreateDocument");
  return result;
}

HRESULT CZQFrameImplVesp::Close() {
  HRESULT result = E_FAIL;
  StopSaveTimer();
  if (m_document) {
    m_client.Release();
    // The writes below are the book's last: none of this frame's waits behind them.
    if (RecordWriter* writer = RecordWriter::Existing()) writer->Forget(WriterKey());
    const bool history =
        kit::Guarded(false, [&] { return WriteHistory(GetFrameStore(ZQStoreReadHistory).p); });
    const bool book = kit::Guarded(false, [&] { return WriteBookRecord(); });
    m_document.Release();
    // A write that failed is reported, never taken for a saved book.
    result = history && book ? S_OK : E_FAIL;
    if (!history || !book) TrakLog(L"Frame Close: history %d book %d", history, book);
  }
  if (m_relay) m_relay->Detach();
  m_relay.Release();
  m_savedPlace.Empty();
  m_bookmarks.Release();
  if (BookRegistry::Exists()) BookRegistry::Instance().Remove(this);
  return result;
}

std::wstring CZQFrameImplVesp::WriterKey() const {
  if (!m_identity.contentDigest.IsEmpty())
    return std::wstring(L"00") + m_identity.contentDigest.GetString();
  return std::wstring(L"01") + m_identity.pathDigest.GetString();
}

void CZQFrameImplVesp::ReadingPlaceMoved() {
  if (!m_document) return;  // the open's own reports: nothing was read yet
  // The wait runs from the first move not yet saved, so steady paging is saved as it goes. A
  // window thread kept busy by input delays its timer; the move that finds the wait over saves.
  if (m_saveTimer) {
    if (GetTickCount() - m_firstUnsavedMove >= kSaveWithinMs) SaveReadingPlace();
    return;
  }
  m_firstUnsavedMove = GetTickCount();
  m_saveTimer = SetTimer(nullptr, 0, kSaveWithinMs, OnSaveTimer);
  if (m_saveTimer) SaveTimers()[m_saveTimer] = this;
}

void CZQFrameImplVesp::StopSaveTimer() {
  if (!m_saveTimer) return;
  KillTimer(nullptr, m_saveTimer);
  SaveTimers().erase(m_saveTimer);
  m_saveTimer = 0;
}

void CZQFrameImplVesp::SaveReadingPlace() {
  StopSaveTimer();
  if (!m_document) return;
  CZVPtr<IZVString> position;
  if (FAILED(position.CreateInstance(3)) ||
      FAILED(m_document->GetPositionString(position.p, nullptr)))
    return;
  const CWString place(position->GetString());
  if (place == m_savedPlace) return;
  CZVPtr<IZQCommonDAO> history = GetFrameStore(ZQStoreReadHistory);
  if (history && WriteHistory(history.p)) RecordWriter::Instance().FlushHistory(history.p);
  SaveBookRecordLater();
  m_savedPlace = place;
}

void CZQFrameImplVesp::SaveBookRecordLater() {
  if (!m_document || !m_books) return;
  CBookVesp book;
  CZVPtr<IZVBuffer> blob;
  if (!BuildBookRecord(false, book) || FAILED(blob.CreateInstance(4)) || !book.Serialize(blob.p))
    return;
  RecordWriter::Instance().SaveBook(WriterKey(), m_books.p, blob.p);
}

bool CZQFrameImplVesp::WriteHistory(IZQCommonDAO* history) {
  if (!history) return true;  // no store: the write is skipped
  COpenHistoryVesp entry;
  COpenHistoryVesp key;
  key.local_path = m_path;
  CZVPtr<IZVBuffer> blob;
  if (FAILED(blob.CreateInstance(4)) || !key.Serialize(blob.p)) return false;
  int id = 0, count = 1;
  bool existing = false;
  if (history->QueryIds(blob.p, &id, &count) && count == 1) {
    CZVPtr<IZVBuffer> stored;
    if (SUCCEEDED(stored.CreateInstance(4)) && history->GetRecord(id, stored.p) &&
        entry.Deserialize(stored.p))
      existing = true;
  }
  if (!existing) {
    entry = COpenHistoryVesp();
    entry.name = TitleOfPath(m_path);
    entry.local_path = m_path;
    entry.size = LowFileSize(m_path);
    entry.date = LocalTimeText();
  }
  CZVPtr<IZVString> position;
  if (SUCCEEDED(position.CreateInstance(3)) &&
      SUCCEEDED(m_document->GetPositionString(position.p, nullptr)))
    entry.progress = position->GetString();
  CZVPtr<IZVBuffer> out;
  return SUCCEEDED(out.CreateInstance(4)) && entry.Serialize(out.p) &&
         history->SaveRecord(out.p, nullptr, nullptr);
}

bool CZQFrameImplVesp::BuildBookRecord(bool atClose, CBookVesp& book) {
  BookRegistryRecord* record =
      BookRegistry::Exists() ? BookRegistry::Instance().RecordOf(this) : nullptr;
  book = CBookVesp();
  book.name = TitleOfPath(m_path);
  book.local_path = m_path;
  book.size = LowFileSize(m_path);
  book.date = LocalTimeText();
  book.progress = PositionText(m_document.p);
  if (atClose) {
    CZVPtr<IZVString> pageInfo;
    if (SUCCEEDED(pageInfo.CreateInstance(3)) && SUCCEEDED(m_document->GetPageInfo(pageInfo.p)))
      book.extend_info = pageInfo->GetString();
  } else if (record) {
    book.extend_info = record->book.extend_info;
  }
  if (record) {
    // A stored text that could not be read stays as it was until the list gains bookmarks.
    const bool keepStored =
        !record->bookmarks || (record->bookmarksUnreadable && record->bookmarks->GetCount() == 0);
    book.book_mark = keepStored ? record->book.book_mark : WriteBookmarkXml(record->bookmarks.p);
  }
  book.info = m_identity;
  return true;
}

bool CZQFrameImplVesp::WriteBookRecord() {
  if (!m_books) return true;  // no store: the write is skipped
  CBookVesp book;
  CZVPtr<IZVBuffer> out;
  return BuildBookRecord(true, book) && SUCCEEDED(out.CreateInstance(4)) && book.Serialize(out.p) &&
         m_books->SaveRecord(out.p, nullptr, nullptr);
}

bool CZQFrameImplVesp::FetchBookmarkList() {
  if (m_bookmarks) return true;
  BookRegistryRecord* record =
      BookRegistry::Exists() ? BookRegistry::Instance().RecordOf(this) : nullptr;
  if (!record) return false;
  if (!record->bookmarks) {
    CZVPtr<IZVList> list;
    if (FAILED(list.CreateInstance(5))) return false;
    if (!ReadBookmarkXml(record->book.book_mark, list.p)) {
      list->RemoveAll();
      record->bookmarksUnreadable = !record->book.book_mark.IsEmpty();
    }
    record->bookmarks = list;
  }
  m_bookmarks = record->bookmarks;
  return true;
}

HRESULT CZQFrameImplVesp::GetBookmarkList(IZVList** out) {
  return kit::GuardedHr([&]() -> HRESULT {
    FetchBookmarkList();
    if (!out) return E_FAIL;
    *out = nullptr;
    if (!m_bookmarks) return E_FAIL;
    return m_bookmarks->QueryInterface(5, reinterpret_cast<void**>(out));
  });
}

void CZQFrameImplVesp::NotifyBookmarksChanged() {
  if (!BookRegistry::Exists()) return;
  BookRegistryRecord* record = BookRegistry::Instance().RecordOf(this);
  if (!record) return;
  // Over a copy: a receiver may close or open frames from inside its notice. A frame that left
  // the book meanwhile (or went) is not called.
  for (CZQFrameImplVesp* frame : BookRegistry::Instance().FramesOn(record)) {
    if (!BookRegistry::Exists() || BookRegistry::Instance().RecordOf(frame) != record) continue;
    frame->OnBookmarksChanged();
  }
}

int CZQFrameImplVesp::IndexOfBookmark(IZQDocumentBookmark* bookmark) {
  CZVPtr<IZVInterface> identity;
  if (FAILED(bookmark->QueryInterface(0, reinterpret_cast<void**>(identity.Receive()))) ||
      !identity)
    return -1;
  const unsigned index = m_bookmarks->Find(identity.p);
  return index < m_bookmarks->GetCount() ? static_cast<int>(index) : -1;
}

HRESULT CZQFrameImplVesp::AddBookmark(int, const wchar_t* label, const wchar_t* position) {
  if (!label || !position) return E_FAIL;
  return kit::GuardedHr([&]() -> HRESULT {
    // The stored list is read first, so adding never drops the bookmarks already kept.
    if (!FetchBookmarkList()) return E_FAIL;
    CZVPtr<IZQDocumentBookmark> bookmark = CZQBookMarkImpl::Make(label, position);
    if (!bookmark) return E_FAIL;
    const int added = m_bookmarks->Add(bookmark.p);
    if (added < 0) return E_FAIL;
    // Written as it is made: a kill or a crash keeps the change.
    SaveBookRecordLater();
    NotifyBookmarksChanged();
    return S_OK;
  });
}

HRESULT CZQFrameImplVesp::SetBookmarkLabel(IZQDocumentBookmark* bookmark, const wchar_t* label) {
  if (!m_bookmarks || !bookmark || !label) return E_FAIL;
  return kit::GuardedHr([&]() -> HRESULT {
    // Only this book's bookmarks are renamed here.
    if (IndexOfBookmark(bookmark) < 0) return E_FAIL;
    const HRESULT hr = bookmark->SetLabel(label);
    if (FAILED(hr)) return hr;
    // Written as it is made: a kill or a crash keeps the change.
    SaveBookRecordLater();
    NotifyBookmarksChanged();
    return S_OK;
  });
}

HRESULT CZQFrameImplVesp::RemoveBookmark(IZQDocumentBookmark* bookmark) {
  if (!m_bookmarks || !bookmark) return E_FAIL;
  return kit::GuardedHr([&]() -> HRESULT {
    const int index = IndexOfBookmark(bookmark);
    if (index < 0) return E_FAIL;
    const HRESULT hr = m_bookmarks->RemoveAt(static_cast<unsigned>(index));
    if (FAILED(hr)) return hr;
    // Written as it is made: a kill or a crash keeps the change.
    SaveBookRecordLater();
    NotifyBookmarksChanged();
    return S_OK;
  });
}

HRESULT CZQFrameImplVesp::RemoveAllBookmarks() {
  if (!m_bookmarks) return E_FAIL;
  return kit::GuardedHr([&]() -> HRESULT {
    m_bookmarks->RemoveAll();
    // Written as it is made: a kill or a crash keeps the change.
    SaveBookRecordLater();
    NotifyBookmarksChanged();
    return S_OK;
  });
}
