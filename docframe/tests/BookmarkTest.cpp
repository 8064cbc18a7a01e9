// Bookmarks: the stored XML as golden files, reading rules, the shared list and its notices.
#include <gtest/gtest.h>

#include "BookmarkXml.h"
#include "FrameTestSupport.h"
#include "ZQTextUtil.h"

namespace {

// Reads a golden file from the frame-golden folder beside the test executable, so the working
// directory doesn't matter. The cut is made one past the last backslash, which keeps the separator
// in the path.
std::wstring Golden(const wchar_t* name) {
  wchar_t buf[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, buf, MAX_PATH);
  std::wstring self(buf);
  const std::string bytes =
      ReadFileBytes(self.substr(0, self.find_last_of(L'\\') + 1) + L"frame-golden\\" + name);
  // This first call only measures. The byte count is passed explicitly, so no terminator is
  // counted and n is exactly the length of the text; an empty file gives 0 and an empty string.
  const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), (int)bytes.size(), nullptr, 0);
  std::wstring text(n, 0);
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), (int)bytes.size(), &text[0], n);
  return text;
}

// Builds a list by parsing one blank item per pair and then filling each through its setters.
// Labels therefore enter raw, without any escaping, and a test of the writer sees only the
// writer's own escaping.
CZVPtr<IZVList> ListOf(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> items) {
  CZVPtr<IZVList> list;
  EXPECT_EQ(S_OK, list.CreateInstance(5));
  // Bookmarks are made by the XML reader (or a frame's AddBookmark): blank ones, then filled.
  std::wstring xml = L"<bookmark><meta/><data>";
  // Both attributes are present even though blank, because the reader skips an item that has no
  // position and the list would come out too short.
  for (size_t i = 0; i < items.size(); ++i) xml += L"<item lable=\"\" position=\"\"/>";
  xml += L"</data></bookmark>";
  EXPECT_TRUE(ReadBookmarkXml(CWString(xml.c_str()), list.p));
  unsigned i = 0;
  for (const auto& item : items) {
    CZVPtr<IZVInterface> element;
    // The elements come back in the order of the markup, so the running index matches each pair to
    // its own blank bookmark.
    list->GetAt(i++, element.Receive());
    CZVPtr<IZQDocumentBookmark> bookmark;
    bookmark.QueryFrom(element.p);
    bookmark->SetLabel(item.first);
    bookmark->SetPosition(item.second);
  }
  return list;
}

// Copies a list into plain pairs, in list order, so that a whole list can be compared at once and
// a mismatch prints its contents.
std::vector<std::pair<std::wstring, std::wstring>> Items(IZVList* list) {
  std::vector<std::pair<std::wstring, std::wstring>> items;
  for (unsigned i = 0; i < list->GetCount(); ++i) {
    CZVPtr<IZVInterface> element;
    list->GetAt(i, element.Receive());
    CZVPtr<IZQDocumentBookmark> bookmark;
    bookmark.QueryFrom(element.p);
    items.emplace_back(bookmark->GetLabel(), bookmark->GetPosition());
  }
  return items;
}

class BookmarkXml : public ::testing::Test {
 protected:
  // The factory has to be ready before any CreateInstance. A fatal failure here keeps the test
  // body from running.
  void SetUp() override { ASSERT_TRUE(SetUpFactory()); }
};

// The whole text is compared, so a change of attribute order, spacing or escaping fails here even
// if the reader would still accept the result.
TEST_F(BookmarkXml, IsPrintedExactlyAsStored) {
  CZVPtr<IZVList> one = ListOf({{L"第一章 开始", L"page=1,offset=0,fileindex=0,currentpos=0"}});
  EXPECT_EQ(Golden(L"bookmark-one.xml"), std::wstring(WriteBookmarkXml(one.p).GetString()));
  CZVPtr<IZVList> none = ListOf({});
  EXPECT_EQ(Golden(L"bookmark-empty.xml"), std::wstring(WriteBookmarkXml(none.p).GetString()));
  // These two labels hold the characters with a meaning in XML: double quote, ampersand, angle
  // brackets and apostrophe.
  CZVPtr<IZVList> quoted = ListOf({{L"say \"hi\" & go", L"page=2,offset=5,fileindex=0,currentpos=0"},
                                   {L"a <b> 'c'", L"page=3,offset=9,fileindex=0,currentpos=0"}});
  EXPECT_EQ(Golden(L"bookmark-quotes.xml"), std::wstring(WriteBookmarkXml(quoted.p).GetString()));
}

// Reading and writing again must give the same text character for character, so nothing stored is
// lost or reordered on the way through a list.
TEST_F(BookmarkXml, RoundTripsEveryGoldenFile) {
  for (const wchar_t* name : {L"bookmark-one.xml", L"bookmark-empty.xml", L"bookmark-quotes.xml"}) {
    CZVPtr<IZVList> list;
    ASSERT_EQ(S_OK, list.CreateInstance(5));
    const std::wstring text = Golden(name);
    ASSERT_TRUE(ReadBookmarkXml(CWString(text.c_str()), list.p)) << name;
    EXPECT_EQ(text, std::wstring(WriteBookmarkXml(list.p).GetString())) << name;
  }
}

