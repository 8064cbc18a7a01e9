// The reading-history store on a temporary "history.xml": ids, order, path matching, the
// printed file, and files that are damaged or cannot be replaced.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CZQReadHistoryDAOImpl.h"
#include "DataTestSupport.h"

namespace {

// Drives the history store through its public calls, over a history.xml in a temporary folder.
// Records travel as blobs: Entry builds one, Blob serializes it, and Save, Ids and Record hand the
// buffers to SaveRecord, QueryIds and GetRecord. Open makes a new store over the same path, so a
// test that flushes and opens again sees what reached the disk. Init reads the file, which is why
// tests that need a particular file write it before calling Open.
COpenHistoryVesp Entry(const wchar_t* path, const wchar_t* date, const wchar_t* name = L"n") {
  COpenHistoryVesp r;
  r.local_path = path;
  r.date = date;
  r.name = name;
  return r;
}

// A failed Serialize marks the test as failed but does not stop it; the bytes written so far are
// still returned.
Bytes Blob(const COpenHistoryVesp& r) {
  CZVPtr<IZVBuffer> b = NewBuffer({});
  EXPECT_TRUE(r.Serialize(b.p));
  return BufferBytes(b.p);
}

// FF FE is the byte order mark of little-endian UTF-16; the text follows as two-byte units.
Bytes WideFile(const std::wstring& text) { return Concat({Bytes{0xFF, 0xFE}, Utf16Le(text)}); }

// Path and date go into the XML unescaped, so callers must pass text without quotes, ampersands or
// angle brackets.
std::wstring Item(const wchar_t* path, const wchar_t* date) {
  return std::wstring(L"<item name=\"n\" local_path=\"") + path + L"\" date=\"" + date +
         L"\" size=\"1\" cover_path=\"\" progress=\"\"/>";
}

// The items are pasted in as they are, which lets tests insert foreign elements, damaged items or
// deep nesting into a valid frame.
std::wstring HistoryFile(const std::wstring& items) {
  return L"<history><meta version=\"1.0\"/><data>" + items + L"</data></history>";
}

class History : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(LoadDataModule(), nullptr); }

  // A new store over the temporary history file.
  CZVPtr<IZQCommonDAO> Open() {
    CZQReadHistoryDAOImpl* created = nullptr;
    // Built straight from the class and not fetched through a DAO factory, so each Open gives an
    // independent store with its own list and its own ids.
    CZVObject<CZQReadHistoryDAOImpl>::Create(&created);
    CZVPtr<IZQCommonDAO> store(created);
    EXPECT_EQ(store->Init(NewString(path.c_str()).p), 1);
    return store;
  }

  // Returns the answer of SaveRecord, 1 for saved and 0 for refused. The temporary buffer lives
  // until the call has returned.
  int Save(IZQCommonDAO* store, const COpenHistoryVesp& r, int* id = nullptr,
           int* existed = nullptr) {
    return store->SaveRecord(NewBuffer(Blob(r)).p, id, existed);
  }

  std::vector<int> Ids(IZQCommonDAO* store, const wchar_t* keyPath = nullptr, int room = 100) {
    // At least one element is kept even for room 0: QueryIds refuses a null array, and data() of
    // an empty vector may be null.
    std::vector<int> ids(room > 0 ? room : 1, -1);
    // The count goes both ways: the room in the array on the way in, the number of ids written on
    // the way out.
    int count = room;
    CZVPtr<IZVBuffer> key;
    if (keyPath) key = NewBuffer(Blob(Entry(keyPath, L"")));
    EXPECT_EQ(store->QueryIds(key.p, ids.data(), &count), 1);
    ids.resize(count);
    return ids;
  }

  COpenHistoryVesp Record(IZQCommonDAO* store, int id) {
    COpenHistoryVesp r;
    CZVPtr<IZVBuffer> out = NewBuffer({});
    EXPECT_EQ(store->GetRecord(id, out.p), 1) << id;
    EXPECT_TRUE(r.Deserialize(out.p));
    return r;
  }

  // Keeps the order of QueryIds, so comparing the result checks the sorting as well as the
  // content.
  std::vector<std::wstring> Paths(IZQCommonDAO* store) {
    std::vector<std::wstring> paths;
    for (int id : Ids(store)) paths.push_back(Record(store, id).local_path.GetString());
    return paths;
  }

  // Must stay above path, whose initializer uses it: members are initialised in the order they are
  // declared.
  TempFolder dir;
  std::wstring path = dir / L"data\\history.xml";
};

}  // namespace

