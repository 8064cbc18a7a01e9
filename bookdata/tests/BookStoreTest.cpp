// The book store on a temporary folder: file scheme, the printed file byte for byte, reading
// back, damaged files, and saves that must not cost the stored record.
#include <gtest/gtest.h>

#include "CZQBookDAOImpl.h"
#include "DataTestSupport.h"

namespace {

const wchar_t kContentDigest[] = L"ab0123456789abcdef0123456789abcd";
const wchar_t kPathDigest[] = L"0123456789abcdef0123456789abcdef";

// The record of the golden file: quotes, ampersands, angle brackets, line breaks, and
// characters whose low byte is a quote, '&', '<', a blank, a line break or zero.
CBookVesp GoldenBook() {
  CBookVesp b;
  b.name = L"\x4E00\x4E22\x4E26\x4E27\x4E3C\x4E0A\x4E20\x4E09 \"q\" & 'a' <b>";
  b.local_path = L"C:\\\x4E66\\\x4E00\x4E22.txt";
  b.date = L"2024-05-06_07-08-09";
  b.size = 12345;
  b.progress = L"page=1,offset=2,fileindex=0,currentpos=3";
  b.extend_info = L"it's <b>\nline2";
  b.book_mark = L"<bookmarks>\r\n\t<mark page=\"3\" text=\"a&b\"/>\r\n</bookmarks>";
  b.info.fileSize = 99;
  b.info.path = b.local_path;
  b.info.contentDigest = kContentDigest;
  b.info.pathDigest = kPathDigest;
  return b;
}

Bytes WideFile(const std::wstring& text) { return Concat({Bytes{0xFF, 0xFE}, Utf16Le(text)}); }

class BookStore : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(LoadDataModule(), nullptr);
    CZQBookDAOImpl* created = nullptr;
    CZVObject<CZQBookDAOImpl>::Create(&created);
    impl = created;
    store = CZVPtr<IZQCommonDAO>(created);
    ASSERT_TRUE(store);
    ASSERT_EQ(store->Init(NewString((dir / L"books").c_str()).p), 1);
  }

  int Save(const CBookVesp& book) {
    CZVPtr<IZVBuffer> blob = NewBuffer({});
    EXPECT_TRUE(book.Serialize(blob.p));
    return store->SaveRecord(blob.p, nullptr, nullptr);
  }

  // GetRecord by the key's path and digests; *found receives the record.
  int Get(const CBookInfo& info, CBookVesp* found = nullptr) {
    CBookVesp key;
    key.local_path = L"any";
    key.info = info;
    CZVPtr<IZVBuffer> inOut = NewBuffer({});
    key.Serialize(inOut.p);
    Bytes before = BufferBytes(inOut.p);
    int r = store->GetRecord(-1, inOut.p);
    if (r && found) {
      EXPECT_TRUE(found->Deserialize(inOut.p));
    }
    if (!r) {
      EXPECT_EQ(BufferBytes(inOut.p), before) << "a failed lookup leaves the key as it was";
    }
    return r;
  }

  std::wstring ContentFile() const { return dir / L"books\\00ab\\" + kContentDigest + L".xml"; }

  TempFolder dir;
  CZVPtr<IZQCommonDAO> store;
  CZQBookDAOImpl* impl = nullptr;
};

}  // namespace

TEST_F(BookStore, TheFileIsWhatThePrinterWritesByteForByte) {
  ASSERT_EQ(Save(GoldenBook()), 1);
  EXPECT_EQ(ReadBytes(ContentFile()), ReadBytes(GoldenPath(L"book_record.xml")));
}

