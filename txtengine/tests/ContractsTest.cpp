// The shared document and frame contracts: the position text, the open record and the
// reader's notifier double.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FakeBookBiz.h"
#include "StringConvert.h"
#include "IZQFrame.h"
#include "ZQPosition.h"

namespace {

// Checks what both sides of the document interface rely on: how position text is read and written,
// how an open record passed by value carries its references and bytes, and how the reader double
// answers. A table of texts drives one parameterised parse test. The record tests put a counting
// buffer into a record and compare its count before, during and after the copy is used. Counted
// objects defined here have automatic deletion off, so a unique_ptr or the stack owns them.
struct ParseCase {
  const wchar_t* text;
  bool ok;
  ZQPosition expected;
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter. The null check
// serves the last case, which has no text.
void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << (c.text ? ToNarrow(c.text, CP_UTF8).GetString() : "(null)");
}

class PositionParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PositionParse, ReadsTheFieldsItFinds) {
  const ParseCase& c = GetParam();
  // Starting from 9 shows that the parser overwrites fields even when it fails: "page=5" returns
  // false, yet all four must read 0.
  ZQPosition pos = {9, 9, 9, 9};
  EXPECT_EQ(c.ok, ZQParsePosition(c.text, &pos));
  EXPECT_EQ(c.expected.page, pos.page);
  EXPECT_EQ(c.expected.offset, pos.offset);
  EXPECT_EQ(c.expected.fileindex, pos.fileindex);
  EXPECT_EQ(c.expected.currentpos, pos.currentpos);
}

// Numbers may have a leading space or sign, end at the first non-digit (12x gives 12) and stop at
// the int limit (99999999999 gives 2147483647).
INSTANTIATE_TEST_SUITE_P(
    PositionTexts, PositionParse,
    ::testing::Values(
        ParseCase{L"page=3,offset=1200,fileindex=0,currentpos=0", true, {3, 1200, 0, 0}},
        // A value counts only when the ',' after it is there (the last one excepted).
        ParseCase{L"page=5", false, {0, 0, 0, 0}},
        ParseCase{L"page=2,offset=40", false, {2, 0, 0, 0}},
        ParseCase{L"page=2,offset=40,fileindex=1", false, {2, 40, 0, 0}},
        // Keys are not compared.
        ParseCase{L"a=1,b=2,c=3,d=4", true, {1, 2, 3, 4}},
        ParseCase{L"page= -7,offset=+8,fileindex=0,currentpos=12x", true, {-7, 8, 0, 12}},
        ParseCase{L"page=99999999999,offset=1,fileindex=0,currentpos=0", true,
                  {2147483647, 1, 0, 0}},
        ParseCase{L"", false, {0, 0, 0, 0}},
        ParseCase{nullptr, false, {0, 0, 0, 0}}));

TEST(PositionText, FormatsTheFourFieldsAndParsesBack) {
  wchar_t text[ZQ_POSITION_TEXT_MAX];
  ZQFormatPosition(ZQPosition{3, 1200, 0, 0}, text);
  EXPECT_STREQ(L"page=3,offset=1200,fileindex=0,currentpos=0", text);
  // The lowest int is written as a subtraction because 2147483648 itself does not fit an int.
  ZQFormatPosition(ZQPosition{-2147483647 - 1, 2147483647, -1, 0}, text);
  EXPECT_STREQ(L"page=-2147483648,offset=2147483647,fileindex=-1,currentpos=0", text);
  ZQPosition back;
  ASSERT_TRUE(ZQParsePosition(text, &back));
  EXPECT_EQ(-2147483647 - 1, back.page);
  EXPECT_EQ(2147483647, back.offset);
}

// A buffer that counts its references and never deletes itself.
class CountedBuffer : public CZVObjectRoot<IZVBuffer, 4> {
 public:
  CountedBuffer() { SetAutoDelete(false); }
  BYTE* Alloc(unsigned) override { return nullptr; }
  BYTE* GetData() override { return nullptr; }
  unsigned GetSize() override { return 0; }
};

// A factory that checks the record's references during the call and releases its copy.
class RecordReleasingFactory : public CZVObjectRoot<IZQDocumentFactory, 1083> {
 public:
  RecordReleasingFactory() { SetAutoDelete(false); }
  HRESULT CreateDocument(const wchar_t*, HWND, ZQOpenParams params, IZQDocument**) override {
    refsDuringCall = static_cast<CountedBuffer*>(params.content)->RefCountForTest();
    sizeSeen = params.size;
    // The callee owns the references in its by-value copy, so it must release them even when it
    // returns a failure.
    ZQReleaseOpenParamsRefs(params);
    return E_NOTIMPL;
  }
  LONG refsDuringCall = 0;
  unsigned sizeSeen = 0;
};

