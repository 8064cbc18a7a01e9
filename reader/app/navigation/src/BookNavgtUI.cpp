/*
 * Drives a navigation panel with three pages, thumbnails, chapters and bookmarks, on controls
 * found by id below one container. Attach looks the controls up and makes this object their notify
 * target; OnNotify then turns clicks, selections and edits into calls on the holder and on the
 * frame the holder returns. The holder checks and makes up bookmark names, while this code keeps
 * the rows, pictures and tree nodes. A bookmark row owns a reference through its row data, and a
 * row without one is an add still being named. A refused name reopens the editor from a timer,
 * with m_pendingName and m_addPending carrying the state across.
 */
#include "app/BookNavgtUI.h"

#include <windows.h>
#include <gdiplus.h>

#include <cwchar>
#include <vector>

#include "IZQFrame.h"
#include "app/BookMarkTip.h"
#include "app/BookNavgtOwner.h"
#include "app/BookNavgtPanelOwner.h"
#include "app/BookTipUI.h"
#include "app/ImageFiles.h"
#include "app/NotifyCodes.h"
#include "app/ReaderMessageBox.h"
#include "app/VespReport.h"
#include "bk/KeyTable.h"
#include "ctl/ControlTimers.h"
#include "ctl/BkEditList.h"
#include "ctl/BkIconView.h"
#include "ctl/BkMemoryImage.h"
#include "ctl/BkMenu.h"
#include "ctl/BkText.h"
#include "ctl/BkTree.h"
#include "effects/ToolkitHelpers.h"

const wchar_t kBookmarkMenuLayout[] = L"menu_navgt_bookmark_rightclick.xml";

namespace {

const wchar_t kClearText[] = L"确定删除所有书签？";
const wchar_t kClearTitle[] = L"确认清空";
const wchar_t kSourceToolBar[] = L"NavigationToolBar";
const wchar_t kSourceMenu[] = L"NavigationMenu";
const wchar_t* const kTitles[3] = {L"缩略图", L"目录", L"书签"};

// The theme's strong line (control borders): a white page's picture would end unseen on the
// white panel, so each thumbnail carries a hairline at its edge.
constexpr BYTE kPageEdge[3] = {0xC6, 0xCC, 0xD3};

// Draws into the bitmap's own pixels, so the caller passes one it may change.
void DrawPageEdge(Gdiplus::Bitmap* picture) {
  const INT w = static_cast<INT>(picture->GetWidth());
  const INT h = static_cast<INT>(picture->GetHeight());
  if (w < 1 || h < 1) return;
  Gdiplus::Graphics graphics(picture);
  // A Graphics cannot draw on some pixel formats, such as indexed ones; the picture then stays
  // without an edge.
  if (graphics.GetLastStatus() != Gdiplus::Ok) return;
  Gdiplus::Pen pen(Gdiplus::Color(255, kPageEdge[0], kPageEdge[1], kPageEdge[2]), 1.0f);
  // A one-pixel outline reaches one pixel past the given width and height, so a 94 by 120 picture
  // takes 93 by 119; the full size would put the right and bottom lines outside it.
  graphics.DrawRectangle(&pen, 0, 0, w - 1, h - 1);
}

int ShowClearBox(HWND owner, const wchar_t* text, const wchar_t* title) {
  ReaderMessageBox box(text, title, 0, 1);
  return box.RunModal(L"messagebox.xml", owner);
}
// Shared by all panels, and never null: SetConfirmSource puts ShowClearBox back when it is given
// null.
BookNavgtUI::ConfirmSource s_confirm = &ShowClearBox;

// Accepts null, so a failed lookup can be passed straight in, and calls the control just when its
// state really differs. The BOOL is compared with FALSE because any nonzero value counts as
// visible.
void SetShown(CBkWnd* control, bool shown) {
  if (control && (control->IsVisible() != FALSE) != shown) control->SetVisible(shown, TRUE);
}

void SetDisabled(CBkWnd* control, bool disabled) {
  if (control && (control->IsDisabled() != FALSE) != disabled) control->SetDisable(disabled);
}

int Id(const BkNotifyRecord* record) {
  return record && record->sender ? record->sender->GetID() : 0;
}

// The result is borrowed from the node. It can be null for a live node too, when AddCatalogNodes
// got no category from the chapter item.
IZQDocumentCategory* CategoryOf(CTreeNode* node) {
  return node ? static_cast<IZQDocumentCategory*>(node->GetObject()) : nullptr;
}

}  // namespace

