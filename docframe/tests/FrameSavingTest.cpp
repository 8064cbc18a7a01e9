// What the user makes while a book is open is written as it is made, not only at the close: a
// bookmark added, renamed or removed, and the reading place once the reader has stayed on it.
// A process killed afterwards (TerminateProcess) still leaves both in the stored records.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <functional>
#include <set>
#include <string>

#include "FrameTestSupport.h"
#include "RecordWriter.h"
#include "kit/Handles.h"

namespace {

std::wstring TestsFolder() {
  wchar_t buf[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, buf, MAX_PATH);
  std::wstring self(buf);
  return self.substr(0, self.find_last_of(L'\\') + 1);
}

// The text of the history's file as it is on the disk now. Read as a watcher that lets the
// writer replace the file meanwhile.
std::wstring HistoryFileText() {
  wchar_t appData[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
  const std::wstring path =
      std::wstring(appData) + L"\\Zorvo\\FolianVesp\\data\\common\\history.xml";
  kit::CFileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
  std::string bytes;
  char chunk[65536];
  DWORD read = 0;
  while (file && ReadFile(file.Get(), chunk, sizeof chunk, &read, nullptr) && read > 0)
    bytes.append(chunk, read);
  if (bytes.size() < 2) return std::wstring();
  return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
}

bool HistoryFileHolds(const std::wstring& position) {
  return HistoryFileText().find(L"progress=\"" + position + L"\"") != std::wstring::npos;
}

std::wstring StoredMarks(const std::wstring& path) {
  CBookVesp book;
  return StoredBook(path, book) ? std::wstring(book.book_mark.GetString()) : L"<none>";
}

// Dispatches this thread's messages (the settle timer among them) until done() or timeoutMs.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    if (done()) return true;
    if (GetTickCount() - start >= timeoutMs) return false;
    Sleep(10);
  }
}

// The turn tick of the place "...,offset=<token>,fileindex=0,currentpos=<tick>" in the text;
// 0 when there is none.
DWORD TurnTickIn(const std::wstring& text, const std::wstring& token) {
  const std::wstring mark = L"offset=" + token + L",fileindex=0,currentpos=";
  const size_t at = text.find(mark);
  return at == std::wstring::npos ? 0 : wcstoul(text.c_str() + at + mark.size(), nullptr, 10);
}

bool WriterIdle() {
  RecordWriter* writer = RecordWriter::Existing();
  return !writer || writer->WaitUntilIdle(10000);
}

class FrameSaving : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SetUpFactory());
    ResetEngines();
    m_path = m_folder / L"saved.txt";
    m_unique = std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(GetCurrentProcessId());
    WriteFileBytes(m_path, "a book of its own " + std::string(m_unique.begin(), m_unique.end()));
  }
  std::wstring Position(int page) {
    return L"page=" + std::to_wstring(page) + L",offset=" + m_unique + L",fileindex=0,currentpos=0";
  }
  // Starts frame_kill_fixture.exe in that mode on the book and waits for its change.
  void StartFixture(const wchar_t* mode, const std::wstring& value, kit::CHandle* process) {
    const std::wstring signal = m_folder / (std::wstring(mode) + L".signal");
    std::wstring line = L"\"" + TestsFolder() + L"frame_kill_fixture.exe\" " + mode + L" \"" +
                        m_path + L"\" \"" + value + L"\" \"" + signal + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    ASSERT_TRUE(CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &info));
    *process = kit::CHandle(info.hProcess);
    kit::CHandle thread(info.hThread);
    const bool changed = PumpUntil(
        [&] {
          return GetFileAttributesW(signal.c_str()) != INVALID_FILE_ATTRIBUTES ||
                 WaitForSingleObject(process->Get(), 0) == WAIT_OBJECT_0;
        },
        30000);
    DWORD code = 0;
    const bool running = changed && GetExitCodeProcess(process->Get(), &code) && code == STILL_ACTIVE;
    if (!running) TerminateProcess(process->Get(), 9);
    ASSERT_TRUE(running) << "the program ended with " << code << " before making its change";
  }
  TempFolder m_folder;
  std::wstring m_path;
  std::wstring m_unique;
  RecordingNotifier m_notifier;
};

TEST_F(FrameSaving, EveryChangeOfTheBookmarksIsStoredWithoutAClose) {
  CZVPtr<IZQFrame> frame = NewFrame();
  ASSERT_EQ(S_OK, OpenOn(frame.p, m_path, &m_notifier));
  CZVPtr<IZVList> list = BookmarkListOf(frame.p);
  ASSERT_TRUE(list);
  ASSERT_EQ(S_OK, frame->AddBookmark(0, L"first mark", Position(2).c_str()));
  ASSERT_TRUE(WriterIdle());
  EXPECT_NE(std::wstring::npos, StoredMarks(m_path).find(L"lable=\"first mark\""));

  CZVPtr<IZVInterface> element;
  ASSERT_EQ(S_OK, list->GetAt(0, element.Receive()));
  CZVPtr<IZQDocumentBookmark> bookmark;
  bookmark.QueryFrom(element.p);
  ASSERT_TRUE(bookmark);
  ASSERT_EQ(S_OK, frame->SetBookmarkLabel(bookmark.p, L"renamed mark"));
  ASSERT_TRUE(WriterIdle());
  EXPECT_NE(std::wstring::npos, StoredMarks(m_path).find(L"lable=\"renamed mark\""));

  ASSERT_EQ(S_OK, frame->RemoveBookmark(bookmark.p));
  ASSERT_TRUE(WriterIdle());
  EXPECT_EQ(std::wstring::npos, StoredMarks(m_path).find(L"renamed mark"));
  EXPECT_NE(std::wstring::npos, StoredMarks(m_path).find(L"<data/>"));
}