TEST_F(History, NewRecordsGetIdsAndAreFoundAtOnce) {
  CZVPtr<IZQCommonDAO> store = Open();
  // existed starts at -1 so that the 0 expected below can only have been written by the store.
  int id = 0, existed = -1;
  ASSERT_EQ(Save(store.p, Entry(L"C:\\a.txt", L"2024-01-01_00-00-00"), &id, &existed), 1);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(existed, 0);
  EXPECT_TRUE(Record(store.p, id).local_path == L"C:\\a.txt");
  // Entry sets no id, so the 1 in the record read back was put there by the store.
  EXPECT_EQ(Record(store.p, id).id, 1);
  ASSERT_EQ(Save(store.p, Entry(L"C:\\b.txt", L"2024-01-02_00-00-00"), &id, &existed), 1);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(Save(store.p, Entry(L"C:\\c.txt", L"2024-01-03_00-00-00")), 1)
      << "the outputs may be null";
  EXPECT_TRUE(FolderExists(dir / L"data")) << "Init creates the folder";
  EXPECT_FALSE(FileExists(path)) << "only Flush writes the file";
}

TEST_F(History, OnePathOneEntryWithAsciiLettersFolded) {
  CZVPtr<IZQCommonDAO> store = Open();
  int first = 0, second = 0, existed = 0;
  Save(store.p, Entry(L"C:\\Books\\A.txt", L"2024-01-01_00-00-00", L"old"), &first);
  // The path differs from the first one only in letter case, so this updates entry 1 instead of
  // adding an entry.
  ASSERT_EQ(
      Save(store.p, Entry(L"c:\\books\\a.TXT", L"2024-02-01_00-00-00", L"new"), &second, &existed),
      1);
  EXPECT_EQ(second, first);
  EXPECT_EQ(existed, 1);
  COpenHistoryVesp r = Record(store.p, first);
  EXPECT_TRUE(r.name == L"new");
  EXPECT_TRUE(r.local_path == L"c:\\books\\a.TXT") << "every field is taken over, the id kept";
  int count = 0;
  EXPECT_EQ(store->GetCount(nullptr, &count), 1);
  EXPECT_EQ(count, 1);
  // Only A-Z fold: other letters must match exactly.
  Save(store.p, Entry(L"C:\\\xC9.txt", L"2024-01-01_00-00-00"));
  // C9 and E9 are the capital and small form of one accented letter. They count as two paths, so
  // the total is one folded entry plus these two. existed still holds 1 from the update above, so
  // a 0 proves that it was written.
  Save(store.p, Entry(L"C:\\\xE9.txt", L"2024-01-01_00-00-00"), nullptr, &existed);
  EXPECT_EQ(existed, 0);
  EXPECT_EQ(store->GetCount(nullptr, &count), 1);
  EXPECT_EQ(count, 3);
}