// Returns the previous source so that the caller can put it back afterwards.
BookNavgtUI::ConfirmSource BookNavgtUI::SetConfirmSource(ConfirmSource source) {
  ConfirmSource old = s_confirm;
  s_confirm = source ? source : &ShowClearBox;
  return old;
}

BookNavgtUI::BookNavgtUI(IBookNavgtPanelOwner* holder) : m_holder(holder) {}

BookNavgtUI::~BookNavgtUI() {
  // Set before anything else, so that a notification raised by the teardown below is turned away
  // in OnNotify and in the edit handlers.
  m_closing = true;
  // Controls a page already destroyed are not touched; live ones forget their owner below.
  const bool alive = ControlsAlive();
  // With the pointers null, the clearing steps below skip the controls and still free the panel's
  // own pictures and pending state.
  if (!alive) ForgetControls();
  if (m_bookmarkList) m_bookmarkList->KillFocus();
  // The deferred edit's callback captures this object, so its timer must not outlive it.
  KillControlTimers(this);
  ShowNameError(nullptr, false);
  ClearBookmarkRows();
  ClearCatalog();
  ClearThumbnails();
  m_pendingName.Empty();
  m_bookmarkMenu.reset();
  if (alive) {
    for (int id : {kBookmarkListId, kBookmarkAddId, kBookmarkRenameId, kBookmarkDeleteId,
                   kThumbnailViewId, kCatalogTreeId}) {
      CBkWnd* control = FindControl(id);
      // The owner test leaves alone a control that has been given another notify target since
      // Attach.
      if (control && control->GetOwner() == this) control->SetNotify(nullptr);
    }
  }
}

// Compares the stored pointer without following it: the container is looked up by its key, and a
// destroyed one no longer gives the same window back.
bool BookNavgtUI::ControlsAlive() const {
  return m_container && m_containerKey && FindBkWndByKey(m_containerKey) == m_container;
}

void BookNavgtUI::ForgetControls() {
  m_bookmarkList = nullptr;
  m_thumbnailView = nullptr;
  m_catalogTree = nullptr;
  m_bookmarkPage = m_thumbnailPage = m_catalogPage = nullptr;
  m_title = nullptr;
  m_container = nullptr;
  m_deleteButton = m_renameButton = nullptr;
}

// m_container is set before the lookups because FindControl searches below it. A control that is
// absent from the layout, or of another class than the cast asks for, leaves its member null.
void BookNavgtUI::Attach(CBkWnd* container) {
  if (!container) return;
  m_container = container;
  m_containerKey = container->GetKey();
  m_bookmarkList = dynamic_cast<CBkEditList*>(FindControl(kBookmarkListId));
  m_thumbnailView = dynamic_cast<CBkIconView*>(FindControl(kThumbnailViewId));
  m_catalogTree = dynamic_cast<CBkTree*>(FindControl(kCatalogTreeId));
  m_bookmarkPage = FindControl(kBookmarkPageId);
  m_thumbnailPage = FindControl(kThumbnailPageId);
  m_catalogPage = FindControl(kCatalogPageId);
  m_title = dynamic_cast<CBkText*>(FindControl(kNavgtTitleId));
  m_deleteButton = FindControl(kBookmarkDeleteId);
  m_renameButton = FindControl(kBookmarkRenameId);
  // The destructor walks the same ids to take the notify target away again, so an id added here
  // belongs there too.
  for (int id : {kBookmarkListId, kBookmarkAddId, kBookmarkRenameId, kBookmarkDeleteId,
                 kThumbnailViewId, kCatalogTreeId}) {
    if (CBkWnd* control = FindControl(id)) control->SetNotify(this);
  }
  UpdateButtons();
}

CBkWnd* BookNavgtUI::FindControl(int id) const {
  return m_container ? m_container->FindChildById(id) : nullptr;
}

HWND BookNavgtUI::HostWindow() const { return m_container ? m_container->GetHostHwnd() : nullptr; }

void BookNavgtUI::ShowPage(int tab) {
  // Also guards the index into kTitles, whose order is the tab order: 0 thumbnails, 1 chapters, 2
  // bookmarks.
  if (tab < 0 || tab > 2) return;
  SetShown(m_thumbnailPage, tab == 0);
  SetShown(m_catalogPage, tab == 1);
  SetShown(m_bookmarkPage, tab == 2);
  if (m_title) m_title->SetText(kTitles[tab]);
}