// A quick run of moves is saved once; a place already saved is not written again.
TEST_F(FrameSaving, TheReadingPlaceIsSavedOnceTheReaderStaysOnIt) {
  CZVPtr<IZQFrame> frame = NewFrame();
  ASSERT_EQ(S_OK, OpenOn(frame.p, m_path, &m_notifier));
  IZQFrameNotifier* engineNotifier = Engines().lastNotifier;
  ASSERT_TRUE(engineNotifier);
  wcscpy(Engines().positionText, Position(9).c_str());
  for (int i = 0; i < 20; ++i) {
    engineNotifier->OnScrollPosChanged(0, i * 10);
    engineNotifier->OnPageChanged();
  }
  const long histories = RecordWriter::Instance().HistoriesWritten();
  const long books = RecordWriter::Instance().BooksWritten();
  EXPECT_TRUE(PumpUntil([&] { return HistoryFileHolds(Position(9)); }, 20000))
      << "the place is in the history's file without a close";
  ASSERT_TRUE(WriterIdle());
  CBookVesp book;
  ASSERT_TRUE(StoredBook(m_path, book));
  EXPECT_EQ(Position(9), std::wstring(book.progress.GetString()));
  EXPECT_EQ(histories + 1, RecordWriter::Instance().HistoriesWritten());
  EXPECT_EQ(books + 1, RecordWriter::Instance().BooksWritten());
  // Staying longer on the same place writes nothing more.
  PumpUntil([] { return false; }, CZQFrameImplVesp::kSaveWithinMs + 1000);
  ASSERT_TRUE(WriterIdle());
  EXPECT_EQ(histories + 1, RecordWriter::Instance().HistoriesWritten());
  EXPECT_EQ(books + 1, RecordWriter::Instance().BooksWritten());
  // The close still writes as it did, with the page tables.
  ASSERT_EQ(S_OK, frame->Close());
  ASSERT_TRUE(StoredBook(m_path, book));
  EXPECT_EQ(std::wstring(L"<pageinfo/>"), std::wstring(book.extend_info.GetString()));
}

// The frame in a process of its own, killed once the change is on the disk: what it made stays.
TEST_F(FrameSaving, ABookmarkAndAPlaceSurviveTheProcessBeingKilled) {
  struct Case {
    const wchar_t* mode;
    std::wstring value;
    std::function<bool()> stored;
  } cases[] = {
      {L"bookmark", L"mark " + m_unique,
       [&] { return StoredMarks(m_path).find(L"mark " + m_unique) != std::wstring::npos; }},
      {L"place", Position(42), [&] { return HistoryFileHolds(Position(42)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode, c.mode + wcslen(c.mode)));
    kit::CHandle process;
    ASSERT_NO_FATAL_FAILURE(StartFixture(c.mode, c.value, &process));
    const bool stored = PumpUntil(c.stored, 20000);
    TerminateProcess(process.Get(), 9);
    WaitForSingleObject(process.Get(), 10000);
    EXPECT_TRUE(stored) << "written while the program ran";
    EXPECT_TRUE(c.stored()) << "kept after the kill";
  }
}

// Pages turned without a pause, in a process of its own: the place on the disk (the history's
// file and the book record) is never more than about a second behind the turns, and after a
// kill in the middle of the turning it is one of the last second.
TEST_F(FrameSaving, APlaceTurnedOnWithoutAPauseIsOnTheDiskWithinASecondAndAfterAKill) {
  const DWORD kBehindMs = 1000;
  kit::CHandle process;
  ASSERT_NO_FATAL_FAILURE(StartFixture(L"turning", m_unique, &process));
  struct Killer {
    HANDLE process;
    ~Killer() { TerminateProcess(process, 9), WaitForSingleObject(process, 10000); }
  } killer{process.Get()};
  // Its first place waits for the first save: the watch starts once the turning has run that
  // long.
  PumpUntil([] { return false; }, kBehindMs + 200);
  DWORD worst = 0;
  std::set<DWORD> seen;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 4000) {
    const DWORD now = GetTickCount();
    const DWORD inHistory = TurnTickIn(HistoryFileText(), m_unique);
    CBookVesp book;
    const DWORD inBook =
        StoredBook(m_path, book) ? TurnTickIn(book.progress.GetString(), m_unique) : 0;
    // A file read while the writer replaces it gives nothing: that look is skipped.
    for (DWORD tick : {inHistory, inBook}) {
      if (!tick) continue;
      if (now - tick > worst) worst = now - tick;
      seen.insert(tick);
    }
    PumpUntil([] { return false; }, 50);
  }
  EXPECT_LE(worst, kBehindMs) << "the stored place fell behind the turns";
  EXPECT_GE(seen.size(), 4u) << "the stored place followed the turning";

  const DWORD killed = GetTickCount();
  TerminateProcess(process.Get(), 9);
  WaitForSingleObject(process.Get(), 10000);
  const DWORD inHistory = TurnTickIn(HistoryFileText(), m_unique);
  CBookVesp book;
  ASSERT_TRUE(StoredBook(m_path, book));
  const DWORD inBook = TurnTickIn(book.progress.GetString(), m_unique);
  ASSERT_NE(0u, inHistory);
  ASSERT_NE(0u, inBook);
  EXPECT_LE(killed - inHistory, kBehindMs) << "the history kept a place of the last second";
  EXPECT_LE(killed - inBook, kBehindMs) << "the book record kept a place of the last second";
}

}  // namespace
