// The string, buffer, list and tree objects, created through the factory as other modules
// create them, and the client pointer's rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComBaseFixture.h"
#include "HResultError.h"

namespace {

// Checks the string, buffer, list and tree objects through their interfaces, and the pointer class
// that holds them. The fixture loads the library and registers its modules before each test, after
// which objects are created by class number: 3 string, 4 buffer, 5 list, 6 tree. Containers are
// filled with stack-based Items whose public count shows what a container holds. A container must
// therefore let go of its Items before they leave scope.
class ValueObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    factory = LoadComBase();
    // A null factory ends SetUp here, before it is used, and the test body does not run.
    ASSERT_NE(factory, nullptr);
    factory->RegisterModules(ComBasePath().c_str(), nullptr);
  }

  CZVPtr<IZVString> Str(const wchar_t* text) {
    CZVString s;
    s.p->SetString(text);
    CZVPtr<IZVString> r;
    // The string passes from the wrapper to the pointer, so it outlives s.
    r.Attach(s.Detach());
    return r;
  }

  IZVFactory* factory = nullptr;
};

// A counted test object to put into lists and trees.
struct Item : IZVInterface {
  explicit Item(const char* n) : name(n) {}
  unsigned GetID() override { return 9200; }
  LONG AddRef() override { return ++refs; }
  // Only counts and never deletes, because the Items live on the stack; a test can still read refs
  // and name after the last release.
  LONG Release() override { return --refs; }
  HRESULT QueryInterface(unsigned, void** out) override {
    *out = this;
    AddRef();
    return S_OK;
  }
  std::string name;
  // Starts at 0, not 1, so the value is just what containers and queries hold.
  LONG refs = 0;
};

std::wstring Text(IZVString* s) {
  // Takes the reported length rather than stopping at a zero, so a wrong GetLength shows up in the
  // comparison.
  return s ? std::wstring(s->GetString(), s->GetLength()) : L"<null>";
}

}  // namespace

TEST_F(ValueObjects, ANewStringIsEmptyAndNeverNull) {
  CZVString s;
  ASSERT_NE(s.p, nullptr);
  EXPECT_EQ(s.p->GetID(), 3u);
  EXPECT_STREQ(s.p->GetString(), L"");
  EXPECT_EQ(s.p->GetLength(), 0);
  EXPECT_TRUE(s.p->IsEmpty());
  s.p->SetString(L"x");
  s.p->SetString(nullptr);
  EXPECT_TRUE(s.p->IsEmpty());
}

TEST_F(ValueObjects, StringOperationsTable) {
  // Out-of-range arguments are clamped, not refused: Mid(-3, 2) starts at 0 and still takes two
  // characters, "ab"; a start past the end or a negative count gives an empty string. The lambdas
  // capture nothing, so they convert to plain function pointers.
  struct Case {
    const wchar_t* text;
    void (*op)(IZVString*, IZVString**);
    const wchar_t* expected;
  } cases[] = {
      {L"abcdef", [](IZVString* s, IZVString** o) { s->Mid(2, 100, o); }, L"cdef"},
      {L"abcdef", [](IZVString* s, IZVString** o) { s->Mid(-3, 2, o); }, L"ab"},
      {L"abcdef", [](IZVString* s, IZVString** o) { s->Mid(9, 2, o); }, L""},
      {L"abcdef", [](IZVString* s, IZVString** o) { s->Mid(1, -2, o); }, L""},
      {L"abc", [](IZVString* s, IZVString** o) { s->Left(-1, o); }, L""},
      {L"abc", [](IZVString* s, IZVString** o) { s->Left(2, o); }, L"ab"},
      {L"abc", [](IZVString* s, IZVString** o) { s->Right(10, o); }, L"abc"},
      {L"abc", [](IZVString* s, IZVString** o) { s->Right(1, o); }, L"c"},
  };
  for (const Case& c : cases) {
    CZVPtr<IZVString> s = Str(c.text);
    IZVString* out = nullptr;
    c.op(s.p, &out);
    ASSERT_NE(out, nullptr) << c.expected;
    EXPECT_EQ(Text(out), c.expected);
    EXPECT_EQ(out->Release(), 0) << "the caller holds the only reference";
  }
}