TEST_F(History, NewestFirstByDateText) {
  CZVPtr<IZQCommonDAO> store = Open();
  Save(store.p, Entry(L"b", L"2024-05-01_00-00-00"));
  Save(store.p, Entry(L"a", L"2024-06-01_00-00-00"));
  Save(store.p, Entry(L"old", L"2020-01-01_00-00-00"));
  Save(store.p, Entry(L"tie", L"2024-05-01_00-00-00"));  // equal dates keep their order
  EXPECT_EQ(Paths(store.p), (std::vector<std::wstring>{L"a", L"b", L"tie", L"old"}));
  // Ids follow the order of saving: b is 1, a is 2, old is 3, tie is 4. Sorted by date that reads
  // a, b, tie, old, hence 2, 1, 4, 3.
  EXPECT_EQ(Ids(store.p), (std::vector<int>{2, 1, 4, 3}));
  EXPECT_EQ(Ids(store.p, nullptr, 2), (std::vector<int>{2, 1})) << "room for two: the two newest";
  EXPECT_EQ(Ids(store.p, nullptr, 0), std::vector<int>{});
  // The key's path is matched with letter case folded, and its empty date does not narrow the
  // search.
  EXPECT_EQ(Ids(store.p, L"OLD"), std::vector<int>{3});
  EXPECT_EQ(Ids(store.p, L""), (std::vector<int>{2, 1, 4, 3})) << "an empty key path matches all";
  int count = 0;
  CZVPtr<IZVBuffer> emptyKey = NewBuffer(Blob(Entry(L"", L"")));
  EXPECT_EQ(store->GetCount(emptyKey.p, &count), 1);
  EXPECT_EQ(count, 4);
  CZVPtr<IZVBuffer> key = NewBuffer(Blob(Entry(L"TIE", L"")));
  EXPECT_EQ(store->GetCount(key.p, &count), 1);
  EXPECT_EQ(count, 1);
}

