// Doubles of the document side for the navigation tests: counted headings, bookmarks,
// thumbnails, lists and a chapter tree, and a frame that keeps bookmarks, chapters and
// thumbnails and records the moves it is asked for.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "FakeFrame.h"
#include "IZQFrame.h"
#include "ZVPtr.h"
#include "ZVValues.h"
#include "kit/Gdi.h"

namespace navtest {

// Objects of these doubles alive now: every reference the panel takes must be given back.
int& Live();

template <class I>
class Counted : public I {
 public:
  Counted() { ++Live(); }
  ~Counted() override { --Live(); }
  unsigned GetID() override { return I::kInterfaceId; }
  LONG AddRef() override { return ++m_refs; }
  LONG Release() override {
    const LONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  HRESULT QueryInterface(unsigned id, void** out) override {
    if (!out) return E_POINTER;
    if (id == 0 || id == I::kInterfaceId) {
      *out = static_cast<I*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  LONG Refs() const { return m_refs; }

 private:
  LONG m_refs = 1;
};

class FakeCategory : public Counted<IZQDocumentCategory> {
 public:
  FakeCategory(std::wstring t, std::wstring p, std::wstring i)
      : title(std::move(t)), position(std::move(p)), id(std::move(i)) {}
  const wchar_t* GetTitle() override { return title.c_str(); }
  const wchar_t* GetPosition() override { return position.c_str(); }
  const wchar_t* GetId() override { return id.c_str(); }
  std::wstring title, position, id;
};

class FakeBookmark : public Counted<IZQDocumentBookmark> {
 public:
  FakeBookmark(std::wstring l, std::wstring p) : label(std::move(l)), position(std::move(p)) {}
  const wchar_t* GetLabel() override { return label.c_str(); }
  HRESULT SetLabel(const wchar_t* l) override {
    if (!l) return E_FAIL;
    label = l;
    return S_OK;
  }
  const wchar_t* GetPosition() override { return position.c_str(); }
  HRESULT SetPosition(const wchar_t* p) override {
    if (!p) return E_FAIL;
    position = p;
    return S_OK;
  }
  std::wstring label, position;
};

class FakeThumbnail : public Counted<IZQDocumentThumbnail> {
 public:
  FakeThumbnail(int w, int h, COLORREF colour);
  HBITMAP GetBitmap() override { return m_bitmap.Get(); }
  int GetWidth() override { return width; }
  int GetHeight() override { return height; }
  int width, height;

 private:
  kit::CBitmap m_bitmap;
};

class FakeList : public Counted<IZVList> {
 public:
  unsigned GetCount() override { return static_cast<unsigned>(items.size()); }
  HRESULT GetAt(unsigned index, IZVInterface** out) override;
  HRESULT SetAt(unsigned, IZVInterface*) override { return E_NOTIMPL; }
  unsigned Find(IZVInterface*) override { return ~0u; }
  HRESULT Reserved1(unsigned) override { return E_NOTIMPL; }
  int Add(IZVInterface* item) override {
    items.push_back(CZVPtr<IZVInterface>(item));
    return static_cast<int>(items.size()) - 1;
  }
  int InsertAt(unsigned, IZVInterface*) override { return -1; }
  HRESULT RemoveAt(unsigned) override { return E_NOTIMPL; }
  void RemoveAll() override { items.clear(); }
  void SetCount(unsigned) override {}
  std::vector<CZVPtr<IZVInterface>> items;  // null entries: missing
};

// A chapter tree: headings with their parent (-1 for the top level), in the order given.
class FakeTree : public Counted<IZVTree> {
 public:
  struct Node {
    CZVPtr<IZVInterface> item;
    int parent;
  };
  // Adds a heading under parent (an index of an earlier Add, or -1) and answers its index.
  int AddHeading(const std::wstring& title, const std::wstring& position, int parent);
  HRESULT GetRoot(IZVInterface** out) override { return Give(NextWith(-1, -1), out); }
  int GetChildCount(IZVInterface* node) override;
  HRESULT GetFirstChild(IZVInterface* node, IZVInterface** out) override {
    const int at = IndexOf(node);
    return at < 0 ? E_FAIL : Give(NextWith(at, -1), out);
  }
  HRESULT GetPrevSibling(IZVInterface*, IZVInterface**) override { return E_NOTIMPL; }
  HRESULT GetNextSibling(IZVInterface* node, IZVInterface** out) override {
    const int at = IndexOf(node);
    return at < 0 ? E_FAIL : Give(NextWith(nodes[at].parent, at), out);
  }
  HRESULT GetParent(IZVInterface*, IZVInterface**) override { return E_NOTIMPL; }
  bool HasChildren(IZVInterface* node) override { return GetChildCount(node) > 0; }
  bool Contains(IZVInterface* node) override { return IndexOf(node) >= 0; }
  HRESULT Reserved1(unsigned) override { return E_NOTIMPL; }
  HRESULT AppendChild(IZVInterface*, IZVInterface*) override { return E_NOTIMPL; }
  HRESULT InsertBefore(IZVInterface*, IZVInterface*) override { return E_NOTIMPL; }
  HRESULT RemoveChildren(IZVInterface*) override { return E_NOTIMPL; }
  void Clear() override { nodes.clear(); }
  std::vector<Node> nodes;

 private:
  int IndexOf(IZVInterface* node) const;
  // The first node after `after` whose parent is `parent`, -1.
  int NextWith(int parent, int after) const;
  HRESULT Give(int index, IZVInterface** out);
};

// The frame double: bookmarks kept in the order added (each change told through
// onBookmarksChanged, as the frame tells every view of the book), a chapter tree, thumbnails,
// and the moves asked of it.
class NavFrame : public bvtest::FakeFrame {
 public:
  NavFrame();
  ~NavFrame();

  HRESULT QueryInterface(unsigned id, void** out) override;
  HRESULT GetPosition(ZQPosition* out) override;
  HRESULT GotoPosition(ZQPosition position) override;
  HRESULT GetBookmarkList(IZVList** out) override;
  HRESULT GetChapterList(IZVTree** out) override;
  HRESULT SetThumbnailSize(int w, int h) override;
  HRESULT GetThumbnailList(IZVList** out, int index) override;
  HRESULT GetThumbnailInfo(void* record) override;
  HRESULT GotoPositionString(const wchar_t* position) override;
  HRESULT GotoOffsetString(const wchar_t* offset) override;
  HRESULT GetPositionString(IZVString* position, IZVString* excerpt) override;
  HRESULT AddBookmark(int reserved, const wchar_t* label, const wchar_t* position) override;
  HRESULT SetBookmarkLabel(IZQDocumentBookmark* bookmark, const wchar_t* label) override;
  HRESULT RemoveBookmark(IZQDocumentBookmark* bookmark) override;
  HRESULT RemoveAllBookmarks() override;

  // Adds a bookmark without telling anyone.
  void Seed(const std::wstring& label, const std::wstring& position);
  std::vector<std::wstring> Labels() const;

  int page = 1;
  std::wstring positionText = L"page=3,offset=120,fileindex=0,currentpos=0";
  std::wstring excerpt = L"第三章 山城";
  bool bookmarksFail = false;
  bool positionFails = false;
  std::vector<CZVPtr<FakeBookmark>> bookmarks;
  CZVPtr<FakeTree> chapters;  // empty: GetChapterList fails
  // Thumbnails: supported only when set; null entries are not made yet.
  bool hasThumbnails = false;
  std::vector<CZVPtr<FakeThumbnail>> thumbnails;
  int frameRecord[7] = {0, 0, 0, 0, 0, 0, 0};
  std::function<void()> onBookmarksChanged;
  // Run inside GotoOffsetString, as the engine's chapter report arrives during the move.
  std::function<void()> duringMove;
  std::vector<std::wstring> moves;  // "offset:N", "page:N", "position:TEXT", "request:N"
};

}  // namespace navtest
