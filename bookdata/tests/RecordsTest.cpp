// The records' byte form: exact blobs, cut and padded blobs, string counts, failing buffers.
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "ZQRecords.h"

namespace {

// Pins the byte form in which the two record types write themselves into a buffer and read
// themselves back. SetUp loads the data module and stops the test if that fails. Blob serializes a
// record into a fresh buffer, and the tests compare the result with bytes put together by hand, so
// writer and reader cannot share a mistake unnoticed. The reading tests hand whole, cut and padded
// blobs to Deserialize, or drive CSerializer directly where the reader's position matters.
class Records : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(LoadDataModule(), nullptr); }

  template <class R>
  Bytes Blob(const R& record) {
    CZVPtr<IZVBuffer> out = NewBuffer({});
    EXPECT_TRUE(record.Serialize(out.p));
    return BufferBytes(out.p);
  }
};

// A string item is a 32-bit count of bytes, not characters, followed by the units without a
// terminator. L"x" becomes 02 00 00 00 78 00, and an empty string is just a zero count.
Bytes Str(const std::wstring& text) { return Concat({Le32(static_cast<unsigned>(text.size() * 2)), Utf16Le(text)}); }

}  // namespace

TEST_F(Records, EmptyHistoryRecordIsEightWords) {
  COpenHistoryVesp r;
  r.id = 7;
  r.size = 0x01020304;
  // The four zero words after the id and the two after the size are the counts of empty strings.
  Bytes expected = Concat({Le32(7), Le32(0), Le32(0), Le32(0), Le32(0), Le32(0x01020304), Le32(0), Le32(0)});
  EXPECT_EQ(Blob(r), expected);
  EXPECT_EQ(expected.size(), 32u);
}

TEST_F(Records, EmptyBookRecordIs68BytesWithTheFileSizeLowHalfFirst) {
  CBookVesp r;
  r.info.fileSize = 0x0000000100000002ull;
  Bytes blob = Blob(r);
  // 17 words: ten for the book's own items, two for the id and extra of info (48 bytes so far),
  // two for the file size and three for the last strings.
  ASSERT_EQ(blob.size(), 68u);
  EXPECT_EQ(Bytes(blob.begin() + 48, blob.begin() + 52), Le32(2));
  EXPECT_EQ(Bytes(blob.begin() + 52, blob.begin() + 56), Le32(1));
  Bytes zeros(48, 0);
  EXPECT_EQ(Bytes(blob.begin(), blob.begin() + 48), zeros);
}

TEST_F(Records, ItemsFollowEachOtherInRecordOrder) {
  CBookVesp r;
  r.id = 1;
  r.extra = L"x";
  r.name = L"ab";
  r.local_path = L"C:\\书.txt";
  r.date = L"d";
  r.size = -2;
  r.cover_path = L"c";
  r.progress = L"p";
  r.extend_info = L"e";
  r.book_mark = L"m";
  r.info.id = 3;
  r.info.extra = L"y";
  // The two halves differ, so swapping them on either side would show: 5 is written first, then
  // 0xFFFFFFFF.
  r.info.fileSize = 0xFFFFFFFF00000005ull;
  r.info.path = L"P";
  r.info.contentDigest = L"cd";
  r.info.pathDigest = L"pd";
  Bytes expected = Concat({Le32(1), Str(L"x"), Str(L"ab"), Str(L"C:\\书.txt"), Str(L"d"), Le32(0xFFFFFFFEu), Str(L"c"),
                           Str(L"p"), Str(L"e"), Str(L"m"), Le32(3), Str(L"y"), Le32(5), Le32(0xFFFFFFFFu), Str(L"P"),
                           Str(L"cd"), Str(L"pd")});
  Bytes blob = Blob(r);
  EXPECT_EQ(blob, expected);
  // The two letters a and b: count 4, then the units.
  EXPECT_EQ(Str(L"ab"), (Bytes{4, 0, 0, 0, 0x61, 0, 0x62, 0}));

  CBookVesp back;
  ASSERT_TRUE(back.Deserialize(NewBuffer(blob).p));
  // Serializing the copy again compares every written item at once.
  EXPECT_EQ(Blob(back), blob);
  EXPECT_EQ(back.info.fileSize, 0xFFFFFFFF00000005ull);
  EXPECT_TRUE(back.local_path == L"C:\\书.txt");
}