TEST_F(History, KeysThatDoNotDeserializeFindNothing) {
  CZVPtr<IZQCommonDAO> store = Open();
  Save(store.p, Entry(L"a", L"1"));
  Bytes cut = Blob(Entry(L"a", L""));
  // Ten bytes hold the id (4), the count of the empty extra (4) and half of the name's count, so
  // the key breaks off before its local_path.
  cut.resize(10);
  int count = -7, ids[4] = {-1, -1, -1, -1}, room = 4;
  // A count asked with a key that does not read answers 1 and leaves the count as it was:
  // for a cut key and for a buffer that never got a block.
  CZVPtr<IZVBuffer> cutKey = NewBuffer(cut), unallocated;
  ASSERT_EQ(S_OK, unallocated.CreateInstance(4));
  for (IZVBuffer* key : {cutKey.p, unallocated.p}) {
    EXPECT_EQ(store->GetCount(key, &count), 1);
    EXPECT_EQ(count, -7);
  }
  // Unlike GetCount, QueryIds answers 0 to a key that cannot be read, and leaves both the room and
  // the array alone.
  EXPECT_EQ(store->QueryIds(NewBuffer(cut).p, ids, &room), 0);
  EXPECT_EQ(room, 4);
  EXPECT_EQ(ids[0], -1);
  EXPECT_EQ(store->QueryIds(nullptr, nullptr, &room), 0);
  EXPECT_EQ(store->QueryIds(nullptr, ids, nullptr), 0);
  EXPECT_EQ(store->GetCount(nullptr, nullptr), 0);
  EXPECT_EQ(store->GetRecord(1, nullptr), 0);
  FailingBuffer full;
  // Record 1 was saved above, so the 0 comes from the buffer and not from a missing id.
  EXPECT_EQ(store->GetRecord(1, &full), 0) << "a record that does not fit the buffer is not found";
  EXPECT_EQ(store->SaveRecord(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(Save(store.p, Entry(L"", L"2")), 0) << "no local_path";
}

TEST_F(History, DeleteByIdAndAll) {
  CZVPtr<IZQCommonDAO> store = Open();
  Save(store.p, Entry(L"a", L"1"));
  Save(store.p, Entry(L"b", L"2"));
  EXPECT_EQ(store->DeleteRecord(1), 1);
  EXPECT_EQ(store->DeleteRecord(1), 0);
  // The buffer starts with one known byte, so a store that cleared or wrote it on a miss would be
  // noticed.
  CZVPtr<IZVBuffer> out = NewBuffer({3});
  EXPECT_EQ(store->GetRecord(1, out.p), 0);
  EXPECT_EQ(BufferBytes(out.p), Bytes{3}) << "out untouched";
  EXPECT_EQ(store->DeleteAll(), 1);
  EXPECT_EQ(Ids(store.p), std::vector<int>{});
  int id = 0;
  // Ids 1 and 2 are both deleted by now, yet neither is given out again during the life of this
  // store. An id held by a client therefore cannot come to mean another record.
  Save(store.p, Entry(L"c", L"3"), &id);
  EXPECT_EQ(id, 3) << "ids only grow";
}

TEST_F(History, FlushPrintsTheGoldenFileAndALaterStoreReadsIt) {
  {
    // The inner scope releases the first store before the file is compared and read again.
    CZVPtr<IZQCommonDAO> store = Open();
    // This name carries a line break and an apostrophe, the other one quotes, an ampersand and
    // angle brackets: the characters that need care inside an XML attribute.
    COpenHistoryVesp older =
        Entry(L"D:\\\x4E22\\b.txt", L"2023-01-01_00-00-00", L"line1\r\nline2 it's");
    older.size = -1;
    older.cover_path = L"c&d";
    COpenHistoryVesp newer =
        Entry(L"C:\\books\\\x4E00.txt", L"2024-06-01_10-00-00", L"A \"quoted\" & <angle>");
    newer.size = 10;
    newer.progress = L"page=5,offset=100,fileindex=0,currentpos=7";
    Save(store.p, older);
    Save(store.p, newer);
    ASSERT_EQ(store->Flush(), 1);
  }
  // Compared byte for byte, so a change in indentation, attribute order or escaping fails here
  // even if the file still loads.
  EXPECT_EQ(ReadBytes(path), ReadBytes(GoldenPath(L"history.xml")));

  CZVPtr<IZQCommonDAO> again = Open();
  // Ids are not kept across stores. The older record was saved first as id 1, but loading numbers
  // the list newest first, so id 1 is now the newer one.
  EXPECT_EQ(Ids(again.p), (std::vector<int>{1, 2}));
  COpenHistoryVesp first = Record(again.p, 1);
  EXPECT_TRUE(first.name == L"A \"quoted\" & <angle>");
  EXPECT_TRUE(first.local_path == L"C:\\books\\\x4E00.txt");
  EXPECT_EQ(first.size, 10);
  COpenHistoryVesp second = Record(again.p, 2);
  // XML rules turn raw line breaks in an attribute into spaces, so this fails if the CR LF is
  // written without escaping.
  EXPECT_TRUE(second.name == L"line1\r\nline2 it's");
  EXPECT_TRUE(second.cover_path == L"c&d");
  EXPECT_EQ(second.size, -1);
}

TEST_F(History, AFileInAscendingOrderLoadsNewestFirst) {
  // Init would create this folder, but the file has to be in place before Init runs.
  CreateDirectoryW((dir / L"data").c_str(), nullptr);
  WriteBytes(path,
             WideFile(HistoryFile(
                 Item(L"p1", L"2020") + Item(L"p2", L"2021") + Item(L"p3", L"2022") +
                 L"<other name=\"n\" local_path=\"p4\" date=\"2019\" size=\"x\" cover_path=\"\" "
                 L"progress=\"\"/>")));
  CZVPtr<IZQCommonDAO> store = Open();
  // The list is sorted by date on loading, whatever the order in the file. p4 shows that the
  // element's name is not checked: an "other" element counts as an entry.
  EXPECT_EQ(Paths(store.p), (std::vector<std::wstring>{L"p3", L"p2", L"p1", L"p4"}));
  EXPECT_EQ(Ids(store.p), (std::vector<int>{1, 2, 3, 4})) << "ids in loaded order";
  EXPECT_EQ(Record(store.p, 4).size, 0) << "a size without digits";
}

TEST_F(History, OneDamagedItemCostsOnlyItself) {
  CreateDirectoryW((dir / L"data").c_str(), nullptr);
  // The cover_path attribute is missing. An empty one is accepted, as in Item, but without it the
  // item is dropped.
  std::wstring damaged =
      L"<item name=\"n\" local_path=\"bad\" date=\"2021\" size=\"1\" progress=\"\"/>";
  WriteBytes(path, WideFile(HistoryFile(Item(L"p1", L"2022") + damaged + Item(L"p2", L"2020"))));
  CZVPtr<IZQCommonDAO> store = Open();
  EXPECT_EQ(Paths(store.p), (std::vector<std::wstring>{L"p1", L"p2"}));
}

TEST_F(History, AnUnreadableFileIsKeptAsideNotOverwritten) {
  CreateDirectoryW((dir / L"data").c_str(), nullptr);
  const Bytes unreadable =
      WideFile(L"<history><meta version=\"1.0\"/><data>" + Item(L"p1", L"2022"));  // cut short
  WriteBytes(path, unreadable);
  {
    // Init still answers 1, which Open checks: an unreadable file means an empty history, not a
    // store that fails to start.
    CZVPtr<IZQCommonDAO> store = Open();
    EXPECT_EQ(Ids(store.p), std::vector<int>{});
    Save(store.p, Entry(L"new", L"2024"));
    EXPECT_EQ(store->Flush(), 1);
  }
  EXPECT_EQ(ReadBytes(path + L".unreadable"), unreadable);
  CZVPtr<IZQCommonDAO> again = Open();
  EXPECT_EQ(Paths(again.p), std::vector<std::wstring>{L"new"});

  // A second damaged file does not replace the first one kept.
  WriteBytes(path, B("garbage"));
  // Init alone moves the file aside; no save or flush is needed. The name gets a number because
  // ".unreadable" is already taken.
  CZVPtr<IZQCommonDAO> third = Open();
  EXPECT_EQ(ReadBytes(path + L".unreadable"), unreadable);
  EXPECT_EQ(ReadBytes(path + L".unreadable.1"), B("garbage"));
}

TEST_F(History, AnUnreadableFileThatCannotBeMovedIsNeverReplaced) {
  CreateDirectoryW((dir / L"data").c_str(), nullptr);
  WriteBytes(path, B("not xml"));
  {
    FileLock lock(path);  // opened for reading elsewhere: neither moved nor replaced
    ASSERT_TRUE(lock.IsHeld());
    CZVPtr<IZQCommonDAO> store = Open();
    Save(store.p, Entry(L"new", L"2024"));
    // With the old file still in place and not kept aside, writing would destroy its only copy, so
    // Flush has to answer 0.
    EXPECT_EQ(store->Flush(), 0);
    EXPECT_EQ(ReadBytes(path), B("not xml"));
  }
}

TEST_F(History, AFailedFlushKeepsTheStoredFile) {
  CZVPtr<IZQCommonDAO> store = Open();
  Save(store.p, Entry(L"first", L"1"));
  ASSERT_EQ(store->Flush(), 1);
  Bytes good = ReadBytes(path);
  Save(store.p, Entry(L"second", L"2"));
  {
    FileLock lock(path);
    EXPECT_EQ(store->Flush(), 0);
  }
  EXPECT_EQ(ReadBytes(path), good);
  // The failed flush must leave no half-written or temporary file beside the history.
  EXPECT_EQ(ListFolder(dir / L"data"), std::vector<std::wstring>{L"history.xml"});
  // Once the lock is gone the same store can write again, so one failure does not block later
  // flushes.
  EXPECT_EQ(store->Flush(), 1);
}

TEST_F(History, AnEmptyHistoryStillWritesItsFrame) {
  CZVPtr<IZQCommonDAO> store = Open();
  Save(store.p, Entry(L"a", L"1"));
  store->DeleteAll();
  ASSERT_EQ(store->Flush(), 1);
  // With no items the data element closes itself. Lines end in a bare \n, and the file ends with
  // two of them.
  EXPECT_EQ(ReadBytes(path),
            WideFile(L"<history>\n\t<meta version=\"1.0\"/>\n\t<data/>\n</history>\n\n"));
}

TEST_F(History, InitOnceAndOtherAnswers) {
  // Must be set up before Open, because the line it has to catch is logged during Init.
  LogCapture log;
  ASSERT_TRUE(log.IsActive());
  CZVPtr<IZQCommonDAO> store = Open();
  EXPECT_EQ(log.Texts(), std::vector<std::wstring>{L"histroy file:" + path});
  // A second Init answers 1 without needing a path; the same null path on a fresh store gives 0,
  // as checked below.
  EXPECT_EQ(store->Init(nullptr), 1) << "already initialised";
  EXPECT_EQ(store->Reserved6(1), 0);
  EXPECT_EQ(store->Reserved10(1), 0);
  EXPECT_EQ(store->GetID(), 1034u);
  CZQReadHistoryDAOImpl* created = nullptr;
  CZVObject<CZQReadHistoryDAOImpl>::Create(&created);
  CZVPtr<IZQCommonDAO> fresh(created);
  EXPECT_EQ(fresh->Init(nullptr), 0);
}

TEST_F(History, ADeeplyNestedFileIsKeptAsideAndTheHistoryStartsEmpty) {
  CreateDirectoryW((dir / L"data").c_str(), nullptr);
  std::wstring items = Item(L"p1", L"2022");
  // The nesting is well formed and p1 is a good item, so depth is the only reason to refuse this
  // file. A parser that recurses once per level could exhaust the stack here.
  for (int i = 0; i < 50000; ++i) items += L"<x>";
  for (int i = 0; i < 50000; ++i) items += L"</x>";
  const Bytes nested = WideFile(HistoryFile(items));
  WriteBytes(path, nested);
  {
    CZVPtr<IZQCommonDAO> store = Open();
    EXPECT_EQ(Ids(store.p), std::vector<int>{});
    Save(store.p, Entry(L"new", L"2024"));
    EXPECT_EQ(store->Flush(), 1);
  }
  EXPECT_EQ(ReadBytes(path + L".unreadable"), nested);
  CZVPtr<IZQCommonDAO> again = Open();
  EXPECT_EQ(Paths(again.p), std::vector<std::wstring>{L"new"});
}

TEST_F(History, ARecordNoFileCanCarryIsRefusedAndTheHistoryStaysReadable) {
  {
    CZVPtr<IZQCommonDAO> store = Open();
    ASSERT_EQ(Save(store.p, Entry(L"kept", L"2020")), 1);
    // The explicit length of 3 keeps the U+0000 inside the text; without it the string would end
    // after x.
    const CWString withNul(L"x\0y", 3);
    CWString COpenHistoryVesp::*const fields[] = {
        &COpenHistoryVesp::name, &COpenHistoryVesp::local_path, &COpenHistoryVesp::date,
        &COpenHistoryVesp::cover_path, &COpenHistoryVesp::progress};
    // Each text field gets the U+0000 in turn while the others stay valid, so a check left out for
    // one field shows up.
    for (CWString COpenHistoryVesp::*field : fields) {
      COpenHistoryVesp r = Entry(L"other", L"2021");
      r.*field = withNul;
      int id = -5;
      EXPECT_EQ(Save(store.p, r, &id), 0);
      // A refused save must not touch the id output.
      EXPECT_EQ(id, -5);
    }
    // Nor may an update of a stored entry bring one in.
    COpenHistoryVesp update = Entry(L"KEPT", L"2023");
    update.progress = withNul;
    EXPECT_EQ(Save(store.p, update), 0);
    // Nothing of the refused update may stick: the path keeps its lower case and, below, the date
    // stays 2020.
    EXPECT_EQ(Paths(store.p), std::vector<std::wstring>{L"kept"});
    EXPECT_TRUE(Record(store.p, 1).date == L"2020");
    ASSERT_EQ(store->Flush(), 1);
  }
  CZVPtr<IZQCommonDAO> again = Open();
  EXPECT_EQ(Paths(again.p), std::vector<std::wstring>{L"kept"});
  // No file kept aside means that the second store could parse what the first one wrote.
  EXPECT_FALSE(FileExists(path + L".unreadable"));
}

TEST_F(History, AnItemWithAReferenceToNulIsDroppedAndTheRestSurvivesAFlush) {
  CreateDirectoryW((dir / L"data").c_str(), nullptr);
  // XML forbids a reference to U+0000, yet only this item is lost and the file is not treated as
  // unreadable.
  std::wstring bad =
      L"<item name=\"a&#x0;b\" local_path=\"bad\" date=\"2021\" size=\"1\" cover_path=\"\" "
      L"progress=\"\"/>";
  WriteBytes(path, WideFile(HistoryFile(Item(L"p1", L"2022") + bad + Item(L"p2", L"2020"))));
  {
    CZVPtr<IZQCommonDAO> store = Open();
    EXPECT_EQ(Paths(store.p), (std::vector<std::wstring>{L"p1", L"p2"}));
    ASSERT_EQ(store->Flush(), 1);
  }
  // Reads what the first store wrote, which proves that the dropped item did not spoil the new
  // file.
  CZVPtr<IZQCommonDAO> again = Open();
  EXPECT_EQ(Paths(again.p), (std::vector<std::wstring>{L"p1", L"p2"}));
}

TEST_F(History, ACutBlobIsNotSavedOverTheStoredEntry) {
  CZVPtr<IZQCommonDAO> store = Open();
  COpenHistoryVesp read = Entry(L"C:\\a.txt", L"2024-01-01_00-00-00");
  read.progress = L"page=9,offset=900,fileindex=0,currentpos=0";
  int id = 0;
  ASSERT_EQ(Save(store.p, read, &id), 1);
  COpenHistoryVesp later = read;
  later.date = L"2024-02-02_00-00-00";
  later.progress = L"page=10,offset=1000,fileindex=0,currentpos=0";
  const Bytes blob = Blob(later);
  // The first cut splits the last character of progress and the second splits its count. At 40
  // bytes the blob ends inside the date: 4 for id, 4 for extra, 6 for name and 20 for the path
  // make 34, the date's count ends at 38, and one character follows.
  for (size_t cut :
       {blob.size() - 1, blob.size() - later.progress.GetLength() * 2 - 2, size_t(40)}) {
    int outId = -1;
    EXPECT_EQ(
        store->SaveRecord(NewBuffer(Bytes(blob.begin(), blob.begin() + cut)).p, &outId, nullptr), 0)
        << cut;
    EXPECT_EQ(outId, -1);
    // Fields that could be read before the cut are not merged into the stored entry.
    EXPECT_TRUE(Record(store.p, id).progress == read.progress) << cut;
    EXPECT_TRUE(Record(store.p, id).date == read.date) << cut;
  }
  // The whole blob is accepted, so the cuts alone caused the refusals above.
  EXPECT_EQ(Save(store.p, later), 1);
  EXPECT_TRUE(Record(store.p, id).progress == later.progress);
}

// The frame writes the file from a thread of its own while the window thread saves: each flush
// writes a whole list, and a flush that took its list earlier never ends up in the file after
// a later one.
TEST_F(History, FlushesFromAnotherThreadNeverLeaveAnOlderList) {
  CZVPtr<IZQCommonDAO> store = Open();
  const int kRecords = 150;
  std::atomic<bool> stop{false};
  std::atomic<int> failed{0};
  // Flushes without pause, so that writing the file overlaps with as many saves as possible.
  std::thread flusher([&] {
    while (!stop) failed += store->Flush() == 1 ? 0 : 1;
  });
  for (int i = 0; i < kRecords; ++i) {
    wchar_t path[32];
    // Gives book000 to book149, all different, so each save adds an entry and the count must be i
    // + 1.
    swprintf(path, 32, L"C:\\book%03d.txt", i);
    ASSERT_EQ(Save(store.p, Entry(path, L"2024-01-01_00-00-00")), 1);
    int count = 0;
    EXPECT_EQ(store->GetCount(nullptr, &count), 1);
    EXPECT_EQ(count, i + 1);
  }
  // Comes after the last save but before the other thread stops, so a flush with an older list may
  // still be under way and must not win.
  EXPECT_EQ(store->Flush(), 1);
  stop = true;
  // failed and the file are checked only after the join, when no flush can still change them.
  flusher.join();
  EXPECT_EQ(failed, 0);
  int count = 0;
  // A new store counts what is on disk, not what the first store holds in memory.
  EXPECT_EQ(Open()->GetCount(nullptr, &count), 1);
  EXPECT_EQ(count, kRecords) << "the file holds the last list";
}
