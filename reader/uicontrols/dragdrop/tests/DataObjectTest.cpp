// The data object, its enumerator and the file-list reader.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "ctl/DataObject.h"
#include "ctl/DropFiles.h"
#include "kit/Global.h"
#include "winlayer/ComRef.h"

namespace {

// The block belongs to the caller until SetData takes it with TRUE; tests that keep ownership wrap
// it in a CGlobalMemory.
HGLOBAL Block(const void* bytes, size_t size) {
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, size);
  kit::CGlobalLock lock(h);
  std::memcpy(lock.Get(), bytes, size);
  return h;
}

// GlobalFlags reports GMEM_INVALID_HANDLE for a freed handle, which lets the tests see whether the
// data object released a block. The answer is only meaningful before another allocation could
// reuse the handle.
bool IsLiveBlock(HGLOBAL h) { return ::GlobalFlags(h) != GMEM_INVALID_HANDLE; }

wl::CComRef<IDataObject> NewData() {
  wl::CComInstance<CIDataObject>* d = nullptr;
  EXPECT_EQ(S_OK, wl::CComInstance<CIDataObject>::CreateInstance(&d));
  wl::CComRef<IDataObject> ref;
  ref.Attach(d);
  return ref;
}

// The defaults, index -1 and content aspect, describe an ordinary request, so a case names just
// the field it varies.
FORMATETC Format(CLIPFORMAT cf, DWORD tymed, LONG index = -1, DWORD aspect = DVASPECT_CONTENT) {
  return FORMATETC{cf, nullptr, aspect, index, tymed};
}

// A DROPFILES block: header, then the list as given (its terminators included).
std::vector<unsigned char> DropBlock(const std::wstring& list, DWORD offset = sizeof(DROPFILES),
                                     BOOL wide = TRUE) {
  std::vector<unsigned char> b(offset + list.size() * sizeof(wchar_t));
  DROPFILES h{};
  h.pFiles = offset;
  h.fWide = wide;
  // The copy is limited for short blocks: offset 8 with three wide characters makes 8 + 6 = 14
  // bytes, less than the 20-byte header. The list is then written over whatever header bytes lie
  // at the offset.
  std::memcpy(b.data(), &h, sizeof(h) < b.size() ? sizeof(h) : b.size());
  std::memcpy(b.data() + offset, list.data(), list.size() * sizeof(wchar_t));
  return b;
}

TEST(DropFiles, OnlyWellFormedListsGiveNames) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::vector<unsigned char> block;
    bool ok;
    std::vector<std::wstring> names;
  };
  std::vector<unsigned char> ansi(sizeof(DROPFILES));
  {
    DROPFILES h{};
    h.pFiles = sizeof(DROPFILES);
    std::memcpy(ansi.data(), &h, sizeof(h));
    // sizeof also counts the literal's own final zero, which serves as the closing empty name.
    // fWide stays 0 in the header, so the bytes are read as 8-bit characters.
    const char list[] = "C:\\a.txt\0b\0";
    ansi.insert(ansi.end(), list, list + sizeof(list));
  }
  // The s suffix keeps the embedded zeros; a string built from a plain pointer would end at the
  // first one.
  std::vector<unsigned char> wideBlock = DropBlock(L"C:\\one.txt\0D:\\two.txt\0\0"s);
  std::vector<unsigned char> cut = wideBlock;
  cut.resize(cut.size() - 2);  // the closing empty name is gone
  // One byte less than a header, to hit the size check exactly.
  std::vector<unsigned char> header(sizeof(DROPFILES) - 1);
  Case cases[] = {
      {"two wide names", wideBlock, true, {L"C:\\one.txt", L"D:\\two.txt"}},
      {"8-bit names", ansi, true, {L"C:\\a.txt", L"b"}},
      {"an empty list", DropBlock(L"\0"s), true, {}},
      {"a list without its closing empty name", cut, false, {}},
      {"a list without any terminator", DropBlock(L"C:\\x"s), false, {}},
      {"a header cut short", header, false, {}},
      {"a list offset inside the header", DropBlock(L"a\0\0"s, 8), false, {}},
      {"a list offset at the end of the block", DropBlock(L""s), false, {}},
  };
  for (Case& c : cases) {
    // A name already present shows two things: good lists are appended after it, and refused ones
    // add nothing. The cut list matters most here, since both its names are complete before the
    // missing end is noticed.
    BkFileList names{L"kept"};
    EXPECT_EQ(c.ok, ParseDropFiles(c.block.data(), c.block.size(), &names)) << c.what;
    c.names.insert(c.names.begin(), L"kept");
    EXPECT_EQ(c.names, names) << c.what;
  }
  // A list offset distant beyond the block, through a global handle.
  std::vector<unsigned char> distant = DropBlock(L"a\0\0"s);
  // Far larger than the block, so it has to be refused by comparison with the size before the list
  // is touched.
  reinterpret_cast<DROPFILES*>(distant.data())->pFiles = 0x7FFFFFF0;
  kit::CGlobalMemory h(Block(distant.data(), distant.size()));
  BkFileList names;
  EXPECT_FALSE(ReadDropFiles(h.Get(), &names));
  EXPECT_FALSE(ReadDropFiles(nullptr, &names));
  EXPECT_TRUE(names.empty());
}

