/*
 * Fills the panel's three pages from lists the frame returns, and turns the panel's requests into
 * calls on the frame. A page that already has items counts as loaded, so a refresh clears it first
 * and then takes the same path as a first load. Thumbnails may come later: a missing one is asked
 * for by index, noted in m_requested, and put in place when OnThumbnailReady reports it. Bookmark
 * rows are tied to list positions only by arithmetic on m_newestFirst, so the code that inserts
 * rows and the code that looks them up must use the same order. AttachFrame has to run before the
 * pages can be filled.
 */
#include "app/BookNavgtBiz.h"

#include <windows.h>
#include <gdiplus.h>

#include <cwchar>
#include <vector>

#include "ZVString.h"
#include "app/BookNavgtOwner.h"
#include "app/BookNavgtUI.h"
#include "ctl/BkEditList.h"
#include "ctl/BkIconView.h"
#include "ctl/BkMemoryImage.h"
#include "ctl/BkText.h"
#include "ctl/BkTree.h"
#include "effects/ToolkitHelpers.h"

namespace {

const wchar_t kDefaultBookmarkName[] = L"新建书签";
// The number in the text must match kBookmarkNameMax, which CheckBookmarkName tests.
const wchar_t kErrorTooLong[] = L"书签名称不能超过40个字符";
const wchar_t kErrorBlanks[] = L"书签名称不能全为空格，请重新输入";
const wchar_t kErrorDuplicate[] = L"与已有书签重名，请重新命名";
const wchar_t kAddedTip[] = L"添加书签成功";

bool AllBlanks(const wchar_t* text) {
  // Empty text is not "all blanks": CheckBookmarkName accepts an empty name, and BaseName tests
  // for it separately. Only the plain space counts, so a tab or a full-width space makes the
  // answer false.
  if (!text || !*text) return false;
  for (; *text; ++text) {
    if (*text != L' ') return false;
  }
  return true;
}

CWString FormatInt(int value) {
  // The longest value, -2147483648, takes 11 characters and the terminator.
  wchar_t digits[16];
  swprintf(digits, 16, L"%d", value);
  return CWString(digits);
}

// The labels of a bookmark list, in the list's order.
std::vector<CWString> LabelsOf(IZVList* list) {
  std::vector<CWString> labels;
  const unsigned count = list ? list->GetCount() : 0;
  for (unsigned i = 0; i < count; ++i) {
    CZVPtr<IZVInterface> item;
    CZVPtr<IZQDocumentBookmark> mark;
    if (SUCCEEDED(list->GetAt(i, item.Receive())) && item) mark.QueryFrom(item.p);
    const wchar_t* label = mark ? mark->GetLabel() : nullptr;
    // An entry that cannot be read still adds an empty label, so that a label's index remains its
    // index in the list; FindBookmark and CheckBookmarkName compute rows from it.
    labels.push_back(CWString(label ? label : L""));
  }
  return labels;
}

bool Taken(const std::vector<CWString>& labels, const CWString& name) {
  for (const CWString& l : labels) {
    if (l.Compare(name) == 0) return true;
  }
  return false;
}

// The name itself or the first "%s(%d)" no label holds, the base cut so that it stays within
// the length limit.
CWString UniqueName(const CWString& name, const std::vector<CWString>& labels) {
  // Cut before the first comparison, so a 45-character name is checked by the 40 characters that
  // would be stored.
  CWString base = name.GetLength() > kBookmarkNameMax ? name.Left(kBookmarkNameMax) : name;
  if (!Taken(labels, base)) return base;
  // Ends because each n gives a different candidate and the labels are finite in number.
  for (int n = 1;; ++n) {
    CWString suffix = L"(" + FormatInt(n) + L")";
    // A 40-character base with "(1)" has room for 37 characters and comes out at 40 again; from
    // "(10)" on the room is 36.
    const int room = kBookmarkNameMax - suffix.GetLength();
    CWString candidate = (base.GetLength() > room ? base.Left(room) : base) + suffix;
    if (!Taken(labels, candidate)) return candidate;
  }
}

// An excerpt or given text made fit to be a name: cut to the limit; empty or blanks only
// become the default name.
CWString BaseName(const CWString& text) {
  // The cut comes before the blank test: text that starts with 40 spaces becomes the default name
  // even if words follow them.
  CWString base = text.GetLength() > kBookmarkNameMax ? text.Left(kBookmarkNameMax) : text;
  if (base.IsEmpty() || AllBlanks(base)) base = kDefaultBookmarkName;
  return base;
}

CBkMemoryImage* ImageCell(CBkIconView* view, int index) {
  return view ? dynamic_cast<CBkMemoryImage*>(view->GetItem(index, kThumbnailImageId)) : nullptr;
}

CZVPtr<IZQDocumentThumbnail> ThumbnailAt(IZQFrame* frame, int index) {
  CZVPtr<IZQDocumentThumbnail> thumb;
  // The negative test must come before the cast below, which would turn -1 into a huge unsigned
  // index.
  if (!frame || index < 0) return thumb;
  CZVPtr<IZVList> list;
  if (FAILED(frame->GetThumbnailList(list.Receive(), -1)) || !list) return thumb;
  if (static_cast<unsigned>(index) >= list->GetCount()) return thumb;
  CZVPtr<IZVInterface> item;
  if (SUCCEEDED(list->GetAt(static_cast<unsigned>(index), item.Receive())) && item)
    thumb.QueryFrom(item.p);
  return thumb;
}

}  // namespace