bool BookNavgtUI::IsBodyVisible() {
  CBkWnd* body = FindControl(kNavgtBodyId);
  return body && body->IsVisible();
}

bool BookNavgtUI::IsCatalogShown() {
  return IsBodyVisible() && m_catalogPage && m_catalogPage->IsVisible();
}

// With hide set the text is not read, so callers pass null for it.
void BookNavgtUI::ShowMessageTip(const wchar_t* text, bool hide) {
  BookTipUI* tip = BookTipUI::Instance();
  if (!tip) return;
  if (hide) {
    tip->Hide();
    return;
  }
  HWND host = HostWindow();
  if (!m_container || !host) return;
  RECT area = m_container->Rect();
  // Collapsed, the panel is only the strip at the window's edge, and a tip centred there hangs
  // off the window: it goes over the page the user reads instead.
  if (!m_container->IsVisible() || !IsBodyVisible()) {
    CBkWnd* parent = m_container->GetParentWnd();
    CBkWnd* view = parent ? parent->FindChildById(kPageViewHostId) : nullptr;
    // A view without width has not been given a usable place, and the container's own rectangle is
    // kept.
    if (view && view->Rect().right > view->Rect().left) area = view->Rect();
  }
  POINT corner{area.left, area.top};
  ::ClientToScreen(host, &corner);
  const int cx = corner.x + (area.right - area.left) / 2;
  const int cy = corner.y + (area.bottom - area.top) / 2;
  // A box of 150 by 49 around the centre: for cx 400 and cy 300 it runs from 325, 276 to 475, 325
  // in screen coordinates.
  const RECT rect{cx - 75, cy - 24, cx - 75 + 150, cy - 24 + 49};
  tip->Show(rect, host, text);
}

// ---- notifications

int BookNavgtUI::OnNotify(const BkNotifyRecord* record) {
  // The handlers reached from here use m_holder without testing it again.
  if (!record || m_closing || !m_holder) return 0;
  // Menu commands are told apart by their code, before the sender's id is looked at, and carry the
  // chosen item in data.
  if (record->code == BKN_MENU_COMMAND) return OnMenuCommand(static_cast<int>(record->data));
  // A known control answers 1 even for a code it does nothing with; an unknown sender gets 0.
  switch (Id(record)) {
    case kBookmarkAddId:
      if (record->code != kCodeClick || !m_bookmarkList) return 1;
      StartAddBookmark(L"");
      Report(L"AddBookMark", kSourceToolBar);
      return 1;
    case kBookmarkRenameId:
      if (record->code != kCodeClick) return 1;
      RenameSelected();
      Report(L"RenamBookMark", kSourceToolBar);
      return 1;
    case kBookmarkDeleteId:
      if (record->code != kCodeClick) return 1;
      DeleteSelected();
      Report(L"DeleteBookMark", kSourceToolBar);
      return 1;
    case kBookmarkListId:
      return OnBookmarkListNotify(record);
    case kThumbnailViewId:
      if (record->code == BKN_ICON_CUSTOMDRAW) {
        // The picture is requested when its item is drawn, with the item's index in data;
        // SetThumbnailPicture takes the same kind of index for the result.
        m_holder->RequestThumbnail(static_cast<int>(record->data));
      } else if (record->code == BKN_ICON_SELCHANGED) {
        if (IZQFrame* frame = m_holder->GetFrame()) {
          // Items count from 0 and the target from 1, so item 4 goes to 5, the number
          // SetThumbnailPicture writes for it.
          frame->GotoPosition(ZQPosition{static_cast<int>(record->data) + 1, 0, 0, 0});
        }
      }
      return 1;
    case kCatalogTreeId:
      if (record->code == BKN_TREE_SELCHANGED) {
        // The tree passes its node in data2, not in data.
        IZQDocumentCategory* category = CategoryOf(reinterpret_cast<CTreeNode*>(record->data2));
        IZQFrame* frame = m_holder->GetFrame();
        if (category && frame) {
          // The move's own chapter report must not select a node again.
          m_holder->SetNavigating(true);
          frame->GotoOffsetString(category->GetPosition());
          // Cleared straight after the call, so just the reports made during the move are held
          // back.
          m_holder->SetNavigating(false);
        }
      }
      return 1;
    default:
      return 0;
  }
}