// One stored text block is asked for in several ways. GetData, QueryGetData and the unsupported
// calls each have their own result codes, and the final release shows who owned the block.
TEST(DataObject, GetDataMatchesTymedIndexAndFormatButNotAspect) {
  wl::CComRef<IDataObject> data = NewData();
  const char text[] = "hello";
  HGLOBAL stored = Block(text, sizeof(text));
  FORMATETC f = Format(CF_TEXT, TYMED_HGLOBAL);
  STGMEDIUM m{};
  m.tymed = TYMED_HGLOBAL;
  m.hGlobal = stored;
  // TRUE hands the block to the data object, so the test must not free it, only check at the end
  // that it is gone.
  ASSERT_EQ(S_OK, data->SetData(&f, &m, TRUE));

  struct Case {
    FORMATETC ask;
    HRESULT hr;
  };
  // The storage request is a bit mask, so one matching bit suffices. An index of 0 does not match
  // the stored -1, while a thumbnail aspect is ignored by GetData.
  Case cases[] = {
      {Format(CF_TEXT, TYMED_HGLOBAL), S_OK},
      {Format(CF_TEXT, TYMED_HGLOBAL | TYMED_ISTREAM), S_OK},
      {Format(CF_TEXT, TYMED_HGLOBAL, -1, DVASPECT_THUMBNAIL), S_OK},
      {Format(CF_TEXT, TYMED_ISTREAM), DV_E_FORMATETC},
      {Format(CF_TEXT, TYMED_HGLOBAL, 0), DV_E_FORMATETC},
      {Format(CF_UNICODETEXT, TYMED_HGLOBAL), DV_E_FORMATETC},
  };
  for (Case& c : cases) {
    kit::CStgMedium got;
    EXPECT_EQ(c.hr, data->GetData(&c.ask, got.Receive()));
    // A refused request leaves no medium to inspect.
    if (c.hr != S_OK) continue;
    ASSERT_EQ(TYMED_HGLOBAL, got.Get().tymed);
    EXPECT_NE(stored, got.Get().hGlobal);  // a copy of its own for the caller
    kit::CGlobalLock lock(got.Get().hGlobal);
    EXPECT_STREQ(text, static_cast<const char*>(lock.Get()));
  }
  EXPECT_EQ(E_INVALIDARG, data->GetData(nullptr, &m));
  EXPECT_EQ(E_INVALIDARG, data->GetData(&f, nullptr));
  EXPECT_EQ(E_NOTIMPL, data->GetDataHere(&f, &m));

  // QueryGetData: aspect first, then format against storage.
  struct Query {
    FORMATETC ask;
    HRESULT hr;
  };
  // Unlike GetData, which gives DV_E_FORMATETC for a wrong format and a wrong storage alike,
  // QueryGetData tells the reasons apart and does refuse another aspect.
  Query queries[] = {
      {Format(CF_TEXT, TYMED_HGLOBAL), S_OK},
      {Format(CF_TEXT, TYMED_HGLOBAL, -1, DVASPECT_ICON), DV_E_DVASPECT},
      {Format(CF_UNICODETEXT, TYMED_HGLOBAL), DV_E_CLIPFORMAT},
      {Format(CF_TEXT, TYMED_ISTREAM), DV_E_TYMED},
  };
  for (Query& q : queries) EXPECT_EQ(q.hr, data->QueryGetData(&q.ask));
  EXPECT_EQ(E_INVALIDARG, data->QueryGetData(nullptr));

  FORMATETC out{};
  EXPECT_EQ(DATA_S_SAMEFORMATETC, data->GetCanonicalFormatEtc(&f, &out));
  EXPECT_EQ(E_INVALIDARG, data->GetCanonicalFormatEtc(&f, nullptr));
  DWORD cookie = 0;
  EXPECT_EQ(OLE_E_ADVISENOTSUPPORTED, data->DAdvise(&f, 0, nullptr, &cookie));
  EXPECT_EQ(E_NOTIMPL, data->DUnadvise(0));
  IEnumSTATDATA* advises = nullptr;
  EXPECT_EQ(OLE_E_ADVISENOTSUPPORTED, data->EnumDAdvise(&advises));

  // The last release frees what the object owns.
  data.Release();
  // Checked only after the sole reference is gone; until then the object must keep the block for
  // further requests.
  EXPECT_FALSE(IsLiveBlock(stored));
}