// The scale is an integer division: a page 1000 wide on a thumbnail 94 wide gives 10, and a right
// edge of 505 becomes 50. A page smaller than its thumbnail gives scale 0, which leaves that pair
// at 0.
RECT ThumbnailFrameRect(const ThumbnailFrameRecord& r, int thumbWidth, int thumbHeight) {
  RECT out{0, 0, 0, 0};
  // A thumbnail size of 0 has no scale: its pair stays 0 rather than dividing by zero.
  const int sx = thumbWidth > 0 ? r.pageWidth / thumbWidth : 0;
  const int sy = thumbHeight > 0 ? r.pageHeight / thumbHeight : 0;
  if (sx > 0) {
    out.left = static_cast<LONG>(static_cast<double>(r.left) / sx);
    out.right = static_cast<LONG>(static_cast<double>(r.right) / sx);
  }
  if (sy > 0) {
    out.top = static_cast<LONG>(static_cast<double>(r.top) / sy);
    out.bottom = static_cast<LONG>(static_cast<double>(r.bottom) / sy);
  }
  return out;
}

// The panel is made before m_owner and m_frame are initialised, so its constructor may keep the
// holder's pointer but must not ask it for either.
BookNavgtBiz::BookNavgtBiz() : m_ui(new BookNavgtUI(this)) {}

// Members are destroyed in reverse order of declaration and m_ui is declared first, so without the
// explicit reset the frame would be released before the panel.
BookNavgtBiz::~BookNavgtBiz() {
  // The panel goes first (it releases the rows' and nodes' objects), then the frame.
  m_ui.reset();
  m_frame.Release();
}

void BookNavgtBiz::AttachFrame(IBookNavgtOwner* owner, IZVInterface* frame) {
  // A plain pointer that is not owned: the owner must live as long as this holder may ask it
  // anything.
  m_owner = owner;
  m_frame.QueryFrom(frame);
}

void BookNavgtBiz::ShowTab(const wchar_t* chapterId, int refresh, int tab) {
  // Other values are dropped here, so the default branch below stands for the bookmarks tab alone.
  if (tab < kNavgtTabThumbnails || tab > kNavgtTabBookmarks) return;
  if (m_ui) m_ui->ShowPage(tab);
  switch (tab) {
    case kNavgtTabThumbnails: LoadThumbnails(refresh); break;
    case kNavgtTabCatalog: LoadCatalog(chapterId, refresh); break;
    default: LoadBookmarks(refresh); break;
  }
}

// ---- thumbnails

void BookNavgtBiz::LoadThumbnails(int refresh) {
  CBkIconView* view = m_ui ? m_ui->ThumbnailView() : nullptr;
  if (!view) return;
  if (refresh) m_ui->ClearThumbnails();
  if (view->GetItemCount() > 0 || !m_frame) return;
  m_frame->SetThumbnailSize(94, 120);
  CZVPtr<IZVList> list;
  if (FAILED(m_frame->GetThumbnailList(list.Receive(), -1)) || !list) return;
  const unsigned count = list->GetCount();
  for (unsigned i = 0; i < count; ++i) {
    CZVPtr<IZVInterface> item;
    CZVPtr<IZQDocumentThumbnail> thumb;
    if (SUCCEEDED(list->GetAt(i, item.Receive())) && item) thumb.QueryFrom(item.p);
    // An item is added even when its thumbnail cannot be read, so that item index and list index
    // stay equal; OnThumbnailReady and UpdateVisibleFrame use one number for both.
    const int index = view->AddItem(FALSE, FALSE);
    if (index < 0) break;
    m_ui->SetThumbnailPicture(index, thumb ? thumb->GetBitmap() : nullptr);
  }
  // The items went in without a layout each: the body works out its content height once, so
  // that the bar sees the whole list and the current page's thumbnail can be scrolled to.
  if (CBkIconBody* body = view->GetBody()) body->UpdateContentHeight();
  view->UpdateScrollBar(TRUE);
  ZQPosition pos{0, 0, 0, 0};
  // Pages count from 1 and items from 0; a page of 0 gives -1, which SelectPageThumbnail ignores.
  if (SUCCEEDED(m_frame->GetPosition(&pos))) SelectPageThumbnail(pos.page - 1);
}