TEST(OpenParams, ByValueAddsOneReferenceForTheCallAndNoneAfter) {
  std::unique_ptr<CountedBuffer> owned(new CountedBuffer);
  CountedBuffer& buffer = *owned;
  CZQOpenRecord params;
  params.content = CZVPtr<IZVBuffer>(&buffer);
  ASSERT_EQ(1, buffer.RefCountForTest());
  RecordReleasingFactory factory;
  IZQDocumentFactory* f = &factory;
  IZQDocument* out = nullptr;
  EXPECT_EQ(E_NOTIMPL, f->CreateDocument(L"a.txt", nullptr, params.Record(), &out));
  // One reference belongs to params.content and one to the copy made by Record(), which the
  // factory has released by the time the call returns.
  EXPECT_EQ(2, factory.refsDuringCall);
  EXPECT_EQ(36u, factory.sizeSeen);
  EXPECT_EQ(1, buffer.RefCountForTest());
  EXPECT_EQ(nullptr, out);
  params.content.Release();
  EXPECT_EQ(0, buffer.RefCountForTest());
}

TEST(OpenParams, InterfacePointersAreTheSecondWordOfEachClientPointer) {
  std::unique_ptr<CountedBuffer> owned(new CountedBuffer);
  CountedBuffer& buffer = *owned;
  CZQOpenRecord record;
  record.content = CZVPtr<IZVBuffer>(&buffer);
  ZQOpenParams params = record.Record();
  EXPECT_EQ(2, buffer.RefCountForTest());
  // Seen as nine 32-bit words, the record has its size in word 0 and the buffer in word 2; words 6
  // and 8 belong to pointers left unset.
  const unsigned* words = reinterpret_cast<const unsigned*>(&params);
  EXPECT_EQ(36u, words[0]);
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(static_cast<IZVBuffer*>(&buffer)), words[2]);
  EXPECT_EQ(0u, words[6]);
  EXPECT_EQ(0u, words[8]);
  ZQReleaseOpenParamsRefs(params);
  EXPECT_EQ(1, buffer.RefCountForTest());
  EXPECT_EQ(nullptr, params.content);
}

// What a callee built by another compiler sees: the 36 bytes themselves on the stack, so the
// by-value argument is the bytes of the caller's record, not the address of a hidden copy.
__attribute__((noinline)) unsigned __cdecl NotifierWordOf(ZQOpenParams params) {
  return static_cast<unsigned>(reinterpret_cast<UINT_PTR>(params.notifier));
}
TEST(OpenParams, PassesByValueAsItsOwnBytes) {
  typedef unsigned(__cdecl * AsWords)(unsigned, unsigned, unsigned, unsigned, unsigned,
                                      unsigned, unsigned, unsigned, unsigned);
  // The volatile pointer keeps the compiler from seeing which function is called, so nine separate
  // words really are passed. The fourth lands where the notifier lies; a callee expecting a hidden
  // address would take the first word, 36, as that address.
  AsWords volatile words = reinterpret_cast<AsWords>(&NotifierWordOf);
  EXPECT_EQ(0x1234u, words(36, 0, 0, 0x1234, 0, 0, 0, 0, 0));
}

TEST(FakeBookBiz, AnswersBothInterfacesAndKeepsItsBackgroundPerSize) {
  std::unique_ptr<FakeBookBiz> owned(new FakeBookBiz);
  FakeBookBiz& biz = *owned;
  IZQFrameNotifier* notifier = nullptr;
  ASSERT_EQ(S_OK, biz.Provider()->QueryInterface(1013, reinterpret_cast<void**>(&notifier)));
  ASSERT_EQ(biz.Notifier(), notifier);
  notifier->OnSearchResult(2, 5);
  notifier->Release();
  // The reader owns the object: the last Release does not delete it.
  EXPECT_EQ(1, biz.Count("OnSearchResult"));
  HBITMAP a = nullptr, b = nullptr, c = nullptr;
  EXPECT_EQ(S_OK, biz.Provider()->GetBackgroundImage(100, 50, RECT{0, 0, 100, 50}, &a));
  EXPECT_EQ(S_OK, biz.Provider()->GetBackgroundImage(100, 50, RECT{0, 0, 100, 50}, &b));
  EXPECT_EQ(a, b);
  biz.failBackground = true;
  // The failure switch wins over the kept bitmap: a size already served now fails and leaves the
  // output null.
  EXPECT_EQ(E_FAIL, biz.Provider()->GetBackgroundImage(100, 50, RECT{0, 0, 100, 50}, &c));
  EXPECT_EQ(nullptr, c);
}

}  // namespace
