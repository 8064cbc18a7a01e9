// The page-info record: the exact text it is printed as, what a stored record loads under a
// matching or another key, and records that are damaged.
#include <gtest/gtest.h>

#include <vector>

#include "view/PageInfoRecord.h"

namespace {

const wchar_t kKey[] = L"0123456789abcdef0123456789abcdef";
// The same length and the same digits as the other key, in reverse order, so only a comparison of
// the contents tells them apart.
const wchar_t kOtherKey[] = L"fedcba9876543210fedcba9876543210";

// Tabs, line breaks and the blank line at the end are part of the expected text. The tests compare
// whole strings, so a change of whitespace in the writer fails them.
CWString Printed(const wchar_t* data) {
  CWString r = L"<fileinfo>\n\t<pageinfo data=\"";
  r += data;
  r += L"\"/>\n</fileinfo>\n\n";
  return r;
}

// The key stands in parentheses before the tables: braces hold the single-page ends, brackets the
// two-page ends.
CWString Data(const wchar_t* key, const wchar_t* tables) {
  CWString d = L"(";
  d += key;
  d += L')';
  d += tables;
  return d;
}

// An empty field counts as 0, but a comma at the end opens no further field: "1,2," gives two
// numbers and "," gives one. Text that is no number also gives 0, and a leading space is skipped.
TEST(ParseIntList, FieldsAndCommas) {
  struct Case {
    const wchar_t* text;
    std::vector<int> expected;
  } cases[] = {
      {L"1,,3", {1, 0, 3}},
      {L"1,2,", {1, 2}},
      {L"5,,7", {5, 0, 7}},
      {L"", {}},
      {L",", {0}},
      {L"12", {12}},
      {L"x,-4, 9", {0, -4, 9}},
  };
  for (const Case& c : cases) {
    // The 99 already in the table must survive, since parsing appends and does not clear.
    std::vector<int> table{99};
    ParseIntList(c.text, table);
    std::vector<int> expected{99};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(expected, table) << "text " << CAString(c.text).GetString();
  }
}

TEST(PageInfoRecord, WritesExactlyThePrintedFormOfBothModes) {
  CPageInfoRecord fresh;
  EXPECT_TRUE(fresh.Save({1200, 2410, 3600}, false, kKey));
  EXPECT_EQ(Printed(Data(kKey, L"{1200,2410,3600}")), fresh.Text());
  // Saving the two-page table leaves the single-page part stored under the same key in place.
  EXPECT_TRUE(fresh.Save({900, 1805}, true, kKey));
  EXPECT_EQ(Printed(Data(kKey, L"{1200,2410,3600}[900,1805]")), fresh.Text());
  // Same count as the kept table: nothing written.
  EXPECT_FALSE(fresh.Save({901, 1806}, true, kKey));
  // An empty table is refused as well, so it cannot wipe out the three kept ends.
  EXPECT_FALSE(fresh.Save({}, false, kKey));
  EXPECT_EQ(Printed(Data(kKey, L"{1200,2410,3600}[900,1805]")), fresh.Text());
  // Other children of the root stay.
  CPageInfoRecord withMore;
  // The data has no key in parentheses, so it yields no tables; the save then replaces that
  // attribute and leaves the note before it.
  withMore.Read(L"<fileinfo><note a=\"1\"/><pageinfo data=\"x\"/></fileinfo>", kKey);
  EXPECT_TRUE(withMore.Save({7, 9}, false, kKey));
  EXPECT_EQ(CWString(L"<fileinfo>\n\t<note a=\"1\"/>\n\t<pageinfo data=\"") + Data(kKey, L"{7,9}") +
                L"\"/>\n</fileinfo>\n\n",
            withMore.Text());
}

// Two kinds of "nothing" are told apart: {0} when a pageinfo was read but gave no table under this
// key, and {} when no pageinfo could be read at all. The result is 1 for empty text alone; broken
// XML still gives 0.
TEST(PageInfoRecord, ReadsTablesOnlyUnderTheContentKey) {
  struct Case {
    const wchar_t* name;
    CWString text;
    std::vector<int> single, twoPage;
    int result;
  } cases[] = {
      {L"both", Printed(Data(kKey, L"{10,20,30}[15,30]")), {10, 20, 30}, {15, 30}, 0},
      {L"no two-page part", Printed(Data(kKey, L"{10,20}")), {10, 20}, {0}, 0},
      {L"another key", Printed(Data(kOtherKey, L"{10,20}[5]")), {0}, {0}, 0},
      {L"key differs in case", Printed(L"(0123456789ABCDEF0123456789ABCDEF){1}"), {0}, {0}, 0},
      {L"no key", Printed(L"{10,20}"), {0}, {0}, 0},
      {L"not XML", L"<fileinfo><pageinfo data=", {}, {}, 0},
      {L"empty", L"", {}, {}, 1},
      {L"no data", L"<fileinfo ></fileinfo >", {}, {}, 0},
  };
  for (const Case& c : cases) {
    CPageInfoRecord record;
    EXPECT_EQ(c.result, record.Read(c.text, kKey)) << CAString(c.name).GetString();
    EXPECT_EQ(c.single, record.SingleTable()) << CAString(c.name).GetString();
    EXPECT_EQ(c.twoPage, record.DoubleTable()) << CAString(c.name).GetString();
  }
}

TEST(PageInfoRecord, DamagedRecordIsDroppedAndEmptyTextKeepsTheOld) {
  CPageInfoRecord record;
  CWString good = Printed(Data(kKey, L"{1,2}"));
  record.Read(good, kKey);
  EXPECT_EQ(1, record.Read(L"", kKey));
  EXPECT_EQ(good, record.Text());
  CPageInfoRecord damaged;
  // The pageinfo element is never closed, so the closing fileinfo tag does not match and the text
  // is not well-formed.
  damaged.Read(L"<fileinfo><pageinfo data=\"(k){1}\"></fileinfo>", kKey);
  EXPECT_TRUE(damaged.Text().IsEmpty());
  // A record that is not a fileinfo document is never overwritten.
  CPageInfoRecord foreign;
  foreign.Read(L"<other/>", kKey);
  // The root has another name, so the save must leave the text exactly as it was read.
  foreign.Save({1, 2}, false, kKey);
  EXPECT_EQ(CWString(L"<other/>"), foreign.Text());
}

TEST(PageInfoRecord, NewKeyNeverCarriesTheOldVersionsTables) {
  CPageInfoRecord record;
  record.Read(Printed(Data(kOtherKey, L"{10,20,30}[15,30]")), kKey);
  EXPECT_EQ(std::vector<int>{0}, record.SingleTable());
  EXPECT_TRUE(record.Save({100, 200}, false, kKey));
  // The two-page part of the old file version is not written under the new key.
  EXPECT_EQ(Printed(Data(kKey, L"{100,200}")), record.Text());
  // This time the single-page part stays, because it was saved under the current key.
  EXPECT_TRUE(record.Save({50, 100, 150}, true, kKey));
  EXPECT_EQ(Printed(Data(kKey, L"{100,200}[50,100,150]")), record.Text());
}

// One bad entry rejects the whole table, which becomes {0}; it is not cut short. Ends must rise
// strictly from a non-negative start, and the last may equal the length: 30 passes for length 30,
// 31 does not.
TEST(PageInfoRecord, UsableTablesAscendInsideTheText) {
  struct Case {
    std::vector<int> table;
    int length;
    std::vector<int> usable;
  } cases[] = {
      {{10, 20, 30}, 31, {10, 20, 30}},
      {{10, 20, 30}, 30, {10, 20, 30}},
      {{10, 20, 31}, 30, {0}},
      {{10, 10, 30}, 100, {0}},
      {{20, 10}, 100, {0}},
      {{-1, 10}, 100, {0}},
      {{0}, 0, {0}},
      {{}, 10, {0}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.usable, CPageInfoRecord::Usable(c.table, c.length));
}

// Random damage of a valid record: reading and writing never crash, and a record that was
// rewritten reads back with the table just saved.
TEST(PageInfoRecord, FuzzedRecordsNeverCrash) {
  const CWString seed = Printed(Data(kKey, L"{1200,2410,3600}[900,1805]"));
  const wchar_t alphabet[] = L"<>/\"=&;{}[](),!?- \t\nfileinfopagedatx0123456789\x4e2d\xd800";
  // A fixed start value makes each run produce the same damage, so a failing round can be
  // repeated.
  unsigned state = 12345;
  auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    // The lowest bits of such a generator repeat after short periods, so higher ones are used.
    return (state >> 8) & 0xFFFF;
  };
  for (int round = 0; round < 3000; ++round) {
    std::wstring text(seed.GetString(), seed.GetLength());
    int edits = 1 + next() % 6;
    // Erasing can empty the text, and the remainder by a size of zero below would be undefined.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      size_t at = next() % text.size();
      // The subtracted one leaves out the literal's terminating null.
      wchar_t c = alphabet[next() % (sizeof(alphabet) / sizeof(wchar_t) - 1)];
      switch (next() % 3) {
        case 0: text[at] = c; break;
        case 1: text.insert(at, 1, c); break;
        default: text.erase(at, 1 + next() % 4); break;
      }
    }
    CWString damaged(text.data(), static_cast<int>(text.size()));
    CPageInfoRecord record;
    record.Read(damaged, kKey);
    // Seven ends differ in count from the seed's three and two, so the rule that skips a table of
    // equal count does not normally block the save.
    const std::vector<int> saved{1, 2, 3, 4, 5, 6, 7};
    bool twoPage = round % 2 == 1;
    record.Save(saved, twoPage, kKey);
    // Unchanged text means nothing was written, and empty text means the record was dropped;
    // neither has a saved table to read back.
    if (record.Text() == damaged || record.Text().IsEmpty()) continue;
    CPageInfoRecord back;
    back.Read(record.Text(), kKey);
    EXPECT_EQ(saved, twoPage ? back.DoubleTable() : back.SingleTable()) << round;
  }
}

}  // namespace
