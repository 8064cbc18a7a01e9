/*
 * Keeps the open books and runs each one from open to close, with its entry in the reading
 * history. OpenBook probes the file, lets a BookBiz open it while m_opening holds it, and moves it
 * into m_books only on success. CloseBook and CloseAll take a book out of m_books and tell the
 * listener before they tear it down, so a call that comes back in meanwhile no longer finds it.
 * The zoom, page and refit calls go to the owner's current book and do nothing without one. The
 * history is flushed at the end of an open or close.
 */
#include "app/BookList.h"

#include <stdio.h>
#include <time.h>
#include <wchar.h>

#include <algorithm>

#include "HistoryStore.h"
#include "ZvTrakLog.h"
#include "app/BookBiz.h"
#include "app/PrintDlg.h"
#include "app/SettingBiz.h"
#include "kit/Handles.h"

namespace {

BookList* s_instance = nullptr;

int LowFileSize(const wchar_t* path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!path || !GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return 0;
  return static_cast<int>(data.nFileSizeLow);
}

// Every field is zero-padded and they run from year to second, so comparing two of these texts as
// strings also orders them by time.
CWString LocalTimeText() {
  const time_t now = time(nullptr);
  struct tm local = {};
  if (localtime_s(&local, &now) != 0) return CWString();
  wchar_t text[32] = {};
  wcsftime(text, 32, L"%Y-%m-%d_%H-%M-%S", &local);
  return CWString(text);
}

// 0 when the file opens for reading as a text stream (closed again at once), else the open
// result: only a missing file or folder is "not found" (the caller then drops its recent
// entry); a file another program holds or one we may not read is "no access", anything else a
// plain failure, and the entry stays.
int CheckReadable(const wchar_t* path) {
  if (!path || !*path) return ZQ_OPEN_NOT_FOUND;
  FILE* stream = _wfopen(path, L"r");
  if (stream) {
    fclose(stream);
    return 0;
  }
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
        error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH ||
        error == ERROR_INVALID_DRIVE || error == ERROR_BAD_PATHNAME)
      return ZQ_OPEN_NOT_FOUND;
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ? ZQ_OPEN_NO_ACCESS
                                                                           : ZQ_OPEN_FAILED;
  }
  // A folder has to be caught here: CreateFileW without backup semantics refuses one with access
  // denied, which would be reported below as no access.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return ZQ_OPEN_FAILED;
  // The stream open gives no Win32 reason, so this second open is made for its error code alone.
  // If it succeeds, the reason has not shown itself and the result is a plain failure.
  kit::CFileHandle probe(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  const DWORD error = probe ? ERROR_SUCCESS : GetLastError();
  if (probe) return ZQ_OPEN_FAILED;
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return ZQ_OPEN_NOT_FOUND;
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
                 error == ERROR_LOCK_VIOLATION
             ? ZQ_OPEN_NO_ACCESS
             : ZQ_OPEN_FAILED;
}

}  // namespace

BookList::BookList() {
  // Settings and dialog are created only if no instance exists yet; otherwise the member stays
  // empty and the destructor leaves the other owner's object alone.
  if (!CSettingBiz::Instance()) m_ownSettings.reset(new CSettingBiz());
  if (!CPrintDlg::Instance()) {
    m_printDialog.reset(new CPrintDlg([] { return MakeCurrentBookPrintDocument(); }));
  }
  s_instance = this;
}

BookList::~BookList() {
  // A book left open goes the way of every close: out of full screen, its frame closed (the
  // position written), the history flushed; then the print dialog and the settings.
  CloseAll();
  m_printDialog.reset();
  m_ownSettings.reset();
  // A list built later has replaced the pointer and must stay reachable when this one goes.
  if (s_instance == this) s_instance = nullptr;
}

BookList* BookList::Instance() { return s_instance; }

namespace {
BookList::OpenBooksListener s_openBooksListener = nullptr;
}  // namespace

void BookList::SetOpenBooksListener(OpenBooksListener listener) { s_openBooksListener = listener; }

// The listener gets the whole list of paths, not the change, so callers first bring m_books up to
// date.
void BookList::TellOpenBooks() const {
  if (!s_openBooksListener) return;
  std::vector<CWString> paths;
  paths.reserve(m_books.size());
  for (const std::unique_ptr<BookBiz>& book : m_books) paths.push_back(book->GetPath());
  s_openBooksListener(paths);
}

BookBiz* BookList::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_books[index].get() : nullptr;
}