TEST_F(ValueObjects, StringEditing) {
  CZVPtr<IZVString> s = Str(L"ababab");
  EXPECT_EQ(s->Replace(L"ab", L"x"), 3);
  EXPECT_EQ(Text(s.p), L"xxx");
  // An empty or null search text matches nothing, while a null replacement, below, deletes each
  // match.
  EXPECT_EQ(s->Replace(L"", L"y"), 0);
  EXPECT_EQ(s->Replace(nullptr, L"y"), 0);
  EXPECT_EQ(s->Replace(L"x", nullptr), 3);
  EXPECT_EQ(Text(s.p), L"");

  s->SetString(L"a.b.c");
  EXPECT_EQ(s->ReplaceChar(L'.', L'/'), 2);
  // Replacing a character by itself counts 0, although the text holds two of them.
  EXPECT_EQ(s->ReplaceChar(L'/', L'/'), 0);
  EXPECT_EQ(Text(s.p), L"a/b/c");

  s->SetString(L"  Mixed Case\t ");
  s->Trim();
  EXPECT_EQ(Text(s.p), L"Mixed Case");
  s->MakeUpper();
  EXPECT_EQ(Text(s.p), L"MIXED CASE");
  s->MakeLower();
  s->MakeReverse();
  EXPECT_EQ(Text(s.p), L"esac dexim");

  EXPECT_EQ(s->Compare(L"esac dexim"), 0);
  s->SetString(L"abc");
  EXPECT_EQ(s->Compare(L"abcd"), -1);
  EXPECT_EQ(s->Compare(L"ab"), 1);
  EXPECT_EQ(s->CompareNoCase(L"ABC"), 0);

  s->Format(L"%s-%d-%I64u", L"\x4E66", 7, 18446744073709551615ull);
  // The hyphen is no hex digit, so it ends the \x escape.
  EXPECT_EQ(Text(s.p), L"\x4E66-7-18446744073709551615");
}

TEST_F(ValueObjects, StringBufferProtocol) {
  CZVPtr<IZVString> s = Str(L"");
  wchar_t* buf = s->GetBufferSetLength(5);
  wcscpy(buf, L"abc");
  // Without a length the text is measured up to its zero: 3, not the 5 asked for.
  EXPECT_EQ(s->ReleaseBuffer(), 3);
  EXPECT_EQ(Text(s.p), L"abc");
  buf = s->GetBuffer();
  buf[0] = L'X';
  // The given length cuts "Xbc" to "Xb".
  EXPECT_EQ(s->ReleaseBufferSetLength(2), 2);
  EXPECT_EQ(Text(s.p), L"Xb");
}

TEST_F(ValueObjects, StringFailuresRaiseHResultsAcrossTheModuleBoundary) {
  CZVPtr<IZVString> s = Str(L"abc");
  try {
    s->GetBufferSetLength(-1);
    FAIL() << "no exception";
  } catch (const CHResultError& e) {
    EXPECT_EQ(e.Error(), E_INVALIDARG);
  }
  try {
    s->Compare(nullptr);
    FAIL() << "no exception";
  } catch (const CHResultError& e) {
    EXPECT_EQ(e.Error(), E_FAIL);
  }
  // Neither failed call changed the text.
  EXPECT_EQ(Text(s.p), L"abc");
}

TEST_F(ValueObjects, SetStringAConvertsFromTheAnsiCodePage) {
  CZVPtr<IZVString> s = Str(L"x");
  s->SetStringA("\xD6\xD0\xCE\xC4");  // 中文 in code page 936
  // Each pair of bytes is one character in that code page, so four bytes give two.
  EXPECT_EQ(Text(s.p), L"\x4E2D\x6587");
  s->SetStringA("");
  EXPECT_TRUE(s->IsEmpty());
}

TEST_F(ValueObjects, BufferAllocReplacesTheBlock) {
  CZVPtr<IZVBuffer> b;
  ASSERT_EQ(b.CreateInstance(4), S_OK);
  EXPECT_EQ(b->GetData(), nullptr);
  EXPECT_EQ(b->GetSize(), 0u);
  BYTE* d = b->Alloc(16);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(b->GetData(), d);
  EXPECT_EQ(b->GetSize(), 16u);
  // A zero-size block is still a non-null pointer, unlike the null data of a new buffer or a
  // failed Alloc.
  EXPECT_NE(b->Alloc(0), nullptr);
  EXPECT_EQ(b->GetSize(), 0u);
  EXPECT_EQ(b->Alloc(0xFFFFFFF0u), nullptr) << "no exception, an empty buffer";
  EXPECT_EQ(b->GetData(), nullptr);
  EXPECT_EQ(b->GetSize(), 0u);
}

