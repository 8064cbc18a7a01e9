// The frame: book identity and the shared registry, the engine walk by category, the open
// record handed to the engine, forwarding, and the records written at close.
#include <gtest/gtest.h>
#include <shlobj.h>

#include "BookIdentity.h"
#include "BookRegistry.h"
#include "EngineCategory.h"
#include "FrameTestSupport.h"
#include "ZQErrors.h"

namespace {

// Makes repeatable filler. The shifted index moves the pattern on by one every 512 bytes: with
// seed 3, byte 0 is 3, byte 1 is 10 and byte 512 is 4, so the blocks are not plain copies of each
// other.
std::string Bytes(size_t n, char seed) {
  std::string s(n, 0);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 7 + (i >> 9));
  return s;
}

TEST(EngineCategory, ByTheLastExtensionOfTheFileName) {
  struct Case {
    const wchar_t* path;
    const wchar_t* extension;
    unsigned category;
  };
  // Only the file name counts, and a dot that opens it starts no extension: ".pdf" has none and
  // falls to category 3, while in "..pdf" the second dot gives pdf and category 2. A dot in a
  // folder name, as in "b.d", is ignored.
  const Case cases[] = {
      {L"C:\\books\\a.txt", L"txt", 3},       {L"C:\\books\\A.PDF", L"pdf", 2},
      {L"C:\\books\\a.pdf.txt", L"txt", 3},   {L"C:\\books\\a.txt.Pdf", L"pdf", 2},
      {L"C:\\books\\.pdf", L"", 3},           {L"C:\\books\\x.pdf\\", L"", 3},
      {L"C:\\books\\noext", L"", 3},          {L"C:\\b.d\\noext", L"", 3},
      {L"C:\\books\\..pdf", L"pdf", 2},       {L"C:\\books\\a.", L"", 3},
      {L"book.PDF", L"pdf", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::wstring(c.extension), std::wstring(PathExtension(c.path).GetString())) << c.path;
    EXPECT_EQ(c.category, CategoryOfPath(c.path)) << c.path;
  }
}

class Frame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SetUpFactory());
    ResetEngines();
  }
  std::wstring Book(const wchar_t* name, const std::string& bytes) {
    const std::wstring path = m_folder / name;
    WriteFileBytes(path, bytes);
    return path;
  }
  // The tick count keeps the contents apart from those of earlier runs, whose records are still in
  // the store. Two calls in one test can get the same tick and the same address, so each needs its
  // own word to make a different book.
  std::string Unique(const char* what) {
    return std::string(what) + " " + std::to_string(GetTickCount()) + " " +
           std::to_string(reinterpret_cast<UINT_PTR>(this));
  }
  TempFolder m_folder;
  RecordingNotifier m_notifier;
};

TEST_F(Frame, TwoFramesOnOneBookShareARecordUntilTheLastCloses) {
  const std::wstring path = Book(L"a.txt", Unique("shared"));
  CZVPtr<IZQFrame> a = NewFrame(), b = NewFrame();
  ASSERT_EQ(S_OK, OpenOn(a.p, path, &m_notifier));
  ASSERT_EQ(S_OK, OpenOn(b.p, path, &m_notifier));
  BookRegistry& registry = BookRegistry::Instance();
  // The registry is shared by the whole process, so the test compares with this count instead of
  // expecting fixed totals.
  const size_t records = registry.RecordCount();
  BookRegistryRecord* record = registry.RecordOf(static_cast<CZQFrameImplVesp*>(a.p));
  ASSERT_TRUE(record);
  EXPECT_EQ(record, registry.RecordOf(static_cast<CZQFrameImplVesp*>(b.p)));
  // Each open frame holds one count: 2 here, 1 after the first close, and the record is dropped
  // with the last.
  EXPECT_EQ(2, record->refCount);
  EXPECT_EQ(S_OK, a->Close());
  EXPECT_EQ(1, record->refCount);
  EXPECT_EQ(records, registry.RecordCount());
  EXPECT_EQ(S_OK, b->Close());
  // The record pointer must not be used from here on, so the check goes by the registry's count.
  EXPECT_EQ(records - 1, BookRegistry::Instance().RecordCount());
  // Nothing is open any more, and a second close says so instead of saving again.
  EXPECT_EQ(E_FAIL, b->Close());
}