TEST_F(BookmarkXml, ReadingRules) {
  struct Case {
    const char* name;
    const wchar_t* text;
    bool ok;
    std::vector<std::pair<std::wstring, std::wstring>> items;
  };
  // In the second row x stands before the first item and is dropped, while note stands after it
  // and counts despite its name, which leaves (a,1) and (n,2).
  const Case cases[] = {
      {"items without position are skipped",
       L"<bookmark><meta/><data><item lable=\"a\"/><item lable=\"b\" position=\"p\"/></data></bookmark>",
       true, {{L"b", L"p"}}},
      {"any element after the first item counts",
       L"<bookmark><meta/><data><x lable=\"0\" position=\"0\"/><item lable=\"a\" position=\"1\"/>"
       L"<note lable=\"n\" position=\"2\"/></data></bookmark>",
       true, {{L"a", L"1"}, {L"n", L"2"}}},
      {"empty values", L"<bookmark><meta/><data><item lable=\"\" position=\"\"/></data></bookmark>",
       true, {{L"", L""}}},
      {"entities decoded", L"<bookmark><meta/><data><item lable=\"&amp;&quot;\" position=\"q\"/></data></bookmark>",
       true, {{L"&\"", L"q"}}},
      {"missing meta", L"<bookmark><data><item lable=\"a\" position=\"p\"/></data></bookmark>", false, {}},
      {"missing data", L"<bookmark><meta/></bookmark>", false, {}},
      {"another root", L"<marks><meta/><data/></marks>", false, {}},
      {"garbage", L"\x01\x02<<<>>>&&", false, {}},
      {"empty", L"", false, {}},
      {"cut short", L"<bookmark><meta/><data><item lable=\"a\" posi", false, {}},
  };
  for (const Case& c : cases) {
    CZVPtr<IZVList> list;
    ASSERT_EQ(S_OK, list.CreateInstance(5));
    EXPECT_EQ(c.ok, ReadBookmarkXml(CWString(c.text), list.p)) << c.name;
    // After a refused text the list is not looked at, so these cases promise nothing about what it
    // holds then.
    if (c.ok) EXPECT_EQ(c.items, Items(list.p)) << c.name;
  }
}

class Bookmarks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SetUpFactory());
    ResetEngines();
    m_path = m_folder / L"book.txt";
    // Books are told apart by their contents, so the tick count makes this a book with no
    // bookmarks stored by an earlier run.
    WriteFileBytes(m_path, "a book of bookmarks " + std::to_string(GetTickCount()));
  }
  TempFolder m_folder;
  std::wstring m_path;
  RecordingNotifier m_notifier;
};

TEST_F(Bookmarks, TwoFramesShareOneListAndEachIsNotifiedOnce) {
  // Declared ahead of the frames, so it is destroyed after them and outlives every notice they
  // could send.
  RecordingNotifier second;
  CZVPtr<IZQFrame> a = NewFrame(), b = NewFrame();
  ASSERT_EQ(S_OK, OpenOn(a.p, m_path, &m_notifier));
  ASSERT_EQ(S_OK, OpenOn(b.p, m_path, &second));
  ASSERT_EQ(0u, BookmarkListOf(a.p)->GetCount());
  ASSERT_EQ(S_OK, a->AddBookmark(0, L"here", L"page=2,offset=10,fileindex=0,currentpos=0"));
  EXPECT_EQ(std::vector<std::wstring>{L"here"}, LabelsOf(b.p));
  // The frame that made the change is told as well, once, just like the other frame on the book.
  EXPECT_EQ(1, m_notifier.bookmarksChanged);
  EXPECT_EQ(1, second.bookmarksChanged);

  // A missing label or position is refused, and the count below stays at 1 because a refused call
  // sends no notice.
  EXPECT_EQ(E_FAIL, a->AddBookmark(0, nullptr, L"p"));
  EXPECT_EQ(E_FAIL, a->AddBookmark(0, L"l", nullptr));
  EXPECT_EQ(1, m_notifier.bookmarksChanged);
}