TEST_F(Records, BlobsBeyondTheFirstBlockGrowWithoutLoss) {
  COpenHistoryVesp r;
  r.name = CWString(L'n', 40);
  r.progress = CWString(L'p', 300);
  Bytes blob = Blob(r);
  // 32 bytes for the empty record, plus 40 x 2 and 300 x 2 for the two strings.
  EXPECT_EQ(blob.size(), 32u + 80u + 600u);
  COpenHistoryVesp back;
  ASSERT_TRUE(back.Deserialize(NewBuffer(blob).p));
  EXPECT_TRUE(back.progress == r.progress);
  EXPECT_TRUE(back.name == r.name);
}

TEST_F(Records, CutBlobFailsAndKeepsTheItemsReadBefore) {
  COpenHistoryVesp r;
  r.id = 9;
  r.name = L"name";
  r.local_path = L"path";
  r.date = L"2024";
  r.size = 77;
  r.cover_path = L"cover";
  r.progress = L"progress";
  Bytes blob = Blob(r);
  // Cut inside the last string, inside its count, and at the very start.
  for (size_t cut : {blob.size() - 1, blob.size() - 16 - 2, size_t(2)}) {
    COpenHistoryVesp back;
    back.progress = L"untouched";
    EXPECT_FALSE(back.Deserialize(NewBuffer(Bytes(blob.begin(), blob.begin() + cut)).p)) << cut;
    // The last string takes 4 + 16 bytes, so cutting 18 leaves half of its count. The 2-byte cut
    // ends inside the id, so nothing is read and the id stays 0.
    if (cut > 10) {
      EXPECT_EQ(back.id, 9);
      EXPECT_TRUE(back.cover_path == L"cover");
      EXPECT_EQ(back.size, 77);
      EXPECT_TRUE(back.progress == L"untouched") << "the failing item keeps its old value";
    } else {
      EXPECT_EQ(back.id, 0);
    }
  }
}

TEST_F(Records, TrailingBytesAreIgnored) {
  COpenHistoryVesp r;
  r.local_path = L"p";
  Bytes blob = Blob(r);
  blob.insert(blob.end(), {1, 2, 3});
  COpenHistoryVesp back;
  EXPECT_TRUE(back.Deserialize(NewBuffer(blob).p));
  EXPECT_TRUE(back.local_path == L"p");
}

TEST_F(Records, StringCounts) {
  struct Case {
    const char* what;
    Bytes blob;  // an id, then extra, then whatever follows
    bool ok;
    std::wstring extra;
    size_t left;  // bytes the reader has not consumed afterwards
  };
  const Case cases[] = {
      {"odd count takes one unit, skips three bytes", Concat({Le32(3), B("A\0Bx")}), true, L"A", 1},
      {"count beyond the rest", Concat({Le32(6), B("A\0B\0")}), false, L"", 4},
      {"huge count does not wrap", Concat({Le32(0xFFFFFFFEu), B("A\0")}), false, L"", 2},
      {"count cut short", B("\x02\0"), false, L"", 2},
      {"empty string", Le32(0), true, L"", 0},
  };
  for (const Case& c : cases) {
    // With the id and the count read, the reader stands at 8. Adding the huge count in 32 bits
    // would wrap to 6, which lies inside this 10-byte blob, so the check must not add that way.
    Bytes blob = Concat({Le32(5), c.blob});
    CSerializer reader(blob.data(), static_cast<unsigned>(blob.size()));
    int id = 0;
    CWString extra;
    ASSERT_TRUE(reader.ReadInt(id));
    EXPECT_EQ(reader.ReadString(extra), c.ok) << c.what;
    EXPECT_TRUE(extra == c.extra.c_str()) << c.what;
    // A refused count is still consumed if it was read whole: count 6 before 4 bytes leaves 4. A
    // count cut to 2 bytes is not consumed and leaves 2.
    EXPECT_EQ(reader.GetRemaining(), c.left) << c.what;
  }
}

TEST_F(Records, NullEmptyAndFailingBuffers) {
  COpenHistoryVesp r;
  EXPECT_FALSE(r.Serialize(nullptr));
  EXPECT_FALSE(r.Deserialize(nullptr));
  CZVPtr<IZVBuffer> never;
  ASSERT_EQ(never.CreateInstance(4), S_OK);
  EXPECT_FALSE(r.Deserialize(never.p)) << "a buffer without data";
  EXPECT_FALSE(r.Deserialize(NewBuffer({}).p)) << "an empty blob";
  CSerializer empty(nullptr, 0);
  int value = 0;
  EXPECT_FALSE(empty.ReadInt(value));

  // A buffer that cannot take the blob makes Serialize fail instead of writing through null.
  FailingBuffer failing;
  EXPECT_FALSE(r.Serialize(&failing));
  CBookVesp book;
  EXPECT_FALSE(book.Serialize(&failing));
}