TEST_F(ValueObjects, ListHoldsOneReferencePerElement) {
  CZVPtr<IZVList> list;
  ASSERT_EQ(list.CreateInstance(5), S_OK);
  Item a("a"), b("b"), c("c");
  EXPECT_EQ(list->Add(&a), 0);
  EXPECT_EQ(list->Add(nullptr), 1);
  EXPECT_EQ(list->InsertAt(0, &b), 0);
  // The list is now b, a, null, c.
  EXPECT_EQ(list->InsertAt(99, &c), 3) << "beyond the count appends";
  EXPECT_EQ(list->GetCount(), 4u);
  // The null element takes no reference, so four elements hold three.
  EXPECT_EQ(a.refs + b.refs + c.refs, 3);

  IZVInterface* out = reinterpret_cast<IZVInterface*>(&a);
  EXPECT_EQ(list->GetAt(4, &out), ZV_E_NOT_FOUND);
  EXPECT_EQ(out, &a) << "left untouched";
  EXPECT_EQ(list->GetAt(2, &out), S_OK);
  EXPECT_EQ(out, nullptr) << "a null element";
  EXPECT_EQ(list->GetAt(1, &out), S_OK);
  EXPECT_EQ(out, &a);
  EXPECT_EQ(a.refs, 2);
  // Gives back the reference that GetAt added.
  a.Release();

  EXPECT_EQ(list->Find(&c), 3u);
  // The address is no object, so Find may only compare pointers and must not call through them.
  EXPECT_EQ(list->Find(reinterpret_cast<IZVInterface*>(0x1234)), 0xFFFFFFFFu);
  EXPECT_EQ(list->SetAt(9, &c), ZV_E_NOT_FOUND);
  // Replaces the null element, so c is now held twice, at 2 and 3.
  EXPECT_EQ(list->SetAt(2, &c), S_OK);
  EXPECT_EQ(c.refs, 2);
  // A bad index gives E_FAIL here, but ZV_E_NOT_FOUND from GetAt and SetAt.
  EXPECT_EQ(list->RemoveAt(7), E_FAIL);
  EXPECT_EQ(list->Reserved1(0), E_NOTIMPL);

  list->SetCount(1);  // keeps b
  EXPECT_EQ(b.refs, 1);
  EXPECT_EQ(a.refs, 0);
  EXPECT_EQ(c.refs, 0);
  list->SetCount(3);
  EXPECT_EQ(list->GetCount(), 3u);
  EXPECT_EQ(b.refs, 1) << "growing releases nothing";
  // Needed before the scope ends: list was declared before the Items, so its destructor would run
  // after theirs and release dead objects.
  list.Release();
  EXPECT_EQ(b.refs, 0) << "the last release empties the list";
}