TEST_F(Frame, TheFirstMiBDecidesTheBookAndEmptyFilesGoByTheirPath) {
  const std::string head = Bytes(1048576, 3) + Unique("head");
  // Both files agree in their first 1048576 bytes and differ only after that.
  const std::wstring a = Book(L"a.txt", head.substr(0, 1048576) + "tail one");
  const std::wstring b = Book(L"b.txt", head.substr(0, 1048576) + "a different tail");
  CBookInfo ia, ib;
  ASSERT_TRUE(ComputeBookIdentity(a.c_str(), ia));
  ASSERT_TRUE(ComputeBookIdentity(b.c_str(), ib));
  EXPECT_EQ(ia.contentDigest, ib.contentDigest);
  EXPECT_NE(ia.pathDigest, ib.pathDigest);
  // The size covers the whole file although the digest stops earlier: "tail one" adds 8 bytes,
  // which makes 1048584.
  EXPECT_EQ(1048576u + 8, ia.fileSize);

  // A 3 MiB file is digested over its first MiB only.
  const std::wstring big = Book(L"big.txt", head.substr(0, 1048576) + Bytes(2 * 1048576, 9));
  CBookInfo ibig;
  ASSERT_TRUE(ComputeBookIdentity(big.c_str(), ibig));
  EXPECT_EQ(ia.contentDigest, ibig.contentDigest);

  CZVPtr<IZQFrame> fa = NewFrame(), fb = NewFrame();
  ASSERT_EQ(S_OK, OpenOn(fa.p, a, nullptr));
  ASSERT_EQ(S_OK, OpenOn(fb.p, b, nullptr));
  // Equal content digests are enough for the two frames to share one record, whatever the paths
  // are.
  EXPECT_EQ(BookRegistry::Instance().RecordOf(static_cast<CZQFrameImplVesp*>(fa.p)),
            BookRegistry::Instance().RecordOf(static_cast<CZQFrameImplVesp*>(fb.p)));

  // An empty file has no contents to tell it from another, so the path digest has to identify the
  // book.
  const std::wstring e1 = Book(L"empty1.txt", ""), e2 = Book(L"empty2.txt", "");
  CBookInfo i1, i2, i1upper;
  ASSERT_TRUE(ComputeBookIdentity(e1.c_str(), i1));
  ASSERT_TRUE(ComputeBookIdentity(e2.c_str(), i2));
  std::wstring upper = e1;
  // Windows finds the same file under the upper-case path, so the path digest must not depend on
  // case.
  for (auto& ch : upper) ch = towupper(ch);
  ASSERT_TRUE(ComputeBookIdentity(upper.c_str(), i1upper));
  EXPECT_TRUE(i1.contentDigest.IsEmpty());
  EXPECT_NE(i1.pathDigest, i2.pathDigest);
  EXPECT_EQ(i1.pathDigest, i1upper.pathDigest);
  CZVPtr<IZQFrame> f1 = NewFrame(), f2 = NewFrame(), f1upper = NewFrame();
  ASSERT_EQ(S_OK, OpenOn(f1.p, e1, nullptr));
  ASSERT_EQ(S_OK, OpenOn(f2.p, e2, nullptr));
  ASSERT_EQ(S_OK, OpenOn(f1upper.p, upper, nullptr));
  auto recordOf = [](IZQFrame* f) {
    return BookRegistry::Instance().RecordOf(static_cast<CZQFrameImplVesp*>(f));
  };
  EXPECT_NE(recordOf(f1.p), recordOf(f2.p));
  EXPECT_EQ(recordOf(f1.p), recordOf(f1upper.p));
}