// The meaning of data depends on the code: a row for clicks and selection changes, a virtual key
// for key presses, and a pointer to the edit record for the two edit codes.
int BookNavgtUI::OnBookmarkListNotify(const BkNotifyRecord* record) {
  if (!m_bookmarkList) return 1;
  switch (record->code) {
    case kCodeClick:
    case BKN_LIST_SELCHANGED:
      m_holder->GotoBookmark(BookmarkAt(static_cast<int>(record->data)));
      break;
    case BKN_LIST_KEYDOWN:
      if (record->data == VK_F2) RenameSelected();
      else if (record->data == VK_DELETE) DeleteSelected();
      break;
    case BKN_LIST_SELTOGGLED:
    case BKN_LIST_SELEMPTY:
      UpdateButtons();
      break;
    case BKN_EDITLIST_BEGINEDIT:
      OnBeginEdit(reinterpret_cast<void*>(record->data));
      break;
    case BKN_EDITLIST_ENDEDIT:
      OnEndEdit(reinterpret_cast<void*>(record->data));
      break;
    case kCodeRightClick:
      ShowBookmarkMenu(GetMenuCursorPos());
      break;
    default:
      break;
  }
  return 1;
}

int BookNavgtUI::OnMenuCommand(int item) {
  switch (item) {
    case kBookmarkMenuAdd:
      StartAddBookmark(L"");
      Report(L"AddBookMark", kSourceMenu);
      break;
    case kBookmarkMenuRename:
      RenameSelected();
      Report(L"RenamBookMark", kSourceMenu);
      break;
    case kBookmarkMenuDelete:
      DeleteSelected();
      Report(L"DeleteBookMark", kSourceMenu);
      break;
    case kBookmarkMenuClear:
      ClearAllBookmarks();
      Report(L"ClearBookMark", kSourceMenu);
      break;
    default:
      break;
  }
  return 1;
}

// Without an owner both the full-screen and the PDF flag are reported as false.
void BookNavgtUI::Report(const wchar_t* name, const wchar_t* source) {
  IBookNavgtOwner* owner = m_holder ? m_holder->GetOwner() : nullptr;
  VespReport::Instance().ReportClientFunction(name, source, owner && owner->IsFullScreen(),
                                              owner && owner->IsPdf());
}

// ---- bookmarks

int BookNavgtUI::StartAddBookmark(const wchar_t* name) {
  // Copied before KillFocus: OnDeferredEdit passes m_pendingName itself, and an edit that ends
  // meanwhile can empty or replace that string in OnEndEdit.
  CWString text(name ? name : L"");
  ShowEmptyNotice(false);
  if (m_bookmarkList) m_bookmarkList->KillFocus();
  if (m_bookmarkList && m_bookmarkList->IsVisible()) {
    // Must be set before BeginEdit, because OnBeginEdit builds the editor's first text from it.
    m_pendingName = text;
    // The row goes where the finished bookmark will stand, first or last by the sort order.
    // OnEndEdit relies on this when it selects the same row number after the reload.
    const int row = m_holder->IsNewestFirst() ? m_bookmarkList->InsertRow(0)
                                              : m_bookmarkList->AddRow();
    if (row >= 0) m_bookmarkList->BeginEdit(row);
    return 1;
  }
  // The -1 says that no row owns the name yet, so a match with any existing label counts as a
  // duplicate and a new name is made from the text.
  if (!m_holder->CheckBookmarkName(text, -1).IsEmpty()) text = m_holder->MakeBookmarkName(text);
  m_holder->AddBookmark(text);
  if (m_bookmarkList && m_bookmarkList->GetRowCount() > 0)
    m_bookmarkList->SelectRow(m_bookmarkList->GetRowCount() - 1, TRUE);
  return 1;
}

// Just opens the editor; the label changes in OnEndEdit. OnDeferredEdit comes back here after a
// refused rename and relies on the row still being selected.
void BookNavgtUI::RenameSelected() {
  if (!m_bookmarkList) return;
  const int row = m_bookmarkList->GetLastSelected();
  if (row < 0) return;
  m_bookmarkList->BeginEdit(row);
  ShowMessageTip(nullptr, true);
}