TEST_F(ValueObjects, TreeKeepsPreOrderWithDepths) {
  CZVPtr<IZVTree> tree;
  ASSERT_EQ(tree.CreateInstance(6), S_OK);
  Item A("A"), B("B"), C("C"), D("D"), E("E");
  IZVInterface* out = nullptr;
  EXPECT_EQ(tree->GetRoot(&out), E_FAIL);
  EXPECT_FALSE(tree->Contains(ZV_TREE_ROOT));

  // Builds A with the children B and C, then D beside A; in pre-order A, B, C, D with depths 0, 1,
  // 1, 0.
  tree->AppendChild(&A, ZV_TREE_ROOT);
  tree->AppendChild(&B, &A);
  tree->AppendChild(&C, &A);
  tree->AppendChild(&D, ZV_TREE_ROOT);
  // Reads out after the call has filled it.
  auto name = [&](HRESULT hr) -> std::string {
    if (hr != S_OK) return hr == ZV_E_NOT_FOUND ? "not found" : "error";
    Item* it = static_cast<Item*>(out);
    // Undoes the reference the tree call added, so that the counts checked later show only the
    // tree's own.
    it->Release();
    return it->name;
  };
  EXPECT_EQ(name(tree->GetRoot(&out)), "A");
  EXPECT_EQ(tree->GetChildCount(&A), 2);
  EXPECT_EQ(tree->GetChildCount(ZV_TREE_ROOT), 2) << "the root position is the first node";
  EXPECT_EQ(tree->GetChildCount(&E), 0);
  EXPECT_EQ(name(tree->GetFirstChild(&A, &out)), "B");
  EXPECT_EQ(name(tree->GetFirstChild(&B, &out)), "not found");
  EXPECT_EQ(name(tree->GetNextSibling(&B, &out)), "C");
  EXPECT_EQ(name(tree->GetNextSibling(&C, &out)), "not found");
  // The search passes over the deeper B and C to reach D at A's depth.
  EXPECT_EQ(name(tree->GetNextSibling(&A, &out)), "D");
  EXPECT_EQ(name(tree->GetParent(&C, &out)), "A");
  EXPECT_EQ(name(tree->GetParent(&D, &out)), "not found");
  EXPECT_EQ(name(tree->GetPrevSibling(&D, &out)), "A");
  EXPECT_EQ(name(tree->GetPrevSibling(&C, &out)), "B");
  // A comes just before B in pre-order but is its parent, so it doesn't count as a sibling.
  EXPECT_EQ(name(tree->GetPrevSibling(&B, &out)), "not found");
  EXPECT_EQ(name(tree->GetPrevSibling(&A, &out)), "not found");
  EXPECT_TRUE(tree->HasChildren(&A));
  EXPECT_FALSE(tree->HasChildren(&D));

  EXPECT_EQ(tree->InsertBefore(&E, reinterpret_cast<IZVInterface*>(0x4321)), ZV_E_NOT_FOUND);
  // A failed insert takes no reference.
  EXPECT_EQ(E.refs, 0);
  EXPECT_EQ(tree->InsertBefore(&E, &C), S_OK);
  EXPECT_EQ(name(tree->GetNextSibling(&B, &out)), "E");
  EXPECT_EQ(tree->Reserved1(0), E_NOTIMPL);

  EXPECT_EQ(tree->RemoveChildren(&A), S_OK);
  // The inserted E went too, being a child of A like B and C; A and D stay.
  EXPECT_EQ(B.refs + C.refs + E.refs, 0);
  EXPECT_EQ(name(tree->GetNextSibling(&A, &out)), "D");
  EXPECT_EQ(tree->RemoveChildren(&B), ZV_E_NOT_FOUND);

  // Clear releases the last node first.
  struct Watch : Item {
    Watch(const char* n, std::vector<std::string>* log) : Item(n), log(log) {}
    LONG Release() override {
      log->push_back(name);
      return Item::Release();
    }
    std::vector<std::string>* log;
  };
  std::vector<std::string> log;
  Watch w1("w1", &log), w2("w2", &log);
  // Empties A and D out first, so the log shows only the two watched nodes.
  tree->Clear();
  tree->AppendChild(&w1, ZV_TREE_ROOT);
  tree->AppendChild(&w2, ZV_TREE_ROOT);
  tree->Clear();
  EXPECT_EQ(log, (std::vector<std::string>{"w2", "w1"}));
  EXPECT_EQ(A.refs + D.refs, 0);
}

TEST_F(ValueObjects, ClientPointerRules) {
  CZVPtr<IZVString> s;
  EXPECT_EQ(s.CreateInstance(5), E_NOINTERFACE) << "a list is not a string";
  EXPECT_EQ(s.p, nullptr);
  ASSERT_EQ(s.CreateInstance(3), S_OK);
  IZVString* first = s.p;
  EXPECT_EQ(s.CreateInstance(3), E_FAIL);
  EXPECT_EQ(s.p, first);
  EXPECT_EQ(s.CreateInstance(424242), E_FAIL) << "a class nobody registered";

  CZVPtr<IZVInterface> any;
  any.QueryFrom(s);
  EXPECT_EQ(static_cast<void*>(any.p), static_cast<void*>(first));
  CZVPtr<IZVList> list;
  // Assigning from another interface type queries for the list; a refusal leaves null instead of
  // raising an error.
  list = s;
  EXPECT_EQ(list.p, nullptr) << "the string has no list interface";
  // The third reference is this AddRef itself, so the failed list assignment left none behind.
  EXPECT_EQ(first->AddRef(), 3) << "s and any hold one each";
  first->Release();
}
