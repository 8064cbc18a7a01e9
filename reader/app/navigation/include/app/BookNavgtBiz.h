// The navigation holder of one open document: it keeps the document's frame and fills the
// navigation panel's pages from it (thumbnails, the chapter catalog, the bookmarks), and keeps
// the bookmark naming rules. The business object (BookBiz) makes it at its initialisation and
// deletes it before its view, and is known to it only as IBookNavgtOwner; the holder owns the
// panel (BookNavgtUI), which knows it only as IBookNavgtPanelOwner.
#pragma once

#include <windows.h>

#include <memory>
#include <set>

#include "IZQFrame.h"
#include "WString.h"
#include "ZVPtr.h"
#include "app/BookNavgtPanelOwner.h"

class BookNavgtUI;
class IBookNavgtOwner;

// Tabs of ShowTab.
enum : int { kNavgtTabThumbnails = 0, kNavgtTabCatalog = 1, kNavgtTabBookmarks = 2 };

// The answer of IZQReadController::GetThumbnailInfo.
struct ThumbnailFrameRecord {
  int number = 0;  // 1-based thumbnail; 0 or less: none
  int pageWidth = 0;
  int pageHeight = 0;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};
static_assert(sizeof(ThumbnailFrameRecord) == 7 * 4, "seven 32-bit values");

// The visible-area rectangle in thumbnail pixels: each pair divides by the integer scale of
// page size to thumbnail size; a thumbnail or scale of 0 or less leaves its pair at 0.
RECT ThumbnailFrameRect(const ThumbnailFrameRecord& record, int thumbWidth, int thumbHeight);

class BookNavgtBiz : public IBookNavgtPanelOwner {
 public:
  BookNavgtBiz();
  ~BookNavgtBiz();
  BookNavgtBiz(const BookNavgtBiz&) = delete;
  BookNavgtBiz& operator=(const BookNavgtBiz&) = delete;

  // Keeps the owning document (may be null) and the frame (queried for IZQFrame from what the
  // book holds).
  void AttachFrame(IBookNavgtOwner* owner, IZVInterface* frame);

  // Shows a tab's page (0 thumbnails, 1 catalog, 2 bookmarks) and fills it.
  void ShowTab(const wchar_t* chapterId, int refresh, int tab);

  // Thumbnails (only engines that have them; the text engine fails the calls).
  void LoadThumbnails(int refresh);
  void SelectPageThumbnail(int index);
  void UpdateVisibleFrame();
  void OnThumbnailReady(int index);
  void RequestVisibleThumbnails();
  void RequestThumbnail(int index) override;

  // The catalog, built depth first from the chapter tree once per document.
  void LoadCatalog(const wchar_t* chapterId, int refresh);
  // A chapter report's turn, while the catalog shows: its node is selected. A catalog still
  // without nodes asks for the list again (an engine that finds its headings late answers
  // nothing before, and reports the chapter being read once it has them).
  void FollowChapter(const wchar_t* chapterId);

  // Bookmarks, listed newest first.
  void LoadBookmarks(int refresh);
  // Row of the bookmark with exactly that label, -1 when none.
  int FindBookmark(const wchar_t* label);
  CWString CheckBookmarkName(const wchar_t* name, int ownRow) override;
  CWString MakeBookmarkName(const wchar_t* given) override;
  int AddBookmark(const wchar_t* name) override;
  // The reading view's add command with the excerpt at the position.
  void BeginAddBookmark(const wchar_t* name);
  void GotoBookmark(IZQDocumentBookmark* bookmark) override;

  BookNavgtUI* GetUI() const { return m_ui.get(); }
  IBookNavgtOwner* GetOwner() const override { return m_owner; }
  IZQFrame* GetFrame() const override { return m_frame.p; }
  // 1 while a catalog selection moves the document: the book then ignores chapter reports.
  bool IsNavigating() const { return m_navigating; }
  void SetNavigating(bool on) override { m_navigating = on; }
  bool IsNewestFirst() const override { return m_newestFirst; }

 private:
  std::unique_ptr<BookNavgtUI> m_ui;
  IBookNavgtOwner* m_owner = nullptr;
  CZVPtr<IZQFrame> m_frame;
  bool m_navigating = false;
  bool m_newestFirst = true;
  std::set<int> m_requested;  // thumbnails asked for and not yet arrived
};