void BookNavgtUI::DeleteSelected() {
  if (!m_bookmarkList) return;
  const int row = m_bookmarkList->GetLastSelected();
  // A row that is still being added has no bookmark, and nothing is deleted for it.
  IZQDocumentBookmark* mark = row >= 0 ? BookmarkAt(row) : nullptr;
  if (!mark) return;
  // Hold the bookmark: the frame's change report releases the rows during the removal.
  CZVPtr<IZQDocumentBookmark> keep(mark);
  // The selection moves up while the row numbers still hold: deleting row 3 selects row 2. Row 0
  // has nothing above it and keeps the selection as it is.
  if (row > 0) {
    m_bookmarkList->ClearSelection();
    m_bookmarkList->SelectRow(row - 1, TRUE);
  }
  if (IZQFrame* frame = m_holder->GetFrame()) frame->RemoveBookmark(keep.p);
  ShowMessageTip(nullptr, true);
}

// Returns the box's answer, of which 1 means yes; any other answer leaves the bookmarks alone.
int BookNavgtUI::ClearAllBookmarks() {
  const int answer = s_confirm(HostWindow(), kClearText, kClearTitle);
  if (answer != 1 || m_closing) return answer;
  // The rows give up their references before the frame is told to remove the bookmarks.
  ClearBookmarkRows();
  if (IZQFrame* frame = m_holder->GetFrame()) frame->RemoveAllBookmarks();
  return answer;
}

void BookNavgtUI::ShowNameError(const wchar_t* text, bool show) {
  BookMarkTip* tip = BookMarkTip::Instance();
  if (!tip) return;
  if (!show) {
    tip->Hide();
    return;
  }
  HWND host = HostWindow();
  if (!host || !m_bookmarkList) return;
  // The place comes from the list's edit rectangle and not from a row, since OnEndEdit has already
  // deleted the row when it reports a refused add.
  const RECT& edit = m_bookmarkList->GetEditRect();
  POINT corner{edit.left, edit.top};
  ::ClientToScreen(host, &corner);
  tip->Show(text, host, corner.x, corner.y);
}

void BookNavgtUI::UpdateButtons() {
  const bool none = !m_bookmarkList || m_bookmarkList->GetLastSelected() < 0;
  SetDisabled(m_renameButton, none);
  SetDisabled(m_deleteButton, none);
}

// Supplies the text the editor opens with by writing it into the record. A row with a bookmark is
// a rename and starts from its label; a row without one is an add and starts from a made-up name.
// OnEndEdit tells the two apart by the same test.
void BookNavgtUI::OnBeginEdit(void* data) {
  BkEditListRecord* record = static_cast<BkEditListRecord*>(data);
  if (m_closing || !m_bookmarkList || !record || record->row < 0) return;
  if (IZQDocumentBookmark* mark = BookmarkAt(record->row)) {
    const wchar_t* label = mark->GetLabel();
    record->text = label ? label : L"";
  } else {
    record->text = m_holder->MakeBookmarkName(m_pendingName).GetString();
  }
}

// Settles the name left in the editor. A rename sets the label or reopens the editor, and an add
// creates the bookmark, is dropped when the name is empty, or starts again with a corrected name.
void BookNavgtUI::OnEndEdit(void* data) {
  BkEditListRecord* record = static_cast<BkEditListRecord*>(data);
  if (m_closing || !m_bookmarkList || !record || record->row < 0) return;
  const int row = record->row;
  const CWString text(record->text.c_str());
  const bool visible = m_bookmarkList->IsVisible() != FALSE;
  if (IZQDocumentBookmark* mark = BookmarkAt(row)) {
    // An emptied rename is a cancel: the old label stays and no error is shown.
    if (text.IsEmpty()) return;
    // Passing the row lets a bookmark keep its own label without counting as a duplicate of
    // itself.
    const CWString error = m_holder->CheckBookmarkName(text, row);
    if (error.IsEmpty()) {
      // Held across the call, because a change report from the frame can reload the rows and
      // release the row's reference.
      CZVPtr<IZQDocumentBookmark> keep(mark);
      if (IZQFrame* frame = m_holder->GetFrame()) frame->SetBookmarkLabel(keep.p, text);
      ShowNameError(nullptr, false);
      return;
    }
    if (visible) ShowNameError(error, true);
    // Makes OnDeferredEdit reopen the selected row instead of inserting a new one.
    m_addPending = false;
    StartDeferredEdit();
    return;
  }
  // An empty name cancels the add, so its row and the pending name go; the notice returns if that
  // was the last row.
  if (text.IsEmpty()) {
    m_bookmarkList->DeleteRow(row);
    m_pendingName.Empty();
    if (m_bookmarkList->GetRowCount() == 0) ShowEmptyNotice(true);
    return;
  }
  const CWString error = m_holder->CheckBookmarkName(text, -1);
  if (error.IsEmpty()) {
    if (!m_holder->AddBookmark(text)) {
      // Nothing was added (no list or position to read): the add's row goes.
      if (row < m_bookmarkList->GetRowCount() && !BookmarkAt(row)) m_bookmarkList->DeleteRow(row);
      if (m_bookmarkList->GetRowCount() == 0) ShowEmptyNotice(true);
      return;
    }
    // The frame's change report reloaded the rows: the new bookmark stands in the add's row.
    if (row < m_bookmarkList->GetRowCount()) {
      m_bookmarkList->ClearSelection();
      m_bookmarkList->SelectRow(row, TRUE);
      m_bookmarkList->EnsureVisible(row);
    }
    UpdateButtons();
    ShowNameError(nullptr, false);
    return;
  }
  // The row goes now, so no row without a bookmark stays in the list while the timer runs;
  // StartAddBookmark inserts a fresh one.
  m_bookmarkList->DeleteRow(row);
  if (visible) ShowNameError(error, true);
  // An overlong text is cut before it is offered again. A duplicate is kept whole, and
  // MakeBookmarkName changes it when the editor opens.
  m_pendingName = text.GetLength() > kBookmarkNameMax ? text.Left(kBookmarkNameKeep) : text;
  m_addPending = true;
  StartDeferredEdit();
}