TEST_F(BookStore, TheGoldenFileReadsBackToTheEightStoredFields) {
  std::wstring path;
  {
    CBookInfo info;
    info.pathDigest = kPathDigest;
    CWString p;
    ASSERT_TRUE(impl->BookRecordPath(info, p));
    path = p.GetString();
  }
  EXPECT_EQ(path, dir / L"books\\0101\\" + kPathDigest + L".xml");
  // Only the path: a lookup makes no folder.
  EXPECT_FALSE(FolderExists(dir / L"books\\0101"));
  ASSERT_TRUE(CreateDirectoryW((dir / L"books\\0101").c_str(), nullptr));
  ASSERT_TRUE(CopyFileW(GoldenPath(L"book_record.xml").c_str(), path.c_str(), FALSE));
  CBookInfo key;
  key.pathDigest = kPathDigest;
  CBookVesp found;
  found.id = 5;
  ASSERT_EQ(Get(key, &found), 1);
  CBookVesp golden = GoldenBook();
  EXPECT_TRUE(found.name == golden.name);
  EXPECT_TRUE(found.local_path == golden.local_path);
  EXPECT_TRUE(found.date == golden.date);
  EXPECT_EQ(found.size, 12345);
  EXPECT_TRUE(found.cover_path.IsEmpty());
  EXPECT_TRUE(found.progress == golden.progress);
  EXPECT_TRUE(found.extend_info == golden.extend_info);
  EXPECT_TRUE(found.book_mark == golden.book_mark);
  // Identity and id are not stored: the record comes back with them empty.
  EXPECT_EQ(found.id, 0);
  EXPECT_EQ(found.info.fileSize, 0u);
  EXPECT_TRUE(found.info.contentDigest.IsEmpty());
  EXPECT_TRUE(found.info.pathDigest.IsEmpty());
}

TEST_F(BookStore, TheContentDigestNamesTheFileBeforeThePathDigest) {
  CBookVesp book = GoldenBook();
  ASSERT_EQ(Save(book), 1);
  EXPECT_TRUE(FileExists(ContentFile()));
  book.info.contentDigest.Empty();
  ASSERT_EQ(Save(book), 1);
  EXPECT_TRUE(FileExists(dir / L"books\\0101\\" + kPathDigest + L".xml"));
  EXPECT_EQ(ListFolder(dir / L"books"), (std::vector<std::wstring>{L"00ab", L"0101"}));

  CBookInfo byContent;
  byContent.contentDigest = kContentDigest;
  byContent.pathDigest = L"ffffffffffffffffffffffffffffffff";
  EXPECT_EQ(Get(byContent), 1) << "the path digest is not consulted";
}