void BookNavgtBiz::SelectPageThumbnail(int index) {
  CBkIconView* view = m_ui ? m_ui->ThumbnailView() : nullptr;
  if (!view || index < 0) return;
  int mode = 0;
  if (m_frame && SUCCEEDED(m_frame->GetPageMode(&mode)) && mode == ZQ_PAGEMODE_DOUBLE) {
    // With item 4 selected, a move to 5 changes nothing (both halve to 2), while 6 gives 3 and
    // goes on. The test for a selection is needed because -1 / 2 is 0 and would match items 0 and
    // 1.
    const int selected = view->GetFirstSelected();
    // Both pages of a spread share the marked thumbnail.
    if (selected >= 0 && selected / 2 == index / 2) return;
  }
  view->ClearSelection();
  view->SelectItem(index, TRUE);
  view->EnsureVisible(index);
  UpdateVisibleFrame();
}

void BookNavgtBiz::UpdateVisibleFrame() {
  if (!m_frame || !m_ui) return;
  ThumbnailFrameRecord record;
  if (FAILED(m_frame->GetThumbnailInfo(&record)) || record.number <= 0) return;
  CZVPtr<IZQDocumentThumbnail> thumb = ThumbnailAt(m_frame.p, record.number - 1);
  if (!thumb) return;
  CBkIconView* view = m_ui->ThumbnailView();
  const int old = m_ui->FramedThumbnail();
  // The old mark is cleared before the new one is set: when both are the same item, the reverse
  // order would erase the new rectangle.
  if (CBkMemoryImage* cell = ImageCell(view, old)) CBkMemoryImage::SetSourceRect(RECT{}, cell);
  const RECT rect = ThumbnailFrameRect(record, thumb->GetWidth(), thumb->GetHeight());
  if (CBkMemoryImage* cell = ImageCell(view, record.number - 1))
    CBkMemoryImage::SetSourceRect(rect, cell);
  m_ui->SetFramedThumbnail(record.number - 1);
}

void BookNavgtBiz::OnThumbnailReady(int index) {
  CBkIconView* view = m_ui ? m_ui->ThumbnailView() : nullptr;
  if (!view || index < 0 || index >= view->GetItemCount()) return;
  CZVPtr<IZQDocumentThumbnail> thumb = ThumbnailAt(m_frame.p, index);
  if (!thumb) return;
  m_requested.erase(index);
  m_ui->SetThumbnailPicture(index, thumb->GetBitmap());
  // UpdateVisibleFrame gives up while the page being read has no thumbnail, and this arrival may
  // be the one it lacked.
  UpdateVisibleFrame();
}

void BookNavgtBiz::RequestVisibleThumbnails() {
  CBkIconView* view = m_ui ? m_ui->ThumbnailView() : nullptr;
  CBkIconBody* body = view ? view->GetBody() : nullptr;
  if (!body || !body->IsVisible()) return;
  std::vector<int> visible;
  GetVisibleChildIndexes(body, &visible);
  for (int index : visible) RequestThumbnail(index);
}

void BookNavgtBiz::RequestThumbnail(int index) {
  if (!m_frame || index < 0) return;
  // Tested before the insert, so that a thumbnail already present is not noted as awaited.
  if (ThumbnailAt(m_frame.p, index)) return;
  // Asked once until it arrives: a paint of the item does not ask again.
  if (!m_requested.insert(index).second) return;
  // A null list with an index asks for that one thumbnail, whereas the loading calls pass a list
  // and -1.
  m_frame->GetThumbnailList(nullptr, index);
}

// ---- catalog