// With FALSE the caller stays the owner, so the block must outlive the data object and is freed by
// the local holder.
TEST(DataObject, SetDataWithoutReleaseKeepsACopy) {
  wl::CComRef<IDataObject> data = NewData();
  const char text[] = "mine";
  kit::CGlobalMemory mine(Block(text, sizeof(text)));
  FORMATETC f = Format(CF_TEXT, TYMED_HGLOBAL);
  STGMEDIUM m{};
  m.tymed = TYMED_HGLOBAL;
  m.hGlobal = mine.Get();
  ASSERT_EQ(S_OK, data->SetData(&f, &m, FALSE));
  data.Release();
  EXPECT_TRUE(IsLiveBlock(mine.Get()));
}

// The own drag marker is plain memory: copied and freed as such, handed out as TYMED_MFPICT.
TEST(DataObject, TheOwnMarkerTravelsAsPlainMemory) {
  wl::CComRef<IDataObject> data = NewData();
  // Eleven 32-bit values, 44 bytes. The fourth is nonzero and sits where a METAFILEPICT with
  // 32-bit handles keeps its metafile, so treating the block as a picture would use a bogus
  // handle.
  int32_t record[11] = {1, 2, 3, 0x7777, 5, 1, -1, -1, 9, 0, 0};
  HGLOBAL block = Block(record, sizeof(record));
  FORMATETC f = Format(CF_HDROP, TYMED_MFPICT);
  STGMEDIUM m{};
  m.tymed = TYMED_MFPICT;
  m.hMetaFilePict = block;
  ASSERT_EQ(S_OK, data->SetData(&f, &m, TRUE));
  STGMEDIUM got{};
  ASSERT_EQ(S_OK, data->GetData(&f, &got));
  EXPECT_EQ(TYMED_MFPICT, got.tymed);
  EXPECT_EQ(nullptr, got.pUnkForRelease);
  {
    // Takes the handle to free it as global memory; ReleaseStgMedium would treat it as a metafile
    // picture.
    kit::CGlobalMemory copy(got.hMetaFilePict);
    kit::CGlobalLock lock(copy.Get());
    ASSERT_EQ(sizeof(record), lock.Size());
    EXPECT_EQ(0, std::memcmp(record, lock.Get(), sizeof(record)));
  }
  FORMATETC files = Format(CF_HDROP, TYMED_HGLOBAL);
  // The marker shares CF_HDROP with file lists, so the storage type alone must keep it from being
  // handed out as one.
  EXPECT_EQ(DV_E_FORMATETC, data->GetData(&files, &got));
  // A marker format with another storage is refused.
  STGMEDIUM stream{};
  stream.tymed = TYMED_ISTREAM;
  EXPECT_EQ(DV_E_TYMED, data->SetData(&f, &stream, TRUE));
  data.Release();
  EXPECT_FALSE(IsLiveBlock(block));
}

