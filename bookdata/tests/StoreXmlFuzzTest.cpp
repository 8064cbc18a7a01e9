// The stores' XML under seeded mutation: the nesting walk never refuses what the parser
// takes and measures its depth exactly; what a damaged file still gives survives the next
// save; an unreadable file is kept aside byte for byte; and a record either reads back as
// saved or is refused.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BookXml.h"
#include "CZQBookDAOImpl.h"
#include "CZQReadHistoryDAOImpl.h"
#include "DataTestSupport.h"
#include "HistoryXml.h"
#include "RecordFuzzSupport.h"
#include "XmlText.h"
#include "ZQTextUtil.h"
#include "fuzz/Mutations.h"

namespace {

const char* const kMarkup[] = {
    "<x>",  "</x>",   "<x/>",   "<x a='1'>", "<item a=\"", "\"",       "'",    "=",
    " ",    "<!--",   "-->",    "<![CDATA[", "]]>",        "<?",       "?>",   "<!DOCTYPE d [",
    "]",    ">",      "<",      "/",         "&#0;",       "&#x4E00;", "&lt;", "&",
    "\r\n", "<data>", "</data>"};

std::vector<std::vector<char>> MarkupTokens() {
  std::vector<std::vector<char>> tokens;
  for (const char* t : kMarkup) tokens.emplace_back(t, t + strlen(t));
  return tokens;
}

// The same tokens as the UTF-16LE bytes of a stored file.
std::vector<std::vector<BYTE>> WideMarkupTokens() {
  std::vector<std::vector<BYTE>> tokens;
  for (const char* t : kMarkup) {
    std::vector<BYTE> bytes;
    for (const char* p = t; *p; ++p) bytes.insert(bytes.end(), {static_cast<BYTE>(*p), 0});
    tokens.push_back(bytes);
  }
  return tokens;
}

CWString Decoded(const Bytes& bytes) {
  CWString text;
  EXPECT_TRUE(DecodeText(bytes.data(), static_cast<unsigned>(bytes.size()), text));
  return text;
}

int ElementDepth(const rapidxml::xml_node<char>* node) {
  int deepest = 0;
  for (const rapidxml::xml_node<char>* child = node->first_node(); child;
       child = child->next_sibling()) {
    int depth = ElementDepth(child);
    if (depth > deepest) deepest = depth;
  }
  return node->type() == rapidxml::node_element ? deepest + 1 : deepest;
}

bool SameHistory(const COpenHistoryVesp& a, const COpenHistoryVesp& b) {
  return a.name == b.name && a.local_path == b.local_path && a.date == b.date && a.size == b.size &&
         a.cover_path == b.cover_path && a.progress == b.progress;
}

bool SameBook(const CBookVesp& a, const CBookVesp& b) {
  return a.name == b.name && a.local_path == b.local_path && a.date == b.date && a.size == b.size &&
         a.cover_path == b.cover_path && a.progress == b.progress &&
         a.extend_info == b.extend_info && a.book_mark == b.book_mark;
}

bool HoldsNul(const CWString& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] == 0) return true;
  }
  return false;
}

class StoreXmlFuzz : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(LoadDataModule(), nullptr); }

  CZVPtr<IZQCommonDAO> OpenHistory(const std::wstring& path) {
    CZQReadHistoryDAOImpl* created = nullptr;
    CZVObject<CZQReadHistoryDAOImpl>::Create(&created);
    CZVPtr<IZQCommonDAO> store(created);
    EXPECT_EQ(store->Init(NewString(path.c_str()).p), 1);
    return store;
  }

  // Every record of a history store, newest first.
  std::vector<COpenHistoryVesp> Records(IZQCommonDAO* store) {
    int count = 0;
    EXPECT_EQ(store->GetCount(nullptr, &count), 1);
    std::vector<int> ids(count + 1);
    EXPECT_EQ(store->QueryIds(nullptr, ids.data(), &count), 1);
    std::vector<COpenHistoryVesp> records(count);
    for (int i = 0; i < count; ++i) {
      CZVPtr<IZVBuffer> out = NewBuffer({});
      EXPECT_EQ(store->GetRecord(ids[i], out.p), 1);
      EXPECT_TRUE(records[i].Deserialize(out.p));
    }
    return records;
  }

  TempFolder dir;
};

}  // namespace