void BookNavgtBiz::LoadCatalog(const wchar_t* chapterId, int refresh) {
  CBkTree* tree = m_ui ? m_ui->CatalogTree() : nullptr;
  if (!tree) return;
  if (refresh) m_ui->ClearCatalog();
  CTreeBody* body = tree->GetBody();
  if (!body) return;
  // Declared outside the block because chapterId may point into its text until the end of the
  // method.
  CWString readAt;
  if (body->Roots().empty()) {
    CZVPtr<IZVTree> chapters;
    CZVPtr<IZVInterface> root;
    if (m_frame && SUCCEEDED(m_frame->GetChapterList(chapters.Receive())) && chapters)
      chapters->GetRoot(root.Receive());
    // A missing frame, a failed call and a tree without chapters all end here with the notice. The
    // tree stays without roots, so the next call asks again.
    const bool empty = !root;
    m_ui->ShowCatalogNotices(empty, m_owner && m_owner->IsTxt());
    if (empty) return;
    m_ui->AddCatalogNodes(chapters.p, root.p);
    CBkTree::Relayout(tree);
    // A new catalog opens on the chapter being read, as a later chapter report would show it.
    // The text engine finds its headings at this first list, so no page it showed before has
    // reported one: the chapter being read is the last heading before the reading position.
    ZQPosition pos{0, 0, 0, 0};
    if ((!chapterId || !*chapterId) && m_owner && m_owner->IsTxt() && m_frame &&
        SUCCEEDED(m_frame->GetPosition(&pos))) {
      // With headings at offsets 0, 500 and 1200 and the reader at 800, this is the id of the one
      // at 500. Before the first heading it is empty, and nothing gets selected.
      readAt = m_ui->CatalogIdAtOffset(pos.offset);
      chapterId = readAt;
    }
  }
  if (!chapterId || !*chapterId) return;
  // Only a selected node has an id to compare with.
  CTreeNode* selected = body->Selected();
  // The cast checks nothing, so an object put on a catalog node must be an IZQDocumentCategory.
  IZQDocumentCategory* current =
      selected ? static_cast<IZQDocumentCategory*>(selected->GetObject()) : nullptr;
  const wchar_t* currentId = current ? current->GetId() : nullptr;
  if (currentId && CWString(currentId).CompareNoCase(chapterId) == 0) return;
  if (m_ui->IsBodyVisible()) m_ui->SelectCatalogNode(chapterId);
}

void BookNavgtBiz::FollowChapter(const wchar_t* chapterId) {
  if (!m_ui || !m_ui->IsCatalogShown()) return;
  CBkTree* tree = m_ui->CatalogTree();
  CTreeBody* body = tree ? tree->GetBody() : nullptr;
  if (body && body->Roots().empty()) {
    // LoadCatalog selects the chapter itself once nodes have come, hence the return.
    LoadCatalog(chapterId, 0);
    return;
  }
  if (chapterId && *chapterId) m_ui->SelectCatalogNode(chapterId);
}

// ---- bookmarks

void BookNavgtBiz::LoadBookmarks(int refresh) {
  CBkEditList* list = m_ui ? m_ui->BookmarkList() : nullptr;
  if (!list) return;
  // Read before the rows are cleared. It is a row number, not a bookmark: after a refresh the same
  // row is selected again if it still exists, whichever bookmark it then shows.
  const int last = list->GetLastSelected();
  if (refresh) m_ui->ClearBookmarkRows();
  if (list->GetRowCount() == 0) {
    CZVPtr<IZVList> marks;
    if (m_frame) m_frame->GetBookmarkList(marks.Receive());
    const unsigned count = marks ? marks->GetCount() : 0;
    m_ui->ShowEmptyNotice(count == 0);
    for (unsigned i = 0; i < count; ++i) {
      CZVPtr<IZVInterface> item;
      CZVPtr<IZQDocumentBookmark> mark;
      if (SUCCEEDED(marks->GetAt(i, item.Receive())) && item) mark.QueryFrom(item.p);
      if (!mark) continue;
      // Inserting each at the top reverses the list: A, B, C become rows C, B, A.
      const int row = m_newestFirst ? list->InsertRow(0) : list->AddRow();
      if (row < 0) break;
      // Detach hands the reference to the row, and ClearBookmarkRows releases it later; on the
      // break above, mark still holds it and releases it.
      m_ui->SetBookmarkRow(row, mark.Detach());
    }
  }
  list->ClearSelection();
  if (last >= 0 && last < list->GetRowCount()) {
    list->SelectRow(last, TRUE);
    list->EnsureVisible(last);
  }
  m_ui->UpdateButtons();
}