BookBiz* BookList::FindByPath(const wchar_t* path) const {
  if (!path) return nullptr;
  for (const std::unique_ptr<BookBiz>& book : m_books) {
    if (_wcsicmp(book->GetPath(), path) == 0) return book.get();
  }
  return nullptr;
}

BookBiz* BookList::FindOpening(const wchar_t* path) const {
  if (!path) return nullptr;
  for (BookBiz* book : m_opening) {
    if (_wcsicmp(book->GetPath(), path) == 0) return book;
  }
  return nullptr;
}

// No check is made here for a book already open on the path: a caller that wants one book per path
// asks FindByPath and FindOpening first. The returned pointer stays owned by the list and ends
// with the book's close.
BookBiz* BookList::OpenBook(const wchar_t* path, int* result) {
  int ignored = 0;
  int& r = result ? *result : ignored;
  const int unreadable = CheckReadable(path);
  if (unreadable) {
    r = unreadable;
    return nullptr;
  }
  TrakLog(L"DummyLog");
  TrakLog(L"#Start:TraceOpenBook");
  TrakLog(L"#Start:TraceOpenBook_UI_Open");
  std::unique_ptr<BookBiz> book(new BookBiz(this));
  book->Init(m_mainWindow);
  // An open may wait for the user (its password box): a hand-over of the same path meanwhile
  // must find it rather than open it a second time.
  {
    // The entry is popped even if Open throws, and before a failed book is destroyed below, so
    // m_opening never keeps a dead pointer. A nested open pushes and pops its own entry first, so
    // the last one is this book's.
    struct Opening {
      std::vector<BookBiz*>& list;
      ~Opening() { list.pop_back(); }
    } opening{m_opening};
    m_opening.push_back(book.get());
    r = book->Open(path);
  }
  BookBiz* opened = nullptr;
  if (r != ZQ_OPEN_OK) {
    book->Uninit();
    book.reset();
  } else {
    if (IBookView* view = book->GetView()) view->ApplyMouseMode(m_mouseMode);
    AddHistory(book.get());
    opened = book.get();
    m_books.push_back(std::move(book));
    TellOpenBooks();
  }
  // This run's entries and a deleted broken position survive a crash.
  FlushHistory();
  TrakLog(L"#End:TraceOpenBook_UI_After_Open");
  return opened;
}

void BookList::CloseOne(std::unique_ptr<BookBiz> book) {
  IBookView* view = book->GetView();
  if (view && view->IsFullScreen()) view->LeaveFullScreen();
  // Uninit closes the frame (which writes the position into the history) once.
  book->Uninit();
}

bool BookList::CloseBook(const wchar_t* path) {
  auto found = std::find_if(m_books.begin(), m_books.end(),
                            [path](const std::unique_ptr<BookBiz>& book) {
                              return path && _wcsicmp(book->GetPath(), path) == 0;
                            });
  if (found == m_books.end()) return false;
  // Moved out first, as erase would destroy the book before CloseOne could shut it down.
  std::unique_ptr<BookBiz> book = std::move(*found);
  m_books.erase(found);
  TellOpenBooks();
  CloseOne(std::move(book));
  FlushHistory();
  return true;
}

void BookList::CloseAll() {
  std::vector<std::unique_ptr<BookBiz>> books;
  // With the swap m_books is empty at once, so the listener gets an empty list and a second call
  // finds nothing to close.
  books.swap(m_books);
  const bool any = !books.empty();
  if (any) TellOpenBooks();
  for (std::unique_ptr<BookBiz>& book : books) CloseOne(std::move(book));
  if (any) FlushHistory();
}

void BookList::SetMouseMode(int mode) {
  // Kept even with no book open, since OpenBook applies it to the view of each later book.
  m_mouseMode = mode;
  const int textSelect = mode == kMouseTextSelect ? 1 : 0;
  for (const std::unique_ptr<BookBiz>& book : m_books) {
    IBookView* view = book->GetView();
    IZQFrame* frame = book->GetFrame();
    if (!view || !frame) continue;
    book->SetTextSelect(textSelect);
    frame->SetTextSelectMode(textSelect);
    view->UpdateMouseButtons();
  }
}

void BookList::SetReadingColour(int scheme) {
  for (const std::unique_ptr<BookBiz>& book : m_books) book->SetReadingColour(scheme);
}