// The walk refuses only what the parser refuses too (the parser alone checks entities), and
// for every text the parser takes it finds the parsed tree's depth: within depth, not within
// one level less.
TEST_F(StoreXmlFuzz, TheNestingWalkAgreesWithTheParser) {
  const std::vector<char> starts[] = {
      ToXmlBytes(Decoded(ReadBytes(GoldenPath(L"history.xml")))),
      ToXmlBytes(Decoded(ReadBytes(GoldenPath(L"book_record.xml"))))};
  const auto tokens = MarkupTokens();
  fuzz::CRandom random(0x0E57);
  for (int i = 0; i < 4000; ++i) {
    std::vector<char> text = starts[random.Below(2)];
    text.pop_back();  // the terminator
    const std::string how = fuzz::Mutate(text, random, tokens, 6);
    text.push_back(0);
    SCOPED_TRACE("case " + std::to_string(i) + ": " + how);

    std::vector<char> copy = text;
    rapidxml::xml_document<char> doc;
    bool parsed = true;
    try {
      doc.parse<0>(copy.data());
    } catch (const rapidxml::parse_error&) {
      parsed = false;
    }
    const bool walked = XmlNestingWithin(text.data(), 1 << 30);
    if (!walked) {
      ASSERT_FALSE(parsed) << "the walk refused what the parser takes";
    }
    if (!parsed) continue;
    const int depth = ElementDepth(&doc);
    ASSERT_TRUE(XmlNestingWithin(text.data(), depth)) << depth;
    if (depth > 0) {
      ASSERT_FALSE(XmlNestingWithin(text.data(), depth - 1)) << depth << " " << text.data();
    }
  }
}

// Whatever a damaged file still gives is written by the next save and read back the same.
TEST_F(StoreXmlFuzz, WhatADamagedFileGivesSurvivesTheNextSave) {
  const Bytes history = ReadBytes(GoldenPath(L"history.xml"));
  const Bytes book = ReadBytes(GoldenPath(L"book_record.xml"));
  ASSERT_FALSE(history.empty());
  ASSERT_FALSE(book.empty());
  const auto tokens = WideMarkupTokens();
  fuzz::CRandom random(0x5AFE);
  for (int i = 0; i < 3000; ++i) {
    const bool isHistory = random.OneIn(2);
    Bytes file = isHistory ? history : book;
    const std::string how = fuzz::Mutate(file, random, tokens, 6);
    SCOPED_TRACE("case " + std::to_string(i) + ": " + how);
    const CWString text = Decoded(file);
    CWString written;
    if (isHistory) {
      std::vector<COpenHistoryVesp> records;
      if (!ReadHistoryXml(text, records, nullptr)) continue;
      ASSERT_TRUE(WriteHistoryXml(records, written));
      std::vector<COpenHistoryVesp> back;
      int skipped = 0;
      ASSERT_TRUE(ReadHistoryXml(written, back, &skipped));
      ASSERT_EQ(skipped, 0);
      ASSERT_EQ(back.size(), records.size());
      for (size_t n = 0; n < records.size(); ++n)
        ASSERT_TRUE(SameHistory(back[n], records[n])) << n;
    } else {
      CBookVesp record;
      if (!ReadBookXml(text, record)) continue;
      ASSERT_TRUE(WriteBookXml(record, written));
      CBookVesp back;
      ASSERT_TRUE(ReadBookXml(written, back));
      ASSERT_TRUE(SameBook(back, record));
    }
  }
}