TEST_F(Frame, EnginesAreTriedByCategoryUntilOneAnswers) {
  const std::wstring text = Book(L"a.txt", Unique("text"));
  CZVPtr<IZQFrame> frame = NewFrame();
  ASSERT_EQ(S_OK, OpenOn(frame.p, text, &m_notifier));
  EXPECT_EQ(1, Engines().declinedText);  // the declining one first, then the accepting one
  EXPECT_EQ(1, Engines().accepted);
  EXPECT_EQ(0, Engines().declinedPdf);
  EXPECT_EQ(text, std::wstring(Engines().lastPath));
  // The engine reports to the frame's relay, which passes every notice to the client.
  ASSERT_NE(nullptr, Engines().lastNotifier);
  // The notice is sent from the engine's side, and the count is compared before and after so that
  // notices from the open itself don't disturb the check.
  const int before = m_notifier.bookmarksChanged;
  Engines().lastNotifier->OnBookmarksChanged();
  EXPECT_EQ(before + 1, m_notifier.bookmarksChanged);

  // Upper-case PDF: only the PDF category, which declines.
  const std::wstring pdf = Book(L"B.PDF", Unique("pdf"));
  CZVPtr<IZQFrame> pdfFrame = NewFrame();
  // When every engine of the category has declined, the caller gets this code. The text engine,
  // which would have accepted, is no fallback for a PDF.
  EXPECT_EQ(ZQ_E_NO_ENGINE, OpenOn(pdfFrame.p, pdf, &m_notifier));
  EXPECT_EQ(1, Engines().declinedPdf);
  EXPECT_FALSE(static_cast<CZQFrameImplVesp*>(pdfFrame.p)->HasDocument());
  int pages = 0;
  EXPECT_EQ(E_FAIL, pdfFrame->GetPageCount(&pages));

  // An engine's own failure is the answer.
  Engines().acceptAnswer = ZQ_E_FILE_TOO_LARGE;
  CZVPtr<IZQFrame> refused = NewFrame();
  // Declining sends the walk on to the next engine, but a failure ends it and reaches the caller
  // unchanged.
  EXPECT_EQ(ZQ_E_FILE_TOO_LARGE, OpenOn(refused.p, Book(L"c.txt", Unique("big")), nullptr));
}

TEST_F(Frame, TheEngineGetsTheStoredPageTablesInACopyOfTheRecord) {
  const std::wstring path = Book(L"tables.txt", Unique("tables"));
  // The test engine reports this text as its page tables, so the first close stores it for the
  // second open to find.
  wcscpy(Engines().pageInfoText, L"<pageinfo key=\"k\"/>");
  {
    CZVPtr<IZQFrame> frame = NewFrame();
    ASSERT_EQ(S_OK, OpenOn(frame.p, path, nullptr));
    // The caller passed no string for the tables, yet the engine still gets one. It is empty,
    // because nothing is stored for this book yet.
    EXPECT_TRUE(Engines().lastHadPageInfo);
    EXPECT_EQ(std::wstring(L""), std::wstring(Engines().lastPageInfo));
    ASSERT_EQ(S_OK, frame->Close());
  }
  CZVPtr<IZVString> position = NewString(L"page=3,offset=1,fileindex=0,currentpos=0");
  CZVPtr<IZVString> pageInfo = NewString(L"caller's text");
  // The AddRef and Release pair reads the current count, as a baseline for the checks during and
  // after the open.
  const LONG positionRefs = (position->AddRef(), position->Release());
  const LONG pageInfoRefs = (pageInfo->AddRef(), pageInfo->Release());
  CZVPtr<IZQFrame> frame = NewFrame();
  ASSERT_EQ(S_OK, OpenOn(frame.p, path, nullptr, position.p, pageInfo.p));
  EXPECT_EQ(std::wstring(L"<pageinfo key=\"k\"/>"), std::wstring(Engines().lastPageInfo));
  // The caller's own string object now holds the stored text.
  EXPECT_EQ(std::wstring(L"<pageinfo key=\"k\"/>"), std::wstring(pageInfo->GetString()));
  // During the call the copy held one more reference (and the frame's own copy one more);
  // afterwards none is left behind.
  EXPECT_EQ(positionRefs + 2, Engines().positionRefsDuring);
  EXPECT_EQ(pageInfoRefs + 2, Engines().pageInfoRefsDuring);
  // The frame is still open here, so the extra references must end with the Open call and not wait
  // for Close.
  EXPECT_EQ(positionRefs, (position->AddRef(), position->Release()));
  EXPECT_EQ(pageInfoRefs, (pageInfo->AddRef(), pageInfo->Release()));
}

