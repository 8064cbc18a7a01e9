/*
 * Keeps bookmarks, chapters and thumbnails in plain vectors and hands them out through the
 * reader's interfaces, so a test can set the document's state and read back what was asked of it.
 * A list or tree given to the caller carries a reference that the caller must release. The tree
 * stores its headings flat with parent indexes, and its walk is a forward search over that vector.
 * Bookmark changes made through the frame alter the vector first and then run onBookmarksChanged,
 * while moves are appended to a log in call order.
 */
#include "NavgtFakes.h"

#include <algorithm>

namespace navtest {

int& Live() {
  static int live = 0;
  return live;
}

FakeThumbnail::FakeThumbnail(int w, int h, COLORREF colour) : width(w), height(h) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  // A size below 1 is raised to 1 for the bitmap alone, as a bitmap needs at least one pixel;
  // width and height still report what was asked. A 0 x 120 thumbnail thus holds a 1 x 120
  // picture.
  info.bmiHeader.biWidth = w > 0 ? w : 1;
  // A negative height makes the rows run top-down, and the fill below negates it again to count
  // the pixels.
  info.bmiHeader.biHeight = -(h > 0 ? h : 1);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  m_bitmap.Reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (bits) {
    DWORD* p = static_cast<DWORD*>(bits);
    // COLORREF keeps red in its low byte but a 32-bit DIB pixel keeps blue there, so the two
    // change places: RGB(200, 60, 60) is 0x3C3CC8 and is stored as 0xC83C3C.
    const DWORD value = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    std::fill(p, p + info.bmiHeader.biWidth * -info.bmiHeader.biHeight, value);
  }
}

HRESULT FakeList::GetAt(unsigned index, IZVInterface** out) {
  if (!out || index >= items.size()) return E_INVALIDARG;
  *out = items[index].p;
  // A null entry is still a success, so callers must test the pointer as well as the result.
  if (*out) (*out)->AddRef();
  return S_OK;
}

// The id is the heading's index as text, so the sixth heading added gets "5". The parent is stored
// unchecked.
int FakeTree::AddHeading(const std::wstring& title, const std::wstring& position, int parent) {
  const int index = static_cast<int>(nodes.size());
  CZVPtr<IZVInterface> item;
  item.Attach(new FakeCategory(title, position, std::to_wstring(index)));
  nodes.push_back(Node{std::move(item), parent});
  return index;
}

int FakeTree::GetChildCount(IZVInterface* node) {
  const int at = IndexOf(node);
  int n = 0;
  for (const Node& each : nodes) n += each.parent == at ? 1 : 0;
  return n;
}

int FakeTree::IndexOf(IZVInterface* node) const {
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].item.p == node) return static_cast<int>(i);
  }
  return -1;
}

// Passing -1 as after starts at the first node. With parents -1, 0, 0, 2, -1, 4, the next
// top-level node after 0 is 4, and the first child of 2 is 3.
int FakeTree::NextWith(int parent, int after) const {
  for (size_t i = static_cast<size_t>(after + 1); i < nodes.size(); ++i) {
    if (nodes[i].parent == parent) return static_cast<int>(i);
  }
  return -1;
}

HRESULT FakeTree::Give(int index, IZVInterface** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // The -1 of a search that found nothing ends here as E_FAIL with a null result, which is how a
  // walk over siblings learns that it is done.
  if (index < 0) return E_FAIL;
  *out = nodes[static_cast<size_t>(index)].item.p;
  (*out)->AddRef();
  return S_OK;
}

NavFrame::NavFrame() = default;
NavFrame::~NavFrame() = default;