int BookNavgtBiz::FindBookmark(const wchar_t* label) {
  if (!label || !m_frame) return -1;
  CZVPtr<IZVList> marks;
  if (FAILED(m_frame->GetBookmarkList(marks.Receive())) || !marks) return -1;
  const std::vector<CWString> labels = LabelsOf(marks.p);
  const int count = static_cast<int>(labels.size());
  for (int i = 0; i < count; ++i) {
    // Of three bookmarks listed newest first, list index 0 is row 2.
    if (labels[i].Compare(label) == 0) return m_newestFirst ? count - 1 - i : i;
  }
  return -1;
}

CWString BookNavgtBiz::CheckBookmarkName(const wchar_t* name, int ownRow) {
  CWString error;
  const CWString text(name ? name : L"");
  if (text.GetLength() > kBookmarkNameMax) error = kErrorTooLong;
  // Runs after the length test and overrides it: 41 spaces are reported as blanks, not as too
  // long.
  if (AllBlanks(text)) error = kErrorBlanks;
  // An empty name passes without error; MakeBookmarkName and AddBookmark replace it with the
  // excerpt or the default name.
  if (!error.IsEmpty() || text.IsEmpty() || !m_frame) return error;
  CZVPtr<IZVList> marks;
  if (FAILED(m_frame->GetBookmarkList(marks.Receive())) || !marks) return error;
  const std::vector<CWString> labels = LabelsOf(marks.p);
  const int count = static_cast<int>(labels.size());
  for (int i = 0; i < count; ++i) {
    const int row = m_newestFirst ? count - 1 - i : i;
    // A bookmark renamed to its own label is no duplicate; -1 matches no row, so a new name is
    // compared with all labels.
    if (row == ownRow) continue;
    if (labels[i].Compare(text) == 0) return CWString(kErrorDuplicate);
  }
  return error;
}

CWString BookNavgtBiz::MakeBookmarkName(const wchar_t* given) {
  CWString name(given ? given : L"");
  if (name.IsEmpty() && m_frame) {
    CZVString excerpt;
    // The position is not needed here, so null is passed for it; AddBookmark asks for both.
    if (excerpt && SUCCEEDED(m_frame->GetPositionString(nullptr, excerpt.p)))
      name = excerpt.c_str();
  }
  name = BaseName(name);
  std::vector<CWString> labels;
  CZVPtr<IZVList> marks;
  if (m_frame && SUCCEEDED(m_frame->GetBookmarkList(marks.Receive())) && marks)
    labels = LabelsOf(marks.p);
  // When the list cannot be read, labels is empty and the name comes back unnumbered; AddBookmark
  // makes it unique again before storing.
  return UniqueName(name, labels);
}

int BookNavgtBiz::AddBookmark(const wchar_t* name) {
  if (!m_frame) return 0;
  CZVPtr<IZVList> marks;
  // Without the labels a unique name cannot be ensured, so an unreadable list refuses the add.
  if (FAILED(m_frame->GetBookmarkList(marks.Receive())) || !marks) return 0;
  CZVString position;
  CZVString excerpt;
  if (!position || !excerpt) return 0;
  if (FAILED(m_frame->GetPositionString(position.p, excerpt.p)) || !*position.c_str()) return 0;
  CWString label(name ? name : L"");
  if (label.IsEmpty()) label = BaseName(CWString(excerpt.c_str()));
  // A taken name is numbered instead of refused: "A" is stored as "A(1)", so the stored label can
  // differ from the one passed in. No row is added here.
  label = UniqueName(label, LabelsOf(marks.p));
  if (FAILED(m_frame->AddBookmark(0, label, position.c_str()))) return 0;
  if (m_ui) m_ui->ShowMessageTip(kAddedTip, false);
  return 1;
}

void BookNavgtBiz::BeginAddBookmark(const wchar_t* name) {
  CWString text(name ? name : L"");
  if (text.GetLength() > kBookmarkNameMax) text = text.Left(kBookmarkNameMax);
  if (m_ui) m_ui->StartAddBookmark(text);
}

void BookNavgtBiz::GotoBookmark(IZQDocumentBookmark* bookmark) {
  if (!bookmark || !m_frame) return;
  const wchar_t* position = bookmark->GetPosition();
  // A stored position that does not read as one moves nothing.
  ZQPosition pos{0, 0, 0, 0};
  // The parse only validates; the frame gets the stored string itself.
  if (!ZQParsePosition(position, &pos) || pos.page < 1) return;
  m_frame->GotoPositionString(position);
}