void BookList::AddHistory(BookBiz* book) {
  if (!book) return;
  CZVPtr<IZQCommonDAO> store = GetHistoryStore();
  if (!store) return;
  // Stays at its defaults when the path has no entry yet, as FindHistoryRecord writes to it only
  // after a successful read.
  COpenHistoryVesp record;
  // An existing entry keeps its reading position and cover: only the frame's close moves them.
  FindHistoryRecord(store.p, book->GetPath(), &record);
  record.id = 0;
  record.name = book->GetTitle();
  record.local_path = book->GetPath();
  record.size = LowFileSize(book->GetPath());
  record.date = LocalTimeText();
  CZVPtr<IZVBuffer> buffer = HistoryRecordBuffer(record);
  if (buffer) store->SaveRecord(buffer.p, nullptr, nullptr);
}

// A count above 0 is the limit, so 5 reads at most five entries; 0 or less asks for all and gets
// the total back. False means only that the store is missing: a failed query still answers true
// with nothing appended.
bool BookList::ReadHistory(int* count, std::vector<COpenHistoryVesp>* out) {
  CZVPtr<IZQCommonDAO> store = GetHistoryStore();
  if (!store) return false;
  int wanted = count ? *count : 0;
  if (wanted <= 0) {
    int total = 0;
    if (!store->GetCount(nullptr, &total) || total < 0) total = 0;
    wanted = total;
    if (count) *count = total;
  }
  if (wanted <= 0 || !out) return true;
  std::vector<int> ids(wanted);
  int found = wanted;
  if (!store->QueryIds(nullptr, ids.data(), &found)) return true;
  for (int i = 0; i < found && i < wanted; ++i) {
    CZVPtr<IZVBuffer> buffer;
    // An entry that cannot be read is skipped, so *out can grow by fewer than *count.
    if (FAILED(buffer.CreateInstance(4)) || !buffer || !store->GetRecord(ids[i], buffer.p)) continue;
    COpenHistoryVesp record;
    if (record.Deserialize(buffer.p)) out->push_back(record);
  }
  return true;
}

bool BookList::FlushHistory() {
  CZVPtr<IZQCommonDAO> store = GetHistoryStore();
  return store && store->Flush();
}

void BookList::RefitCurrent() {
  BookBiz* book = m_owner ? m_owner->CurrentBook() : nullptr;
  if (!book) return;
  // Double pages are refitted to width even after a page fit; any other mode applies its own fit
  // type again.
  if (book->GetPageMode() == ZQ_PAGEMODE_DOUBLE) {
    book->SetFitActive(true);
    if (IZQFrame* frame = book->GetFrame()) frame->SetFitMode(ZQ_FIT_WIDTH);
    book->SetFitTypeValue(kFitWidth);
    if (IBookView* view = book->GetView()) view->UpdateZoomControls(kFitWidth, false);
  } else {
    book->SetFitType(book->GetFitType());
  }
}

void BookList::GotoPage(int page) {
  BookBiz* book = m_owner ? m_owner->CurrentBook() : nullptr;
  if (book && book->GetView()) book->GetView()->GotoPage(page);
}

void BookList::ZoomIn() {
  if (BookBiz* book = m_owner ? m_owner->CurrentBook() : nullptr) book->ZoomStep(1, 0, 0);
}

void BookList::ZoomOut() {
  if (BookBiz* book = m_owner ? m_owner->CurrentBook() : nullptr) book->ZoomStep(-1, 0, 0);
}

void BookList::SetZoom(int percent) {
  if (BookBiz* book = m_owner ? m_owner->CurrentBook() : nullptr) book->SetZoom(percent);
}

void BookList::LeaveFullScreen() {
  BookBiz* book = m_owner ? m_owner->CurrentBook() : nullptr;
  if (book && book->GetView()) book->GetView()->LeaveFullScreen();
}

void BookList::CloseWindowAction() {
  // Without an owner a running print dialog is not cancelled either.
  if (!m_owner) return;
  // A running print dialog stops the current book's preview and ends as cancelled.
  if (CPrintDlg* dialog = CPrintDlg::Instance()) dialog->Cancel();
  m_owner->RunCloseButtonAction();
}

void BookList::RelayChapterTimer() {
  BookBiz* book = m_owner ? m_owner->CurrentBook() : nullptr;
  if (book) {
    book->OnChapterTimer();
  } else if (m_mainWindow) {
    KillTimer(m_mainWindow, kChapterSyncTimerId);  // no book to follow: the timer stops
  }
}