TEST_F(Frame, CloseWritesTheHistoryAndTheBookRecord) {
  // The doubled dot is deliberate input: the history name below is "My Novel", with the extension
  // and the dot left before it both gone.
  const std::wstring path = Book(L"My Novel..txt", Unique("close"));
  CZVPtr<IZQFrame> frame = NewFrame();
  ASSERT_EQ(S_OK, OpenOn(frame.p, path, &m_notifier));
  EXPECT_GT(m_notifier.Refs(), 0);
  EXPECT_EQ(S_OK, frame->NextPage());
  EXPECT_EQ(1, Engines().nextPageCalls);
  ASSERT_EQ(S_OK, frame->Close());
  // Close gives up the client's notifier and the engine's document at once, while the frame object
  // itself lives on.
  EXPECT_EQ(0, m_notifier.Refs());
  EXPECT_EQ(0, Engines().documentsAlive);

  COpenHistoryVesp history;
  ASSERT_TRUE(StoredHistory(path, history));
  EXPECT_EQ(CWString(L"My Novel"), history.name);
  EXPECT_EQ(CWString(Engines().positionText), history.progress);
  // The moment differs on each run, so only the length of the text is checked.
  EXPECT_EQ(19, history.date.GetLength());
  CBookVesp book;
  ASSERT_TRUE(StoredBook(path, book));
  EXPECT_EQ(CWString(L"<pageinfo/>"), book.extend_info);
  EXPECT_EQ(CWString(Engines().positionText), book.progress);
  EXPECT_EQ(CWString(path.c_str()), book.local_path);

  // A document that cannot report its tables stores none, and the next open hands on none.
  Engines().pageInfoAnswer = E_FAIL;
  CZVPtr<IZQFrame> again = NewFrame();
  ASSERT_EQ(S_OK, OpenOn(again.p, path, nullptr));
  // This open still gets the tables from the first close. The failure set above matters only when
  // this frame closes.
  EXPECT_EQ(std::wstring(L"<pageinfo/>"), std::wstring(Engines().lastPageInfo));
  ASSERT_EQ(S_OK, again->Close());
  ASSERT_TRUE(StoredBook(path, book));
  // Tables that can't be reported are cleared, since keeping the old ones would hand the next open
  // tables nobody confirmed.
  EXPECT_TRUE(book.extend_info.IsEmpty());
  CZVPtr<IZQFrame> third = NewFrame();
  ASSERT_EQ(S_OK, OpenOn(third.p, path, nullptr));
  EXPECT_EQ(std::wstring(L""), std::wstring(Engines().lastPageInfo));
}