// The list is still inside its end-of-edit notification here, so the editor is reopened from a
// timer. Without a host window there is no timer and the editor stays closed.
void BookNavgtUI::StartDeferredEdit() {
  HWND host = HostWindow();
  if (!host) return;
  SetControlTimer(host, this, 0, kDeferredEditMs, [this]() { OnDeferredEdit(); });
}

bool BookNavgtUI::HasDeferredEdit() const { return HasControlTimer(this, 0); }

void BookNavgtUI::OnDeferredEdit() {
  // Killed first to make the timer fire once, and before the work: reopening an editor can lead to
  // a new StartDeferredEdit, which a later kill would cancel.
  KillControlTimer(this, 0);
  if (m_closing) return;
  if (m_addPending) StartAddBookmark(m_pendingName);
  else RenameSelected();
}

void BookNavgtUI::ShowBookmarkMenu(POINT screen) {
  HWND host = HostWindow();
  if (!host || !m_bookmarkList) return;
  // One menu object serves every opening, while its items are loaded anew each time, so the
  // enabled states below start from the layout.
  if (!m_bookmarkMenu) m_bookmarkMenu.reset(new CBkMenu());
  CBkMenu* menu = m_bookmarkMenu.get();
  menu->SetNotify(this);
  if (!menu->CreateFromXml(kBookmarkMenuLayout, host)) return;
  const int selected = m_bookmarkList->GetLastSelected();
  bool inside = false;
  if (selected >= 0) {
    RECT row{};
    m_bookmarkList->GetRowRect(&row, selected);
    // The row's rectangle is in the host's client coordinates and the cursor is in screen
    // coordinates, so the point is converted before the test.
    POINT client = screen;
    ::ScreenToClient(host, &client);
    inside = ::PtInRect(&row, client) != FALSE;
  }
  const bool rows = m_bookmarkList->GetRowCount() > 0;
  // Rename and Delete need the cursor on the selected row, and Add is offered everywhere else.
  // With row 2 of five selected and the cursor over row 4, Add and Clear are enabled and the other
  // two are not. A selection implies that rows exist, so Clear looks at the count just when
  // nothing is selected.
  const bool add = selected < 0 || !inside;
  const bool edit = selected >= 0 && inside;
  const bool clear = selected < 0 ? rows : true;
  CBkMenu::EnableMenuItem(menu, kBookmarkMenuAdd, add ? 0 : BKMF_DISABLED);
  CBkMenu::EnableMenuItem(menu, kBookmarkMenuRename, edit ? 0 : BKMF_DISABLED);
  CBkMenu::EnableMenuItem(menu, kBookmarkMenuDelete, edit ? 0 : BKMF_DISABLED);
  CBkMenu::EnableMenuItem(menu, kBookmarkMenuClear, clear ? 0 : BKMF_DISABLED);
  PlacePopupOnMonitor(screen, menu, 1);
  menu->Show(true);  // placed and sized: now painted
}

// ---- rows, pictures, nodes