// Through the history store on disk: an unreadable file is kept aside byte for byte, and what
// the store read is what a later store reads after the flush.
TEST_F(StoreXmlFuzz, TheHistoryStoreLosesNothingItCouldRead) {
  const Bytes golden = ReadBytes(GoldenPath(L"history.xml"));
  const auto tokens = WideMarkupTokens();
  const std::wstring path = dir / L"history.xml";
  fuzz::CRandom random(0x415);
  for (int i = 0; i < 250; ++i) {
    Bytes file = golden;
    const std::string how = fuzz::Mutate(file, random, tokens, 6);
    SCOPED_TRACE("case " + std::to_string(i) + ": " + how);
    for (const std::wstring& name : ListFolder(dir.Path())) DeleteFileW((dir / name).c_str());
    WriteBytes(path, file);

    std::vector<COpenHistoryVesp> first;
    {
      CZVPtr<IZQCommonDAO> store = OpenHistory(path);
      first = Records(store.p);
      ASSERT_EQ(store->Flush(), 1);
    }
    if (FileExists(path + L".unreadable")) {
      ASSERT_EQ(ReadBytes(path + L".unreadable"), file);
      ASSERT_TRUE(first.empty());
    }
    CZVPtr<IZQCommonDAO> again = OpenHistory(path);
    std::vector<COpenHistoryVesp> second = Records(again.p);
    ASSERT_FALSE(FileExists(path + L".unreadable.1")) << "what the store wrote reads back";
    ASSERT_EQ(second.size(), first.size());
    for (size_t n = 0; n < first.size(); ++n) ASSERT_TRUE(SameHistory(second[n], first[n])) << n;
  }
}

// Through the book store on disk: a file is either read, and saving what it gave reads back
// the same, or kept aside byte for byte.
TEST_F(StoreXmlFuzz, TheBookStoreReadsAFileOrKeepsItAside) {
  const Bytes golden = ReadBytes(GoldenPath(L"book_record.xml"));
  const auto tokens = WideMarkupTokens();
  CZQBookDAOImpl* created = nullptr;
  CZVObject<CZQBookDAOImpl>::Create(&created);
  CZVPtr<IZQCommonDAO> store(created);
  ASSERT_EQ(store->Init(NewString((dir / L"books").c_str()).p), 1);
  CBookVesp key;
  key.local_path = L"key";
  key.info.contentDigest = L"ab0123456789abcdef0123456789abcd";
  CWString file;
  ASSERT_TRUE(created->BookRecordPath(key.info, file));
  const std::wstring path = file.GetString();
  const std::wstring folder = dir / L"books\\00ab";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));  // a lookup makes no folder
  fuzz::CRandom random(0xB00C);
  for (int i = 0; i < 250; ++i) {
    Bytes bytes = golden;
    const std::string how = fuzz::Mutate(bytes, random, tokens, 6);
    SCOPED_TRACE("case " + std::to_string(i) + ": " + how);
    for (const std::wstring& name : ListFolder(folder))
      DeleteFileW((folder + L"\\" + name).c_str());
    WriteBytes(path, bytes);

    CZVPtr<IZVBuffer> inOut = NewBuffer({});
    ASSERT_TRUE(key.Serialize(inOut.p));
    if (!store->GetRecord(0, inOut.p)) {
      ASSERT_EQ(ReadBytes(path + L".unreadable"), bytes);
      ASSERT_FALSE(FileExists(path));
      continue;
    }
    CBookVesp found;
    ASSERT_TRUE(found.Deserialize(inOut.p));
    ASSERT_EQ(ReadBytes(path), bytes) << "a file that was read stays as it was";
    found.info = key.info;
    CZVPtr<IZVBuffer> blob = NewBuffer({});
    ASSERT_TRUE(found.Serialize(blob.p));
    ASSERT_EQ(store->SaveRecord(blob.p, nullptr, nullptr), 1);
    CZVPtr<IZVBuffer> again = NewBuffer({});
    ASSERT_TRUE(key.Serialize(again.p));
    ASSERT_EQ(store->GetRecord(0, again.p), 1);
    CBookVesp back;
    ASSERT_TRUE(back.Deserialize(again.p));
    ASSERT_TRUE(SameBook(back, found));
  }
}