TEST_F(Frame, AFrameReleasedWithoutCloseSavesOnce) {
  const std::wstring path = Book(L"dropped.txt", Unique("dropped"));
  {
    CZVPtr<IZQFrame> frame = NewFrame();
    ASSERT_EQ(S_OK, OpenOn(frame.p, path, &m_notifier));
    // The bookmark is what the record is searched for later, which shows that the release alone
    // was enough to save it.
    ASSERT_EQ(S_OK, frame->AddBookmark(0, L"kept", L"p"));
  }
  EXPECT_EQ(0, Engines().documentsAlive);
  EXPECT_EQ(0, m_notifier.Refs());
  CBookVesp book;
  ASSERT_TRUE(StoredBook(path, book));
  // Find returns -1 when the text is absent, so any other value means the bookmark was stored.
  EXPECT_NE(-1, book.book_mark.Find(L"lable=\"kept\""));
}

TEST_F(Frame, ASecondOpenClosesTheFirstBookProperly) {
  const std::wstring first = Book(L"first.txt", Unique("first"));
  const std::wstring second = Book(L"second.txt", Unique("second"));
  CZVPtr<IZQFrame> frame = NewFrame();
  ASSERT_EQ(S_OK, OpenOn(frame.p, first, nullptr));
  ASSERT_EQ(S_OK, frame->AddBookmark(0, L"of the first", L"p"));
  // Opening on a frame that already holds a book has to save and close that book first, or its new
  // bookmark would be lost.
  ASSERT_EQ(S_OK, OpenOn(frame.p, second, nullptr));
  CBookVesp book;
  ASSERT_TRUE(StoredBook(first, book));
  EXPECT_NE(-1, book.book_mark.Find(L"of the first"));
  EXPECT_TRUE(LabelsOf(frame.p).empty());
  ASSERT_EQ(S_OK, frame->Close());
  ASSERT_TRUE(StoredBook(second, book));
  // The second book's record is checked after its own close, because a list carried over from the
  // first book would be written there.
  EXPECT_EQ(-1, book.book_mark.Find(L"of the first"));
}

// An open the engine refuses writes nothing, and leaves nothing in the user's data either: the
// book's sub-folder is made only by a save.
TEST_F(Frame, AFailedOpenLeavesNoFolderInTheUsersData) {
  wchar_t appData[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
  const std::wstring books = std::wstring(appData) + L"\\Zorvo\\FolianVesp\\data\\common\\books\\";
  // A book whose sub-folder no stored book made yet.
  std::wstring path, folder;
  // Each round rewrites the same file with new contents and so gets a new digest, until one falls
  // in a sub-folder that doesn't exist. The loop stops at the first hit, before the file is
  // overwritten, so the file on disk still matches the chosen folder.
  for (int i = 0; i < 500 && path.empty(); ++i) {
    const std::wstring candidate = Book(L"refused.txt", Unique("refused") + std::to_string(i));
    CBookInfo identity;
    ASSERT_TRUE(ComputeBookIdentity(candidate.c_str(), identity));
    // The sub-folder is "00" and the first two characters of the content digest: a digest starting
    // with "ab" would go to "00ab".
    const std::wstring sub = books + L"00" + identity.contentDigest.Left(2).GetString();
    if (GetFileAttributesW(sub.c_str()) == INVALID_FILE_ATTRIBUTES) {
      path = candidate;
      folder = sub;
    }
  }
  ASSERT_FALSE(path.empty());
  Engines().acceptAnswer = E_FAIL;
  CZVPtr<IZQFrame> frame = NewFrame();
  EXPECT_EQ(E_FAIL, OpenOn(frame.p, path, &m_notifier));
  EXPECT_EQ(E_FAIL, frame->Close());
  // Released before the check, because dropping a frame can save too and must not create the
  // folder either.
  frame.Release();
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(folder.c_str())) << "no empty folder";
}

