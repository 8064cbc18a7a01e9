// Record blobs under seeded mutation: every record survives its round trip, a blob cut
// anywhere gives exactly the items before the cut, and no damaged blob crashes a reader or
// yields a record that does not itself survive a round trip.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "RecordFuzzSupport.h"
#include "ZQRecords.h"
#include "fuzz/Mutations.h"

namespace {

// One blob item of a record: its size in the blob and whether two records agree on it.
template <class R>
struct Item {
  std::function<size_t(const R&)> size;
  std::function<bool(const R&, const R&)> same;
};

template <class R>
Item<R> IntItem(int R::*field) {
  return {[](const R&) { return size_t(4); },
          [field](const R& a, const R& b) { return a.*field == b.*field; }};
}
template <class R>
Item<R> TextItem(CWString R::*field) {
  return {[field](const R& r) { return 4 + 2 * static_cast<size_t>((r.*field).GetLength()); },
          [field](const R& a, const R& b) { return a.*field == b.*field; }};
}
// The book's identity items, seen through the book.
Item<CBookVesp> InfoItem(const Item<CBookInfo>& item) {
  return {[item](const CBookVesp& r) { return item.size(r.info); },
          [item](const CBookVesp& a, const CBookVesp& b) { return item.same(a.info, b.info); }};
}

std::vector<Item<COpenHistoryVesp>> Items(const COpenHistoryVesp*) {
  typedef COpenHistoryVesp R;
  return {IntItem<R>(&R::id),          TextItem<R>(&R::extra),   TextItem<R>(&R::name),
          TextItem<R>(&R::local_path), TextItem<R>(&R::date),    IntItem<R>(&R::size),
          TextItem<R>(&R::cover_path), TextItem<R>(&R::progress)};
}
std::vector<Item<CBookInfo>> Items(const CBookInfo*) {
  typedef CBookInfo R;
  auto half = [](bool high) {
    return Item<R>{[](const R&) { return size_t(4); },
                   [high](const R& a, const R& b) {
                     return high ? a.fileSize >> 32 == b.fileSize >> 32
                                 : (a.fileSize & 0xFFFFFFFFu) == (b.fileSize & 0xFFFFFFFFu);
                   }};
  };
  return {IntItem<R>(&R::id),
          TextItem<R>(&R::extra),
          half(false),
          half(true),
          TextItem<R>(&R::path),
          TextItem<R>(&R::contentDigest),
          TextItem<R>(&R::pathDigest)};
}
std::vector<Item<CBookVesp>> Items(const CBookVesp*) {
  typedef CBookVesp R;
  std::vector<Item<R>> items = {IntItem<R>(&R::id),           TextItem<R>(&R::extra),
                                TextItem<R>(&R::name),        TextItem<R>(&R::local_path),
                                TextItem<R>(&R::date),        IntItem<R>(&R::size),
                                TextItem<R>(&R::cover_path),  TextItem<R>(&R::progress),
                                TextItem<R>(&R::extend_info), TextItem<R>(&R::book_mark)};
  for (const Item<CBookInfo>& item : Items(static_cast<const CBookInfo*>(nullptr)))
    items.push_back(InfoItem(item));
  return items;
}

template <class R>
bool Same(const R& a, const R& b) {
  for (const Item<R>& item : Items(static_cast<const R*>(nullptr))) {
    if (!item.same(a, b)) return false;
  }
  return true;
}

template <class R>
Bytes BlobOf(const R& record) {
  CZVPtr<IZVBuffer> buffer = NewBuffer({});
  EXPECT_TRUE(record.Serialize(buffer.p));
  return BufferBytes(buffer.p);
}

template <class R>
bool Read(const Bytes& blob, R& record) {
  return record.Deserialize(NewBuffer(blob).p);
}

template <class R>
class RecordBlobFuzz : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(LoadDataModule(), nullptr); }
};

typedef ::testing::Types<COpenHistoryVesp, CBookInfo, CBookVesp> RecordTypes;
TYPED_TEST_SUITE(RecordBlobFuzz, RecordTypes);

}  // namespace

TYPED_TEST(RecordBlobFuzz, EveryRecordSurvivesItsRoundTrip) {
  fuzz::CRandom random(0xB10B);
  const auto items = Items(static_cast<const TypeParam*>(nullptr));
  for (int i = 0; i < 1500; ++i) {
    TypeParam record;
    Fill(record, random);
    const Bytes blob = BlobOf(record);
    size_t expectedSize = 0;
    for (const auto& item : items) expectedSize += item.size(record);
    ASSERT_EQ(blob.size(), expectedSize) << "case " << i;
    TypeParam back;
    Fill(back, random);  // every field is overwritten
    ASSERT_TRUE(Read(blob, back)) << "case " << i;
    ASSERT_TRUE(Same(back, record)) << "case " << i;
  }
}

// A blob cut anywhere: the items wholly before the cut take the blob's values, the others
// keep what the record held.
TYPED_TEST(RecordBlobFuzz, ACutBlobGivesExactlyTheItemsBeforeTheCut) {
  fuzz::CRandom random(0xC0DE);
  const auto items = Items(static_cast<const TypeParam*>(nullptr));
  for (int i = 0; i < 300; ++i) {
    TypeParam source;
    Fill(source, random);
    TypeParam before;
    Fill(before, random);
    const Bytes blob = BlobOf(source);
    for (int k = 0; k < 8; ++k) {
      const size_t cut = random.Below(blob.size());
      TypeParam target = before;
      ASSERT_FALSE(Read(Bytes(blob.begin(), blob.begin() + cut), target))
          << "case " << i << " cut " << cut;
      size_t end = 0;
      for (size_t n = 0; n < items.size(); ++n) {
        end += items[n].size(source);
        const TypeParam& expected = end <= cut ? source : before;
        ASSERT_TRUE(items[n].same(target, expected))
            << "case " << i << " cut " << cut << " item " << n;
      }
    }
  }
}

// Damaged blobs: flipped bits, counts beyond the end, duplicated and missing spans, noise.
// Whatever a reader accepts is a record that survives its own round trip; trailing bytes
// change nothing.
TYPED_TEST(RecordBlobFuzz, DamagedBlobsNeverCrashAndWhatTheyGiveRoundTrips) {
  fuzz::CRandom random(0xDA3A6E);
  // Counts on the edges: all ones, the largest positive, the sign bit, odd, one unit, none.
  const std::vector<std::vector<BYTE>> byteTokens = {
      {0xFF, 0xFF, 0xFF, 0xFF}, {0xFE, 0xFF, 0xFF, 0x7F}, {0x00, 0x00, 0x00, 0x80},
      {0x03, 0x00, 0x00, 0x00}, {0x02, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00}};
  int accepted = 0;
  for (int i = 0; i < 3000; ++i) {
    TypeParam source;
    Fill(source, random);
    Bytes blob = BlobOf(source);
    const std::string how = fuzz::Mutate(blob, random, byteTokens);
    SCOPED_TRACE("case " + std::to_string(i) + ": " + how);
    TypeParam got;
    if (!Read(blob, got)) continue;
    ++accepted;
    TypeParam again;
    ASSERT_TRUE(Read(BlobOf(got), again));
    ASSERT_TRUE(Same(again, got));
    Bytes longer = blob;
    longer.insert(longer.end(), {1, 2, 3, 4, 5});
    TypeParam withTrailing;
    ASSERT_TRUE(Read(longer, withTrailing));
    ASSERT_TRUE(Same(withTrailing, got));
  }
  EXPECT_GT(accepted, 0) << "some damage leaves a readable blob (a flipped bit in a number)";
}