HRESULT NavFrame::QueryInterface(unsigned id, void** out) {
  if (!out) return E_POINTER;
  if (id == 0 || id == 1010 || id == 1018) {
    *out = static_cast<IZQFrame*>(this);
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT NavFrame::GetPosition(ZQPosition* out) {
  *out = ZQPosition{page, 1, 0, 0};
  return S_OK;
}

HRESULT NavFrame::GotoPosition(ZQPosition position) {
  moves.push_back(L"page:" + std::to_wstring(position.page));
  page = position.page;
  return S_OK;
}

// Each call builds a new list with its own references, so a caller can go on reading it while
// bookmarks are removed from the frame.
HRESULT NavFrame::GetBookmarkList(IZVList** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (bookmarksFail) return E_FAIL;
  FakeList* list = new FakeList();
  for (const CZVPtr<FakeBookmark>& b : bookmarks) list->Add(b.p);
  *out = list;
  return S_OK;
}

HRESULT NavFrame::GetChapterList(IZVTree** out) {
  if (!out) return E_POINTER;
  *out = chapters.p;
  if (!*out) return E_FAIL;
  chapters->AddRef();
  return S_OK;
}

HRESULT NavFrame::SetThumbnailSize(int w, int h) {
  // Recorded before the support check, so an unsupported call shows in the log too.
  Record("SetThumbnailSize(" + std::to_string(w) + "," + std::to_string(h) + ")");
  return hasThumbnails ? S_OK : E_NOTIMPL;
}

HRESULT NavFrame::GetThumbnailList(IZVList** out, int index) {
  if (!hasThumbnails) return E_FAIL;
  // Without an out pointer the call is a request to make one thumbnail, and it is only logged.
  // With one, index is ignored and the whole list is returned, null entries included.
  if (!out) {
    moves.push_back(L"request:" + std::to_wstring(index));
    return S_OK;
  }
  FakeList* list = new FakeList();
  for (const CZVPtr<FakeThumbnail>& t : thumbnails) list->Add(t.p);
  *out = list;
  return S_OK;
}

HRESULT NavFrame::GetThumbnailInfo(void* record) {
  if (!hasThumbnails || !record) return E_FAIL;
  // The caller's buffer must have room for seven ints.
  std::copy(frameRecord, frameRecord + 7, static_cast<int*>(record));
  return S_OK;
}

HRESULT NavFrame::GotoPositionString(const wchar_t* position) {
  moves.push_back(L"position:" + std::wstring(position ? position : L""));
  return S_OK;
}

HRESULT NavFrame::GotoOffsetString(const wchar_t* offset) {
  moves.push_back(L"offset:" + std::wstring(offset ? offset : L""));
  // Runs before the call returns, so a test can see the state the panel holds during its own move.
  if (duringMove) duringMove();
  return S_OK;
}

HRESULT NavFrame::GetPositionString(IZVString* position, IZVString* text) {
  if (positionFails) return E_FAIL;
  if (position) position->SetString(positionText.c_str());
  if (text) text->SetString(excerpt.c_str());
  return S_OK;
}

HRESULT NavFrame::AddBookmark(int, const wchar_t* label, const wchar_t* position) {
  if (!label || !position) return E_FAIL;
  Seed(label, position);
  // Told only after the bookmark is stored, because the listener may read the list again at once.
  if (onBookmarksChanged) onBookmarksChanged();
  return S_OK;
}

HRESULT NavFrame::SetBookmarkLabel(IZQDocumentBookmark* bookmark, const wchar_t* label) {
  if (!bookmark || !label) return E_FAIL;
  bookmark->SetLabel(label);
  if (onBookmarksChanged) onBookmarksChanged();
  return S_OK;
}

HRESULT NavFrame::RemoveBookmark(IZQDocumentBookmark* bookmark) {
  auto it = std::find_if(bookmarks.begin(), bookmarks.end(), [&](const CZVPtr<FakeBookmark>& b) {
    return static_cast<IZQDocumentBookmark*>(b.p) == bookmark;
  });
  if (it == bookmarks.end()) return E_FAIL;
  // Drops the frame's reference, which may be the last one, so the bookmark pointer must not be
  // used after this.
  bookmarks.erase(it);
  if (onBookmarksChanged) onBookmarksChanged();
  return S_OK;
}

HRESULT NavFrame::RemoveAllBookmarks() {
  bookmarks.clear();
  if (onBookmarksChanged) onBookmarksChanged();
  return S_OK;
}

void NavFrame::Seed(const std::wstring& label, const std::wstring& position) {
  CZVPtr<FakeBookmark> mark;
  mark.Attach(new FakeBookmark(label, position));
  bookmarks.push_back(std::move(mark));
}

std::vector<std::wstring> NavFrame::Labels() const {
  std::vector<std::wstring> out;
  for (const CZVPtr<FakeBookmark>& b : bookmarks) out.push_back(b->label);
  return out;
}

}  // namespace navtest