TEST_F(Frame, BadPathsFailWithoutADocument) {
  const std::wstring locked = Book(L"locked.txt", Unique("locked"));
  // This handle lets others read and write, so the refusal expected below comes from the frame's
  // own open, which doesn't put up with a writer.
  HANDLE writer = CreateFileW(locked.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, writer);
  struct Case {
    const char* name;
    std::wstring path;
    HRESULT result;
  };
  // The last row succeeds because ".pdf" has no extension and goes to the text engines; as a PDF
  // it would be declined. A zero-byte file is a valid book.
  const Case cases[] = {
      {"a folder", m_folder.Path(), E_FAIL},
      {"a folder without the backslash", m_folder.Path().substr(0, m_folder.Path().size() - 1), E_FAIL},
      {"a missing file", m_folder / L"missing.txt", E_FAIL},
      {"a file open for writing elsewhere", locked, E_FAIL},
      {"a zero-byte file", Book(L"zero.txt", ""), S_OK},
      {"a name that is only .pdf", Book(L".pdf", Unique("dotpdf")), S_OK},
  };
  for (const Case& c : cases) {
    CZVPtr<IZQFrame> frame = NewFrame();
    EXPECT_EQ(c.result, OpenOn(frame.p, c.path, &m_notifier)) << c.name;
    // The frame holds a document exactly when the open succeeded, so a failed open leaves nothing
    // half set up.
    EXPECT_EQ(SUCCEEDED(c.result), static_cast<CZQFrameImplVesp*>(frame.p)->HasDocument()) << c.name;
  }
  // The writer has to stay open until every case has run, or the locked file would open normally.
  CloseHandle(writer);
  CZVPtr<IZQFrame> frame = NewFrame();
  EXPECT_EQ(E_FAIL, frame->Open(nullptr, nullptr));
  EXPECT_EQ(E_FAIL, frame->Close());
  // A print job without a document still frees the printer DC the reader handed over.
  HDC printer = CreateCompatibleDC(nullptr);
  const ZQPageRange range = {1, 1};
  EXPECT_EQ(E_FAIL, frame->Print(printer, 1, &range, 1));
  // GetObjectType returns 0 for a handle that is no longer a valid object, which shows that the DC
  // was deleted.
  EXPECT_EQ(0u, GetObjectType(printer));
}

TEST_F(Frame, UnreadableStoredBookmarksAreKeptUntilTheListChanges) {
  const std::wstring path = Book(L"garbled.txt", Unique("garbled"));
  {
    // This first open and close only creates a stored record that can then be damaged.
    CZVPtr<IZQFrame> frame = NewFrame();
    ASSERT_EQ(S_OK, OpenOn(frame.p, path, nullptr));
    ASSERT_EQ(S_OK, frame->Close());
  }
  // Damage the stored bookmark text through the store itself.
  CBookVesp book;
  ASSERT_TRUE(StoredBook(path, book));
  // The text stops in the middle of an attribute, which the bookmark reader refuses.
  book.book_mark = L"<bookmark><meta/><data><item lable=";
  // The identity is filled in from the file so that the damaged record is saved under the same
  // book.
  ASSERT_TRUE(ComputeBookIdentity(path.c_str(), book.info));
  {
    CZVPtr<IZQCommonDAO> books = GetFrameStore(ZQStoreBook);
    CZVPtr<IZVBuffer> blob;
    ASSERT_EQ(S_OK, blob.CreateInstance(4));
    ASSERT_TRUE(book.Serialize(blob.p));
    ASSERT_TRUE(books->SaveRecord(blob.p, nullptr, nullptr));
  }
  {
    CZVPtr<IZQFrame> frame = NewFrame();
    ASSERT_EQ(S_OK, OpenOn(frame.p, path, nullptr));
    // Stored text that can't be read gives an empty list and not an error, so the book stays
    // usable.
    EXPECT_EQ(0u, BookmarkListOf(frame.p)->GetCount());
    ASSERT_EQ(S_OK, frame->Close());
  }
  ASSERT_TRUE(StoredBook(path, book));
  // The list was fetched but not changed, so the close must keep the stored text as it was.
  // Writing the empty list would destroy what might still be recovered from it.
  EXPECT_EQ(CWString(L"<bookmark><meta/><data><item lable="), book.book_mark);
}

}  // namespace