void BookNavgtUI::SetBookmarkRow(int row, IZQDocumentBookmark* bookmark) {
  // The caller's reference: the row keeps it, or it goes here.
  CZVPtr<IZQDocumentBookmark> held;
  held.Attach(bookmark);
  if (!m_bookmarkList || !bookmark) return;
  const wchar_t* label = bookmark->GetLabel();
  m_bookmarkList->SetItemText(row, 0, 0, label ? label : L"");
  if (CBkWnd* cell = dynamic_cast<CBkWnd*>(m_bookmarkList->GetItem(row, 0, 0)))
    CBkWnd::SetToolTipText(cell, label ? label : L"");
  // Ownership passes to the row once the pointer is stored. If SetRowData refuses, held still has
  // the reference and releases it on return.
  if (m_bookmarkList->SetRowData(row, static_cast<int>(reinterpret_cast<intptr_t>(bookmark))))
    held.Detach();
}

// Returns the row's pointer without adding a reference, so a caller that goes on to change
// bookmarks through the frame must hold it. Null means a row out of range or one with no bookmark
// stored.
IZQDocumentBookmark* BookNavgtUI::BookmarkAt(int row) {
  if (!m_bookmarkList || row < 0 || row >= m_bookmarkList->GetRowCount()) return nullptr;
  return reinterpret_cast<IZQDocumentBookmark*>(
      static_cast<intptr_t>(m_bookmarkList->GetRowData(row)));
}

void BookNavgtUI::ClearBookmarkRows() {
  if (!m_bookmarkList) return;
  const int count = m_bookmarkList->GetRowCount();
  for (int row = 0; row < count; ++row) {
    CZVPtr<IZQDocumentBookmark> held;
    held.Attach(BookmarkAt(row));  // the row's reference
    // Zeroed so that BookmarkAt cannot hand out a pointer whose reference ends with this pass. The
    // rows themselves go after the loop, which keeps the numbering steady.
    if (held) m_bookmarkList->SetRowData(row, 0);
  }
  m_bookmarkList->DeleteAllRows();
}

void BookNavgtUI::ShowEmptyNotice(bool show) { SetShown(FindControl(kBookmarkEmptyId), show); }

void BookNavgtUI::SetThumbnailPicture(int index, HBITMAP bitmap) {
  if (!m_thumbnailView) return;
  CBkMemoryImage* cell =
      dynamic_cast<CBkMemoryImage*>(m_thumbnailView->GetItem(index, kThumbnailImageId));
  std::unique_ptr<Gdiplus::Bitmap> picture(bitmap ? BitmapFromHBITMAP(bitmap) : nullptr);
  if (picture) DrawPageEdge(picture.get());  // on the panel's copy, not the engine's bitmap
  // A null bitmap clears the cell here, and its stored picture is erased below.
  if (cell) CBkMemoryImage::SetBitmap(picture.get(), cell);
  // The old picture goes only after the cell shows the new one.
  if (picture) m_pictures[index] = std::move(picture);
  else m_pictures.erase(index);
  wchar_t number[16];
  swprintf(number, 16, L"%d", index + 1);
  if (IBkWnd* text = m_thumbnailView->GetItem(index, kThumbnailNumberId)) text->SetText(number);
}

// The cells let go of their bitmaps before m_pictures frees them, the same order as in
// SetThumbnailPicture.
void BookNavgtUI::ClearThumbnails() {
  if (m_thumbnailView) {
    const int count = m_thumbnailView->GetItemCount();
    for (int i = 0; i < count; ++i) {
      if (CBkMemoryImage* cell =
              dynamic_cast<CBkMemoryImage*>(m_thumbnailView->GetItem(i, kThumbnailImageId)))
        CBkMemoryImage::SetBitmap(nullptr, cell);
    }
    m_thumbnailView->ClearItems();
  }
  m_pictures.clear();
  // No thumbnail is framed any more; an old index would refer to an item that is gone.
  m_framedThumbnail = -1;
}