// Three formats are stored in a known order, and the cursor is followed through each call: the
// comments' counts refer to these three.
TEST(EnumFormatEtc, NextSkipResetAndClone) {
  wl::CComRef<IDataObject> data = NewData();
  CLIPFORMAT cfs[] = {CF_TEXT, CF_UNICODETEXT, CF_HDROP};
  for (CLIPFORMAT cf : cfs) {
    FORMATETC f = Format(cf, TYMED_HGLOBAL);
    STGMEDIUM m{};
    m.tymed = TYMED_HGLOBAL;
    // The contents are never read; each block only makes its format valid to store.
    m.hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, 4);
    ASSERT_EQ(S_OK, data->SetData(&f, &m, TRUE));
  }
  wl::CComRef<IEnumFORMATETC> e;
  EXPECT_EQ(E_POINTER, data->EnumFormatEtc(DATADIR_GET, nullptr));
  EXPECT_EQ(E_NOTIMPL, data->EnumFormatEtc(DATADIR_SET, e.Receive()));
  ASSERT_EQ(S_OK, data->EnumFormatEtc(DATADIR_GET, e.Receive()));

  FORMATETC out[4] = {};
  // A value no call could return here, so the check below proves the count was written.
  ULONG fetched = 9;
  EXPECT_EQ(S_OK, e->Next(2, out, &fetched));
  EXPECT_EQ(2u, fetched);
  EXPECT_EQ(CF_TEXT, out[0].cfFormat);
  EXPECT_EQ(CF_UNICODETEXT, out[1].cfFormat);
  // From cursor 2 a request for two yields the single remaining entry, and S_FALSE says it was
  // fewer than asked.
  EXPECT_EQ(S_FALSE, e->Next(2, out, &fetched));  // only one left
  EXPECT_EQ(1u, fetched);
  EXPECT_EQ(CF_HDROP, out[0].cfFormat);
  EXPECT_EQ(S_FALSE, e->Next(1, out, &fetched));  // at the end
  EXPECT_EQ(0u, fetched);

  e->Reset();
  // No entries, no array, or several entries without a count pointer are refused. None of the
  // three may move the cursor, which the CF_TEXT read afterwards confirms.
  EXPECT_EQ(S_FALSE, e->Next(0, out, &fetched));
  EXPECT_EQ(S_FALSE, e->Next(1, nullptr, &fetched));
  EXPECT_EQ(S_FALSE, e->Next(2, out, nullptr));
  EXPECT_EQ(S_OK, e->Next(1, out, nullptr));  // one without a count
  EXPECT_EQ(CF_TEXT, out[0].cfFormat);

  // Skip moves only while the cursor stays below the count.
  EXPECT_EQ(S_FALSE, e->Skip(2));
  EXPECT_EQ(S_OK, e->Skip(1));
  wl::CComRef<IEnumFORMATETC> clone;
  EXPECT_EQ(E_POINTER, e->Clone(nullptr));
  ASSERT_EQ(S_OK, e->Clone(clone.Receive()));
  // The clone starts at the original's position, 2, rather than at the beginning.
  EXPECT_EQ(S_OK, clone->Next(1, out, nullptr));
  EXPECT_EQ(CF_HDROP, out[0].cfFormat);
  EXPECT_EQ(S_OK, e->Next(1, out, nullptr));  // the original's cursor is its own
  EXPECT_EQ(CF_HDROP, out[0].cfFormat);
}

}  // namespace