// Records of every kind of text: each is stored and reads back exactly after a flush and a new
// start, or is refused when a field holds U+0000, which no file can give back.
TEST_F(StoreXmlFuzz, ARecordReadsBackAsSavedOrIsRefused) {
  const std::wstring path = dir / L"history.xml";
  fuzz::CRandom random(0x2EC0);
  std::map<std::wstring, COpenHistoryVesp> stored;
  {
    CZVPtr<IZQCommonDAO> store = OpenHistory(path);
    for (int i = 0; i < 500; ++i) {
      COpenHistoryVesp r;
      Fill(r, random);
      CWString unique;
      unique.Format(L"%d|", i);  // one entry per record
      r.local_path = unique + r.local_path;
      const bool storable = !HoldsNul(r.name) && !HoldsNul(r.local_path) && !HoldsNul(r.date) &&
                            !HoldsNul(r.cover_path) && !HoldsNul(r.progress);
      CZVPtr<IZVBuffer> blob = NewBuffer({});
      ASSERT_TRUE(r.Serialize(blob.p));
      ASSERT_EQ(store->SaveRecord(blob.p, nullptr, nullptr), storable ? 1 : 0) << "record " << i;
      if (storable) stored[std::wstring(unique.GetString())] = r;
    }
    ASSERT_EQ(store->Flush(), 1);
  }
  ASSERT_GT(stored.size(), 100u);
  CZVPtr<IZQCommonDAO> again = OpenHistory(path);
  std::vector<COpenHistoryVesp> back = Records(again.p);
  ASSERT_FALSE(FileExists(path + L".unreadable"));
  ASSERT_EQ(back.size(), stored.size());
  for (const COpenHistoryVesp& r : back) {
    std::wstring local(r.local_path.GetString(), r.local_path.GetLength());
    auto it = stored.find(local.substr(0, local.find(L'|') + 1));
    ASSERT_TRUE(it != stored.end());
    ASSERT_TRUE(SameHistory(r, it->second)) << local.substr(0, local.find(L'|'));
  }

  // The book store, field by field.
  CZQBookDAOImpl* created = nullptr;
  CZVObject<CZQBookDAOImpl>::Create(&created);
  CZVPtr<IZQCommonDAO> books(created);
  ASSERT_EQ(books->Init(NewString((dir / L"books").c_str()).p), 1);
  for (int i = 0; i < 150; ++i) {
    CBookVesp b;
    Fill(b, random);
    b.local_path = CWString(L"p") + b.local_path;
    b.info.contentDigest.Format(L"%032x", i);
    const bool storable = !HoldsNul(b.name) && !HoldsNul(b.local_path) && !HoldsNul(b.date) &&
                          !HoldsNul(b.cover_path) && !HoldsNul(b.progress) &&
                          !HoldsNul(b.extend_info) && !HoldsNul(b.book_mark);
    CZVPtr<IZVBuffer> blob = NewBuffer({});
    ASSERT_TRUE(b.Serialize(blob.p));
    ASSERT_EQ(books->SaveRecord(blob.p, nullptr, nullptr), storable ? 1 : 0) << "book " << i;
    CZVPtr<IZVBuffer> inOut = NewBuffer({});
    ASSERT_TRUE(b.Serialize(inOut.p));
    ASSERT_EQ(books->GetRecord(0, inOut.p), storable ? 1 : 0) << "book " << i;
    if (!storable) continue;
    CBookVesp found;
    ASSERT_TRUE(found.Deserialize(inOut.p));
    ASSERT_TRUE(SameBook(found, b)) << "book " << i;
  }
}