// The empty notice outranks the other one. When the second notice is shown, the tree is moved down
// to start below it.
void BookNavgtUI::ShowCatalogNotices(bool empty, bool text) {
  CBkWnd* none = FindControl(kCatalogNoneId);
  CBkWnd* automatic = FindControl(kCatalogAutoId);
  if (empty) {
    // A book without chapters says so, whatever the layout starts the notice as.
    SetShown(automatic, false);
    SetShown(none, true);
    return;
  }
  SetShown(none, false);
  SetShown(automatic, text);
  if (!text || !automatic || !m_catalogTree) return;
  BkPosRecord own{};
  automatic->GetPos(&own);
  int height = automatic->Rect().bottom - automatic->Rect().top;
  // A single near-edge number in the notice's position is its height as laid out, and it is
  // preferred to the current rectangle.
  if (own.count == 1 && !own.item[0].farEdge) height = own.item[0].value;
  BkPosRecord pos{};
  m_catalogTree->GetPos(&pos);
  if (pos.count >= 2) {
    // The tree's second coordinate becomes a plain distance from the near edge: a notice 30 high
    // makes it start at 30.
    pos.item[1].center = 0;
    pos.item[1].farEdge = 0;
    pos.item[1].value = height;
    m_catalogTree->SetPos(&pos, TRUE);
  }
}

void BookNavgtUI::AddCatalogNodes(IZVTree* chapters, IZVInterface* first) {
  CTreeBody* body = m_catalogTree ? m_catalogTree->GetBody() : nullptr;
  if (!chapters || !body) return;
  // Depth first without recursion: a deep chapter tree cannot exhaust the stack.
  struct Pending {
    CZVPtr<IZVInterface> item;
    CTreeNode* parent;
  };
  std::vector<Pending> stack;
  stack.push_back(Pending{CZVPtr<IZVInterface>(first), nullptr});
  while (!stack.empty()) {
    Pending entry = std::move(stack.back());
    stack.pop_back();
    CZVPtr<IZVInterface> next;
    // The sibling is pushed before the child, so the child is taken first and nodes appear in
    // reading order: A with children A1 and A2, then B, gives A, A1, A2, B.
    if (SUCCEEDED(chapters->GetNextSibling(entry.item.p, next.Receive())) && next)
      stack.push_back(Pending{std::move(next), entry.parent});
    CZVPtr<IZQDocumentCategory> category;
    category.QueryFrom(entry.item.p);
    CTreeNode* node = entry.parent ? CTreeNode::InsertChild(entry.parent)
                                   : CTreeBody::AddRootNode(body);
    // Without a node its children are skipped, but its siblings are already on the stack.
    if (!node) continue;
    const wchar_t* title = category ? category->GetTitle() : nullptr;
    CTreeNode::SetCaptionToolTip(node, title ? title : L"");
    node->SetObject(category.p);
    CZVPtr<IZVInterface> child;
    if (SUCCEEDED(chapters->GetFirstChild(entry.item.p, child.Receive())) && child)
      stack.push_back(Pending{std::move(child), node});
  }
}

void BookNavgtUI::ClearCatalog() {
  // Each node's category reference goes with the node.
  if (m_catalogTree) CBkTree::DeleteAllNodes(m_catalogTree);
}

// Finds the last heading at or before the offset. The callback notes the id of each heading it
// passes, and the node FindNode returns is not used. Headings at 0, 120 and 300 with offset 150
// give the id of the one at 120; an offset before the first heading gives an empty id. This relies
// on headings standing in rising order along the walk.
CWString BookNavgtUI::CatalogIdAtOffset(int offset) {
  CWString id;
  if (!m_catalogTree) return id;
  CBkTree::FindNode(m_catalogTree, [&](CTreeNode* n) {
    IZQDocumentCategory* category = CategoryOf(n);
    const wchar_t* at = category ? category->GetPosition() : nullptr;
    if (!at) return false;
    // _wtoi reads the leading digits and gives 0 for text that does not start with a number.
    if (_wtoi(at) > offset) return true;  // the first heading after it: the walk ends
    const wchar_t* nodeId = category->GetId();
    id = nodeId ? nodeId : L"";
    return false;
  });
  return id;
}

void BookNavgtUI::SelectCatalogNode(const wchar_t* id) {
  if (!m_catalogTree || !id) return;
  CTreeNode* node = CBkTree::FindNode(m_catalogTree, [id](CTreeNode* n) {
    IZQDocumentCategory* category = CategoryOf(n);
    const wchar_t* nodeId = category ? category->GetId() : nullptr;
    return nodeId && wcscmp(nodeId, id) == 0;
  });
  if (!node) return;
  // The parents are opened before the row index is asked for, so that the node has a row to scroll
  // to.
  CBkTree::ExpandToNode(m_catalogTree, node);
  CTreeBody* body = m_catalogTree->GetBody();
  const int row = body ? body->RowIndex(node) : -1;
  if (row >= 0) CBkTree::EnsureNodeVisible(row, m_catalogTree);
}
