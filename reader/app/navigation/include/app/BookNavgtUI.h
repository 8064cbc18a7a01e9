// The navigation panel of one reading view: bound to the controls of the panel's part of the
// view layout, it receives their notifications and turns them into navigation (thumbnails,
// catalog, bookmarks). Owned by the document's navigation holder (BookNavgtBiz), which it
// knows only as IBookNavgtPanelOwner.
#pragma once

#include <windows.h>

#include <map>
#include <memory>

#include "WString.h"
#include "bk/BkTypes.h"

class IBookNavgtPanelOwner;
class CBkEditList;
class CBkIconView;
class CBkMenu;
class CBkText;
class CBkTree;
class CBkWnd;
struct IZQDocumentBookmark;
struct IZVInterface;
struct IZVTree;
namespace Gdiplus {
class Bitmap;
}

// Control ids of the panel layout.
enum : int {
  kNavgtBodyId = 10102,
  kNavgtTitleId = 10105,
  kBookmarkPageId = 10200,
  kBookmarkAddId = 10201,
  kBookmarkRenameId = 10202,
  kBookmarkDeleteId = 10203,
  kBookmarkEmptyId = 10204,
  kBookmarkListId = 10205,
  kBookmarkMenuId = 10250,
  kBookmarkMenuAdd = 10251,
  kBookmarkMenuRename = 10252,
  kBookmarkMenuDelete = 10253,
  kBookmarkMenuClear = 10254,
  kThumbnailPageId = 10300,
  kThumbnailImageId = 10301,
  kThumbnailNumberId = 10302,
  kThumbnailViewId = 10303,
  kCatalogPageId = 10400,
  kCatalogNoneId = 10401,
  kCatalogAutoId = 10402,
  kCatalogTreeId = 10403,
  // The tab page's view host beside the panel (a sibling of the container).
  kPageViewHostId = 1036,
};

// The bookmark menu's layout and the delay of a re-opened edit.
extern const wchar_t kBookmarkMenuLayout[];  // "menu_navgt_bookmark_rightclick.xml"
enum : UINT { kDeferredEditMs = 50 };

class BookNavgtUI : public INotify {
 public:
  explicit BookNavgtUI(IBookNavgtPanelOwner* holder);
  ~BookNavgtUI();
  BookNavgtUI(const BookNavgtUI&) = delete;
  BookNavgtUI& operator=(const BookNavgtUI&) = delete;

  // Looks the controls up in the navigation container and becomes the owner of the list,
  // the buttons, the thumbnail view and the catalog tree.
  void Attach(CBkWnd* container);
  // Shows one page (0 thumbnails, 1 catalog, 2 bookmarks) with its title.
  void ShowPage(int tab);
  void SelectCatalogNode(const wchar_t* id);
  // The id of the last catalog heading at or before a character offset (headings in text
  // order); empty when the offset lies before the first.
  CWString CatalogIdAtOffset(int offset);
  bool IsBodyVisible();
  // The body shows with the catalog page in it.
  bool IsCatalogShown();
  // With hide set hides the message tip; else shows it centred on the container.
  void ShowMessageTip(const wchar_t* text, bool hide);
  int OnNotify(const BkNotifyRecord* record) override;

  // Bookmarks.
  int StartAddBookmark(const wchar_t* name);
  void RenameSelected();
  void DeleteSelected();
  // Clears every bookmark after the confirmation (answer of the message box, 1 confirmed).
  int ClearAllBookmarks();
  void ShowNameError(const wchar_t* text, bool show);
  // The rename and delete buttons follow the selection.
  void UpdateButtons();
  // The deferred re-edit, run by the 50 ms timer (tests call it directly).
  void OnDeferredEdit();
  bool HasDeferredEdit() const;
  // The right-click menu at a screen point; the menu stays open until a command or a click.
  void ShowBookmarkMenu(POINT screen);

  // Releases every row's bookmark and removes the rows.
  void ClearBookmarkRows();
  // Row r shows the bookmark (the row keeps the reference handed over) with its label.
  void SetBookmarkRow(int row, IZQDocumentBookmark* bookmark);
  IZQDocumentBookmark* BookmarkAt(int row);
  void ShowEmptyNotice(bool show);
  // Thumbnail item pictures: the item owns a GDI+ copy of the bitmap (null: none).
  void SetThumbnailPicture(int index, HBITMAP bitmap);
  void ClearThumbnails();
  // The catalog: notices for an empty tree or a text document's, nodes depth first.
  void ShowCatalogNotices(bool empty, bool text);
  void AddCatalogNodes(IZVTree* chapters, IZVInterface* first);
  void ClearCatalog();

  // Parts the holder fills.
  CBkEditList* BookmarkList() const { return m_bookmarkList; }
  CBkIconView* ThumbnailView() const { return m_thumbnailView; }
  CBkTree* CatalogTree() const { return m_catalogTree; }
  CBkMenu* BookmarkMenu() const { return m_bookmarkMenu.get(); }
  CBkWnd* Container() const { return m_container; }
  CBkWnd* FindControl(int id) const;
  HWND HostWindow() const;
  const CWString& PendingName() const { return m_pendingName; }
  bool AddPending() const { return m_addPending; }
  int FramedThumbnail() const { return m_framedThumbnail; }
  void SetFramedThumbnail(int index) { m_framedThumbnail = index; }
  bool IsClosing() const { return m_closing != 0; }

  // Asks the confirmation of clearing all; tests put a stand-in in place (answer 1 confirms).
  using ConfirmSource = int (*)(HWND owner, const wchar_t* text, const wchar_t* title);
  static ConfirmSource SetConfirmSource(ConfirmSource source);

 private:
  int OnBookmarkListNotify(const BkNotifyRecord* record);
  int OnMenuCommand(int item);
  void OnBeginEdit(void* record);
  void OnEndEdit(void* record);
  void StartDeferredEdit();
  // Whether the controls attached are still there (the tab page may go first).
  bool ControlsAlive() const;
  void ForgetControls();
  void Report(const wchar_t* name, const wchar_t* source);

  CBkEditList* m_bookmarkList = nullptr;
  CBkIconView* m_thumbnailView = nullptr;
  CBkTree* m_catalogTree = nullptr;
  std::unique_ptr<CBkMenu> m_bookmarkMenu;
  CBkWnd* m_bookmarkPage = nullptr;
  CBkWnd* m_thumbnailPage = nullptr;
  CBkWnd* m_catalogPage = nullptr;
  CBkText* m_title = nullptr;
  CBkWnd* m_container = nullptr;
  int m_containerKey = 0;
  CBkWnd* m_deleteButton = nullptr;
  CBkWnd* m_renameButton = nullptr;
  IBookNavgtPanelOwner* m_holder = nullptr;
  CWString m_pendingName;
  bool m_addPending = true;
  bool m_closing = false;
  int m_framedThumbnail = -1;
  std::map<int, std::unique_ptr<Gdiplus::Bitmap>> m_pictures;  // thumbnail item -> picture
};