TEST_F(BookStore, RecordsWithoutAKeyAreNeitherStoredNorFound) {
  CBookVesp noDigests = GoldenBook();
  noDigests.info.contentDigest.Empty();
  noDigests.info.pathDigest.Empty();
  EXPECT_EQ(Save(noDigests), 0);
  EXPECT_EQ(Get(noDigests.info), 0);
  CBookVesp noPath = GoldenBook();
  noPath.local_path.Empty();
  EXPECT_EQ(Save(noPath), 0);
  // A digest that is not plain letters and digits never reaches the file system.
  CBookVesp escaping = GoldenBook();
  escaping.info.contentDigest = L"..\\..\\escaped";
  EXPECT_EQ(Save(escaping), 0);
  EXPECT_EQ(ListFolder(dir / L"books"), std::vector<std::wstring>{});
  EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::wstring>{L"books"});
  EXPECT_EQ(store->SaveRecord(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(store->GetRecord(0, nullptr), 0);
  CBookInfo missing;
  missing.contentDigest = L"cd000000000000000000000000000000";
  EXPECT_EQ(Get(missing), 0);
}

// Every open of a book looks its record up first: a book never stored (and every open that
// then fails) leaves no empty sub-folder; the save that writes the file makes it.
TEST_F(BookStore, OnlyASaveMakesTheBooksSubFolder) {
  CBookInfo byContent;
  byContent.contentDigest = kContentDigest;
  CBookInfo byPath;
  byPath.pathDigest = kPathDigest;
  EXPECT_EQ(Get(byContent), 0);
  EXPECT_EQ(Get(byPath), 0);
  EXPECT_EQ(ListFolder(dir / L"books"), std::vector<std::wstring>{});
  ASSERT_EQ(Save(GoldenBook()), 1);
  EXPECT_EQ(ListFolder(dir / L"books"), std::vector<std::wstring>{L"00ab"});
  EXPECT_EQ(ListFolder(dir / L"books\\00ab"),
            std::vector<std::wstring>{std::wstring(kContentDigest) + L".xml"});
}

TEST_F(BookStore, DamagedFilesAreNotRead) {
  const std::wstring head =
      L"<book><meta version=\"1.0\"/><data><item name=\"n\" local_path=\"p\" date=\"d\" size=\"7\"";
  const struct {
    const char* what;
    std::wstring text;
    int result;
  } cases[] = {
      {"complete",
       head + L" cover_path=\"\" progress=\"\" extend_info=\"\" book_mark=\"\"/></data></book>", 1},
      {"no cover_path", head + L" progress=\"\" extend_info=\"\" book_mark=\"\"/></data></book>",
       0},
      {"no meta",
       L"<book><data><item name=\"n\" local_path=\"p\" date=\"d\" size=\"7\" cover_path=\"\" "
       L"progress=\"\" "
       L"extend_info=\"\" book_mark=\"\"/></data></book>",
       0},
      {"another version",
       L"<book><data><item name=\"n\" local_path=\"p\" date=\"d\" size=\"7\" cover_path=\"\" "
       L"progress=\"\" "
       L"extend_info=\"\" book_mark=\"\"/></data><meta version=\"2.0\"/></book>",
       1},
      {"no item", L"<book><meta/><data/></book>", 0},
      {"not XML", L"<book><meta", 0},
      {"another root", L"<library><meta/><data><item/></data></library>", 0},
  };
  CreateDirectoryW((dir / L"books\\00ab").c_str(), nullptr);
  for (const auto& c : cases) {
    WriteBytes(ContentFile(), WideFile(c.text));
    CBookInfo key;
    key.contentDigest = kContentDigest;
    CBookVesp found;
    EXPECT_EQ(Get(key, &found), c.result) << c.what;
    if (c.result) {
      EXPECT_EQ(found.size, 7) << c.what;
    }
  }
}

TEST_F(BookStore, ACutBlobIsNotSavedOverTheGoodRecord) {
  ASSERT_EQ(Save(GoldenBook()), 1);
  Bytes good = ReadBytes(ContentFile());
  CBookVesp later = GoldenBook();
  later.progress = L"page=9";
  CZVPtr<IZVBuffer> blob = NewBuffer({});
  ASSERT_TRUE(later.Serialize(blob.p));
  Bytes cut = BufferBytes(blob.p);
  cut.resize(cut.size() - 3);  // inside the path digest: the content digest is still read
  EXPECT_EQ(store->SaveRecord(NewBuffer(cut).p, nullptr, nullptr), 0);
  EXPECT_EQ(ReadBytes(ContentFile()), good);
}

TEST_F(BookStore, ACutKeyFindsNothing) {
  ASSERT_EQ(Save(GoldenBook()), 1);
  CBookVesp key = GoldenBook();
  CZVPtr<IZVBuffer> blob = NewBuffer({});
  ASSERT_TRUE(key.Serialize(blob.p));
  Bytes cut = BufferBytes(blob.p);
  cut.resize(cut.size() - 3);  // the content digest is whole, the path digest cut
  CZVPtr<IZVBuffer> inOut = NewBuffer(cut);
  EXPECT_EQ(store->GetRecord(-1, inOut.p), 0);
  EXPECT_EQ(BufferBytes(inOut.p), cut);
  // A whole key whose record cannot be handed back in the buffer.
  FailingBuffer full(BufferBytes(blob.p));
  EXPECT_EQ(store->GetRecord(-1, &full), 0);
}

TEST_F(BookStore, AFailedWriteKeepsTheStoredRecord) {
  ASSERT_EQ(Save(GoldenBook()), 1);
  Bytes good = ReadBytes(ContentFile());
  CBookVesp later = GoldenBook();
  later.progress = L"page=9";
  {
    FileLock lock(ContentFile());
    ASSERT_TRUE(lock.IsHeld());
    EXPECT_EQ(Save(later), 0);
  }
  EXPECT_EQ(ReadBytes(ContentFile()), good);
  EXPECT_EQ(ListFolder(dir / L"books\\00ab").size(), 1u) << "no temporary file is left";
  EXPECT_EQ(Save(later), 1);
  CBookVesp found;
  ASSERT_EQ(Get(later.info, &found), 1);
  EXPECT_TRUE(found.progress == L"page=9");
}

TEST_F(BookStore, OperationsOfTheHistoryOnlyAnswerZero) {
  int n = 5, ids[2] = {7, 7};
  EXPECT_EQ(store->DeleteRecord(1), 0);
  EXPECT_EQ(store->DeleteAll(), 0);
  EXPECT_EQ(store->GetCount(nullptr, &n), 0);
  EXPECT_EQ(store->QueryIds(nullptr, ids, &n), 0);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(store->Reserved6(0), 0);
  EXPECT_EQ(store->Reserved10(0), 0);
  EXPECT_EQ(store->Flush(), 1);
  EXPECT_EQ(store->Uninit(), 0);
  EXPECT_EQ(store->GetID(), 1034u);
  EXPECT_EQ(store->Init(nullptr), 1) << "already initialised";
}

namespace {

// A book file whose root holds `depth` nested elements: thousands deep would exhaust the
// parser's stack.
Bytes DeeplyNestedBook(int depth) {
  std::wstring text = L"<book><meta version=\"1.0\"/><data>";
  for (int i = 0; i < depth; ++i) text += L"<x>";
  for (int i = 0; i < depth; ++i) text += L"</x>";
  return WideFile(text + L"</data></book>");
}

}  // namespace

TEST_F(BookStore, ADeeplyNestedFileIsDamagedAndKeptAside) {
  CBookVesp book = GoldenBook();
  ASSERT_EQ(Save(book), 1);
  CBookVesp found;
  const Bytes nested = DeeplyNestedBook(50000);
  WriteBytes(ContentFile(), nested);
  EXPECT_EQ(Get(book.info, &found), 0);
  EXPECT_FALSE(FileExists(ContentFile()));
  EXPECT_EQ(ReadBytes(ContentFile() + L".unreadable"), nested);

  // The book is saved anew at close; the damaged copy stays beside it.
  ASSERT_EQ(Save(book), 1);
  ASSERT_EQ(Get(book.info, &found), 1);
  EXPECT_TRUE(found.book_mark == book.book_mark);
  EXPECT_EQ(ReadBytes(ContentFile() + L".unreadable"), nested);

  // Nesting that any file of ours could hold is read as before.
  WriteBytes(ContentFile(),
             WideFile(L"<book><meta/><data><item name=\"n\" local_path=\"p\" date=\"d\" "
                      L"size=\"7\" cover_path=\"\" progress=\"\" extend_info=\"\" "
                      L"book_mark=\"\"><x><x><x/></x></x></item></data></book>"));
  EXPECT_EQ(Get(book.info, &found), 1);
  EXPECT_EQ(found.size, 7);
}

TEST_F(BookStore, AFieldNoFileCanCarryIsRefusedAndTheStoredRecordStays) {
  ASSERT_EQ(Save(GoldenBook()), 1);
  const Bytes good = ReadBytes(ContentFile());
  const CWString withNul(L"a\0b", 3);
  CWString CBookVesp::*const fields[] = {
      &CBookVesp::name,     &CBookVesp::local_path,  &CBookVesp::date,     &CBookVesp::cover_path,
      &CBookVesp::progress, &CBookVesp::extend_info, &CBookVesp::book_mark};
  for (CWString CBookVesp::*field : fields) {
    CBookVesp book = GoldenBook();
    book.*field = withNul;
    EXPECT_EQ(Save(book), 0);
    EXPECT_EQ(ReadBytes(ContentFile()), good);
  }
  // Other control characters are carried and read back.
  CBookVesp controls = GoldenBook();
  controls.book_mark = CWString(L"\x01\x08\x0B\x1F\xFFFE\xFFFF\xD800 end");
  ASSERT_EQ(Save(controls), 1);
  CBookVesp found;
  ASSERT_EQ(Get(controls.info, &found), 1);
  EXPECT_TRUE(found.book_mark == controls.book_mark);

  // A character reference to U+0000, written by hand, makes the file damaged.
  WriteBytes(ContentFile(),
             WideFile(L"<book><meta/><data><item name=\"a&#0;b\" local_path=\"p\" date=\"d\" "
                      L"size=\"7\" cover_path=\"\" progress=\"\" extend_info=\"\" "
                      L"book_mark=\"\"/></data></book>"));
  EXPECT_EQ(Get(controls.info, &found), 0);
  EXPECT_TRUE(FileExists(ContentFile() + L".unreadable"));
}