TEST_F(Bookmarks, RenameAndRemoveWorkOnlyOnThisBooksBookmarks) {
  const std::wstring other = m_folder / L"other.txt";
  // The text must differ from that of m_path: equal contents would make both files one book with
  // one shared list.
  WriteFileBytes(other, "another book entirely " + std::to_string(GetTickCount()));
  CZVPtr<IZQFrame> a = NewFrame(), b = NewFrame();
  ASSERT_EQ(S_OK, OpenOn(a.p, m_path, &m_notifier));
  ASSERT_EQ(S_OK, OpenOn(b.p, other, nullptr));
  // Never fetched: nothing to rename or remove.
  CZVPtr<IZQFrame> unfetched = NewFrame();
  ASSERT_EQ(S_OK, OpenOn(unfetched.p, m_path, nullptr));

  ASSERT_EQ(S_OK, a->AddBookmark(0, L"mine", L"p1"));
  ASSERT_EQ(S_OK, b->AddBookmark(0, L"theirs", L"p2"));
  CZVPtr<IZVInterface> item;
  BookmarkListOf(b.p)->GetAt(0, item.Receive());
  CZVPtr<IZQDocumentBookmark> theirs;
  theirs.QueryFrom(item.p);
  // Release returns the count left after the AddRef is undone, so this pair reads the current
  // reference count without changing it.
  const LONG refsBefore = (theirs->AddRef(), theirs->Release());

  // A refused call must leave the foreign bookmark as it was, both its label and its reference
  // count.
  EXPECT_EQ(E_FAIL, a->RemoveBookmark(theirs.p));
  EXPECT_EQ(E_FAIL, a->SetBookmarkLabel(theirs.p, L"stolen"));
  EXPECT_EQ(std::wstring(L"theirs"), theirs->GetLabel());
  EXPECT_EQ(refsBefore, (theirs->AddRef(), theirs->Release()));
  EXPECT_EQ(E_FAIL, unfetched->SetBookmarkLabel(theirs.p, L"x"));
  // This fails although a has already put a bookmark into the same book's list: a fetch by one
  // frame doesn't count for another.
  EXPECT_EQ(E_FAIL, unfetched->RemoveAllBookmarks());

  CZVPtr<IZVInterface> mineItem;
  BookmarkListOf(a.p)->GetAt(0, mineItem.Receive());
  CZVPtr<IZQDocumentBookmark> mine;
  mine.QueryFrom(mineItem.p);
  EXPECT_EQ(S_OK, a->SetBookmarkLabel(mine.p, L"renamed"));
  // LabelsOf fetches the list for this frame now, and the rename made through a shows because both
  // use one list.
  EXPECT_EQ(std::vector<std::wstring>{L"renamed"}, LabelsOf(unfetched.p));
  EXPECT_EQ(S_OK, a->RemoveBookmark(mine.p));
  EXPECT_TRUE(LabelsOf(a.p).empty());
  EXPECT_EQ(S_OK, b->RemoveAllBookmarks());
  EXPECT_TRUE(LabelsOf(b.p).empty());
}

TEST_F(Bookmarks, AreStoredAtCloseAndReadBackAtTheNextOpen) {
  {
    CZVPtr<IZQFrame> frame = NewFrame();
    ASSERT_EQ(S_OK, OpenOn(frame.p, m_path, &m_notifier));
    // Added without fetching first: the stored list is read before the bookmark joins it.
    ASSERT_EQ(S_OK, frame->AddBookmark(0, L"one", L"page=1,offset=0,fileindex=0,currentpos=0"));
    ASSERT_EQ(S_OK, frame->Close());
  }
  {
    CZVPtr<IZQFrame> frame = NewFrame();
    ASSERT_EQ(S_OK, OpenOn(frame.p, m_path, nullptr));
    // The store holds "one" at this point. Adding "two" has to extend that list, not replace it.
    ASSERT_EQ(S_OK, frame->AddBookmark(0, L"two", L"page=2,offset=0,fileindex=0,currentpos=0"));
    ASSERT_EQ(S_OK, frame->Close());
  }
  CZVPtr<IZQFrame> frame = NewFrame();
  ASSERT_EQ(S_OK, OpenOn(frame.p, m_path, nullptr));
  // This frame added nothing, so both labels can only come from the store, in the order they were
  // added.
  EXPECT_EQ((std::vector<std::wstring>{L"one", L"two"}), LabelsOf(frame.p));
}

TEST_F(Bookmarks, AReceiverThatClosesAFrameDuringTheNoticeBreaksNothing) {
  RecordingNotifier second;
  CZVPtr<IZQFrame> a = NewFrame();
  CZVPtr<IZQFrame> b = NewFrame();
  CZVPtr<IZQFrame> c = NewFrame();
  ASSERT_EQ(S_OK, OpenOn(a.p, m_path, &m_notifier));
  ASSERT_EQ(S_OK, OpenOn(b.p, m_path, &second));
  ASSERT_EQ(S_OK, OpenOn(c.p, m_path, nullptr));
  BookmarkListOf(a.p);
  // The first receiver closes and drops the other two frames.
  m_notifier.onBookmarksChanged = [&] {
    b->Close();
    b.Release();
    c.Release();
  };
  EXPECT_EQ(S_OK, a->AddBookmark(0, L"x", L"p"));
  EXPECT_EQ(1, m_notifier.bookmarksChanged);
  // The second frame was closed before its turn came, so the notice must pass it over.
  EXPECT_EQ(0, second.bookmarksChanged);
}

}  // namespace
