// The open road: every open request ends in OpenDocument; the tabs of the open documents,
// closing, the open dialog, command lines and drops; flushing the history.
#include <windows.h>
#include <shellapi.h>
#include <stdio.h>
#include <wchar.h>

#include <algorithm>

#include "ZvTrakLog.h"
#include "app/BookBiz.h"
#include "app/IntroTip.h"
#include "app/ModalBox.h"
#include "app/PathUtil.h"
#include "app/ReaderUI.h"
#include "app/TextUtil.h"
#include "app/VespReport.h"
#include "bk/BkControlRef.h"
#include "bk/BkPools.h"
#include "ctl/BkEdit.h"
#include "ctl/BkList.h"
#include "ctl/BkMenu.h"
#include "ctl/BkTabControl.h"
#include "ctl/BkText.h"
#include "effects/ToolkitHelpers.h"
#include "kit/Guard.h"
#include "kit/Handles.h"
#include "winlayer/FileChooser.h"

// The size is spelled out: one id too many does not compile, but one too few leaves a trailing
// zero id, so change 41 together with the list.
const int kMainNotifySources[41] = {
    kMainClose,         kMainMaximize,       kMainMinimize,         kMainMenuButton,
    kTitleFile,         kTitleView,          kTitleTool,            kTitleHelp,
    kMenuTitleFile,     kMenuTitleView,      kMenuTitleTool,        kMenuTitleHelp,
    kToolOpen,          kToolPrint,          kToolHand,             kToolTextSelect,
    kToolFit,           kToolFitMenu,        kToolFullScreen,       kToolSearch,
    kToolSnapshot,      kMainBackgroundButton, kToolBackgroundMenu, kToolPageMode,
    kToolPrevPage,      kToolNextPage,       kToolZoomIn,           kToolZoomOut,
    kToolZoomMenu,      kMainPageEdit,       kMainZoomEdit,         kMainMoreDocuments,
    kMainStartOpen,     kMainRemoveRecent,   kMainRecentList,       kMainDropArea,
    kMainHelpLink,      kMainProductLink,    kMainProductLink2,     kMainUpdateLink,
    kMainClearHistory};
// UpdateDocumentControls walks this list to disable the controls when no tab is left and to enable
// them with the first one.
const int kDocumentControls[18] = {
    kToolPrint,      kToolHand,       kToolTextSelect, kToolFit,        kToolFitMenu,
    kToolFullScreen, kToolSearch,     kToolSnapshot,   kMainBackgroundButton,
    kToolBackgroundMenu, kToolPageMode, kToolPrevPage, kToolNextPage,  kToolZoomIn,
    kToolZoomOut,    kToolZoomMenu,   kMainPageEdit,   kMainZoomEdit};

namespace {

const wchar_t kOpenCaption[] = L"打开文档";
// Shared by the box in OpenDocument and by OpenErrorText. The limit is written into the text, so
// it must change together with kMaxOpenDocuments.
const wchar_t kTooManyText[] = L"文档打开个数已达20个上限。";

// Accepts null, so callers can pass the answer of BookAt or CurrentBook unchecked; the view that
// comes back must be tested.
IBookView* ViewOf(BookBiz* book) { return book ? book->GetView() : nullptr; }

// The part after the last '/', else after the last '\', else the whole path.
const wchar_t* FileNamePart(const wchar_t* path) {
  const wchar_t* slash = wcsrchr(path, L'/');
  if (slash) return slash + 1;
  const wchar_t* backslash = wcsrchr(path, L'\\');
  return backslash ? backslash + 1 : path;
}

CWString EndingOf(const wchar_t* path) {
  CWString extension;
  SplitPath(path, nullptr, nullptr, &extension);
  return extension;
}

// The book of a tab left: not active, its search box away, its arrows hidden.
void Deactivate(BookBiz* book) {
  if (IBookView* view = ViewOf(book)) view->SetActive(false);
}

void Activate(BookBiz* book) {
  if (IBookView* view = ViewOf(book)) view->SetActive(true);
}

// Opens the user ended himself (a cancelled password box) or that another open takes over: no
// failure to tell.
bool IsUsersOwnEnd(int result) { return result == ZQ_OPEN_CANCELLED || result == ZQ_OPEN_PENDING; }

}  // namespace

const wchar_t* OpenEntryText(int entry) { return OpenEntryName(entry); }

// Decides what goes into a failure report. A cancelled or pending open and a full tab strip are no
// failures of the document and fall to the default.
bool IsReportedOpenFailure(int result) {
  switch (result) {
    case ZQ_OPEN_FAILED:
    case ZQ_OPEN_NOT_FOUND:
    case ZQ_OPEN_NO_ENGINE:
    case ZQ_OPEN_UNSUPPORTED:
    case ZQ_OPEN_TOO_LARGE:
    case ZQ_OPEN_NO_ACCESS:
      return true;
    default:
      return false;
  }
}

// Builds the report from the path alone and opens the file again itself. A null path becomes an
// empty one, which gives the ending "unknown".
OpenFailReport MakeOpenFailReport(const wchar_t* path, int entry, int result) {
  OpenFailReport report;
  if (!path) path = L"";
  const CWString ending = EndingOf(path);
  // Narrowed to three fixed values, whatever the case of the ending: A.PDF gives "pdf", a.docx
  // gives "unknown".
  report.ext = _wcsicmp(ending, L"txt") == 0 ? L"txt"
               : _wcsicmp(ending, L"pdf") == 0 ? L"pdf"
                                               : L"unknown";
  report.fileName = PercentEncode(ToUtf8(FileNamePart(path))).GetString();
  report.openEntry = OpenEntryText(entry);
  // Sharing for reading only, this fails while another program has the file open for writing. The
  // report is still made then, with brief left empty.
  kit::CFileHandle file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file) {
    // Zeroed first, so a short file gives a defined dump: 10 bytes of content are followed by 22
    // zeros.
    unsigned char bytes[32] = {};
    DWORD read = 0;
    ::ReadFile(file.Get(), bytes, sizeof(bytes), &read, nullptr);
    report.brief = HexDump32(bytes).GetString();
  }
  // The report has its own numbering, apart from the ZQ_OPEN values. Two results share "1", and a
  // result not listed leaves the code empty.
  switch (result) {
    case ZQ_OPEN_FAILED:
    case ZQ_OPEN_NO_ENGINE: report.errorCode = L"1"; break;
    case ZQ_OPEN_NOT_FOUND: report.errorCode = L"2"; break;
    case ZQ_OPEN_UNSUPPORTED: report.errorCode = L"3"; break;
    case ZQ_OPEN_TOO_LARGE: report.errorCode = L"4"; break;
    case ZQ_OPEN_NO_ACCESS: report.errorCode = L"5"; break;
    default: break;
  }
  return report;
}

// Results without a text of their own, among them ZQ_OPEN_FAILED and ZQ_OPEN_NO_ENGINE, keep the
// general one. The text is a constant, so the caller neither copies nor frees it; kind may be
// null.
const wchar_t* OpenErrorText(int result, int* kind) {
  int k = 2;
  const wchar_t* text = L"无法打开该文档。";
  switch (result) {
    case ZQ_OPEN_NOT_FOUND: text = L"您所打开的文档不存在，可能已从磁盘删除或移动。"; break;
    case ZQ_OPEN_UNSUPPORTED: text = L"不支持该格式文档，无法打开。"; break;
    case ZQ_OPEN_TOO_MANY: text = kTooManyText; k = 1; break;
    case ZQ_OPEN_TOO_LARGE: text = L"无法打开该文档，文档超过100M"; break;
    case ZQ_OPEN_NO_ACCESS: text = L"文档没有权限。"; break;
    default: break;
  }
  if (kind) *kind = k;
  return text;
}

// ---- the open

BookBiz* ReaderUI::BookAt(int index) {
  // Null comes back without a strip, without a tab at index or when the tab's data is zero, so
  // test the result before use.
  CBkTabItem* tab = m_tabStrip ? m_tabStrip->GetItem(index) : nullptr;
  return tab ? reinterpret_cast<BookBiz*>(static_cast<intptr_t>(tab->GetItemData())) : nullptr;
}

void ReaderUI::ShowStartPage(bool show) {
  // Looked up on first need and kept; a control that was not found is looked up again by the next
  // call.
  if (!m_startPage) m_startPage = Control(kMainStartPage);
  if (!m_readingArea) m_readingArea = Control(kMainReadingArea);
  if (m_startPage) m_startPage->SetVisible(show ? TRUE : FALSE, TRUE);
  if (m_readingArea) m_readingArea->SetVisible(show ? FALSE : TRUE, TRUE);
}

void ReaderUI::SetTitles(BookBiz* book) {
  // Without a book the title text is emptied and the caption is the product name alone. With the
  // title a.pdf the caption is "a.pdf - " and the product name.
  const CWString title = book ? book->GetTitle() : CWString();
  if (CBkWnd* text = Control(kMainTitleText)) text->SetText(title);
  if (!m_hWnd) return;
  if (!book) {
    ::SetWindowTextW(m_hWnd, kProductDisplayName);
    return;
  }
  std::wstring caption = std::wstring(title.GetString()) + L" - " + kProductDisplayName;
  ::SetWindowTextW(m_hWnd, caption.c_str());
}

int ReaderUI::OpenDocument(const wchar_t* path, int entry) {
  // Starts as a failure, so a body that ends before it has decided does not look like a success.
  int result = ZQ_OPEN_FAILED;
  kit::GuardedRun([&] {
    // A hand-over of a document whose open waits for the user (its password box is up) opens
    // no second box: the first comes to the front.
    if (m_books->FindOpening(path)) {
      BringModalBoxForward(m_hWnd);
      result = ZQ_OPEN_PENDING;
      return;
    }
    // Hidden before the open is known to succeed; the failure path below brings it back when no
    // book is left.
    ShowStartPage(false);
    // Both are read before AppendTab adds a tab and selects it: n later tells whether this was the
    // first document, c which tab was left.
    const int n = m_tabStrip ? m_tabStrip->GetItemCount() : 0;
    const int c = m_tabStrip ? m_tabStrip->GetCurSel() : -1;
    // Looked up before the limit is tested, so a document that is already open can still be
    // brought up when the strip is full.
    if (BookBiz* open = m_books->FindByPath(path)) {
      result = ZQ_OPEN_NONE;
      for (int i = 0; i < n; ++i) {
        if (BookAt(i) == open) {
          m_tabStrip->SetCurSel(i);
          result = ZQ_OPEN_OK;
          break;
        }
      }
      return;
    }
    // Tested before OpenBook, so nothing has to be undone. The box is shown here, and the callers
    // stop on ZQ_OPEN_TOO_MANY without one of their own.
    if (n >= kMaxOpenDocuments) {
      RunReaderMessageBox(m_hWnd, kTooManyText, kOpenCaption, 1, 0);
      result = ZQ_OPEN_TOO_MANY;
      return;
    }
    BookBiz* book = m_books->OpenBook(path, &result);
    if (book) {
      CBkTabItem* tab = AppendTab(0, m_tabStrip);
      if (tab) {
        // The open repaints most of the window: the title and tool rows in one paint, the
        // tabs and the page panel in the next, with the window answering between them.
        if (CBkWnd* tools = Control(kMainDocumentTools)) PaintInTwoParts(tools->Rect().bottom);
        // The new tab is already counted, so n = 0 means the step from none to one, which enables
        // the controls. The tab carries no book yet, so the title is set from book directly.
        UpdateDocumentControls(n);
        SetTitles(book);
        const CWString title = book->GetTitle();
        if (CBkWnd* label = tab->FindChildById(kMainTabTitle)) {
          label->SetText(title);
          CBkWnd::SetToolTipText(label, title);
        }
        if (CBkWnd* close = tab->FindChildById(kMainTabClose))
          close->SetNotify(static_cast<INotify*>(this));
        tab->SetItemData(static_cast<int>(reinterpret_cast<intptr_t>(book)));
        if (IBookView* view = ViewOf(book)) view->StartReadingClock(entry);
        Deactivate(BookAt(c));
        // Comes after the tab has been given its book: when no message can be posted, the attach
        // runs at once and finds the book through its tab.
        AttachLater(book);
        result = ZQ_OPEN_OK;
        return;
      }
      // A document without a tab could be neither seen nor closed: it is closed again.
      m_books->CloseBook(path);
      result = ZQ_OPEN_FAILED;
    }
    if (IsReportedOpenFailure(result)) {
      const OpenFailReport report = MakeOpenFailReport(path, entry, result);
      VespReport::Instance().ReportFail(report.ext.c_str(), report.fileName.c_str(),
                                        report.openEntry.c_str(), report.brief.c_str(),
                                        report.errorCode.c_str());
      // Command lines and drops show the box in their own loops; showing it here too would tell
      // the user twice.
      if (entry != kOpenEntryCmdOpen && entry != kOpenEntryDragOpen) ShowOpenError(result);
    }
    // A failed first open leaves nothing to read, so the start page returns with a fresh recent
    // list.
    if (m_books->GetCount() == 0) {
      ShowStartPage(true);
      m_recentList.RefreshRecentList();
    }
    UpdateDocumentControls(n);
  });
  return result;
}

// Queues a book for AttachOpened, which runs from a posted message, so the open can return to the
// message loop first. The search keeps a book from being queued twice.
void ReaderUI::AttachLater(BookBiz* book) {
  if (std::find(m_unattached.begin(), m_unattached.end(), book) == m_unattached.end())
    m_unattached.push_back(book);
  // One message serves all the books queued before it is handled; three waiting books need one
  // post.
  if (!m_attachPosted && m_hWnd)
    m_attachPosted = ::PostMessageW(m_hWnd, MessageAttachOpened, 0, 0) != FALSE;
  if (!m_attachPosted) AttachOpened();  // nowhere to post: now
}

void ReaderUI::AttachOpened() {
  // The flag falls and the list is emptied before any work, so a book queued during an attach
  // posts its own message and does not disturb the loop.
  m_attachPosted = false;
  const std::vector<BookBiz*> books = std::move(m_unattached);
  m_unattached.clear();
  const int n = m_tabStrip ? m_tabStrip->GetItemCount() : 0;
  for (BookBiz* book : books) {
    for (int i = 0; i < n; ++i) {
      // A queued book may have been closed since. Its pointer is only compared until a tab is
      // found to hold it, so a book without a tab is passed over untouched.
      if (BookAt(i) != book) continue;
      IBookView* view = ViewOf(book);
      if (CBkTabItem* tab = m_tabStrip->GetItem(i); tab && view)
        view->Attach(tab->GetPage(), Control(kMainDocumentTools));
      // A book behind another tab stays inactive until OnTabChanged activates it.
      if (i == m_tabStrip->GetCurSel()) Activate(book);
      break;
    }
  }
}

void ReaderUI::ShowOpenError(int result) {
  int kind = 2;
  const wchar_t* text = OpenErrorText(result, &kind);
  RunReaderMessageBox(m_hWnd, text, kOpenCaption, kind, 0);
}

// ---- tabs

int ReaderUI::OnTabChanged(const BkNotifyRecord* record) {
  if (!record) return 1;
  // Two indexes share one value, the old in the low 16 bits and the new in the high. The cast to
  // short keeps the sign: 0x0001FFFF reads as old -1, new 1.
  const int data = static_cast<int>(record->data);
  const int oldIndex = static_cast<short>(data & 0xFFFF);
  const int newIndex = static_cast<short>((data >> 16) & 0xFFFF);
  if (oldIndex != newIndex) Deactivate(BookAt(oldIndex));
  BookBiz* book = BookAt(newIndex);
  if (!book) return 1;
  Activate(book);
  SetTitles(book);
  return 1;
}

// previousCount is the number of tabs before the change, so only steps from or to zero touch the
// controls: 0 to 1 enables them, 1 to 0 disables them, 2 to 3 just refreshes the title. A failed
// first open passes 0 with no tab and disables them again.
void ReaderUI::UpdateDocumentControls(int previousCount) {
  const int t = m_tabStrip ? m_tabStrip->GetItemCount() : 0;
  if ((t == 0 && previousCount >= 0) || (t > 0 && previousCount == 0)) {
    const bool off = t == 0;
    for (int id : kDocumentControls) {
      if (CBkWnd* control = Control(id)) control->SetDisable(off ? TRUE : FALSE);
    }
    for (int id : {kToolPageMode, kToolSnapshot}) {
      if (CBkWnd* control = Control(id)) control->SetVisible(off ? FALSE : TRUE, TRUE);
    }
    if (off) {
      SetTitles(nullptr);
      CBkText* pages = dynamic_cast<CBkText*>(Control(kMainPageCount));
      CBkEdit* page = dynamic_cast<CBkEdit*>(Control(kMainPageEdit));
      CBkEdit* zoom = dynamic_cast<CBkEdit*>(Control(kMainZoomEdit));
      if (pages && page && zoom) {
        pages->SetText(L"");
        page->SetText(L"");
        zoom->SetText(L"");
      }
    }
    return;
  }
  if (Control(kMainTitleText)) {
    if (BookBiz* book = CurrentBook()) SetTitles(book);
  }
}

// Builds a tab from one of the strip's templates and selects it as the last one. On null the
// strip's list is unchanged, because the tab enters it only after Load has succeeded.
CBkTabItem* ReaderUI::AppendTab(int templateIndex, CBkTabControl* strip) {
  if (!strip || templateIndex < 0 ||
      templateIndex >= static_cast<int>(strip->Templates().size()))
    return nullptr;
  Glint::IXmlElement* element = strip->Templates()[static_cast<size_t>(templateIndex)].get();
  if (!element) return nullptr;
  CBkWnd* made = CBkObjectPool::Instance().CreateByTag("tabitem");
  CBkTabItem* tab = dynamic_cast<CBkTabItem*>(made);
  if (!tab) {
    GiveBackControl(made);
    return nullptr;
  }
  // The tab takes its windows, drop target and visibility from the strip here, so they are in
  // place when Load runs.
  tab->SetNotify(static_cast<INotify*>(strip));
  tab->SetParentKey(strip->GetKey());
  tab->SetHostHwnd(strip->GetHostHwnd());
  tab->SetDropTarget(strip->GetBkDropTarget());
  tab->SetLayerHwnd(strip->GetLayerHwnd());
  tab->SetParentShown(strip->IsVisible() ? 1 : 0);
  tab->SetToolTipWindow(strip->GetToolTipWindow());
  if (!tab->Load(element)) {
    GiveBackControl(tab);
    return nullptr;
  }
  strip->Tabs().push_back(tab);
  strip->LoadTabPage(element, tab);
  strip->OnChildCreated(element, tab);
  strip->AppendChild(tab);
  strip->RelayoutTabs();
  strip->Redraw();
  strip->SetCurSel(strip->GetItemCount() - 1);
  return tab;
}

int ReaderUI::RemoveTab(int index, CBkTabControl* strip) {
  if (!strip) return -1;
  const int count = strip->GetItemCount();
  CBkTabItem* tab = strip->GetItem(index);
  if (index < 0 || index >= count || !tab) return -1;
  // The page is a child of the strip and not of the tab, so it is hidden, detached and given back
  // separately.
  CBkTabItemPanel* page = tab->GetPage();
  tab->SetVisible(FALSE, TRUE);
  if (page && page->IsVisible()) page->SetVisible(FALSE, TRUE);
  const int current = strip->GetCurSel();
  std::vector<CBkTabItem*>& tabs = strip->Tabs();
  tabs.erase(tabs.begin() + index);
  strip->DetachChild(tab);
  if (page) strip->DetachChild(page);
  const int left = count - 1;
  // The current document stays current when another tab goes; when the current one goes, the
  // tab that moves into its place (or the new last) is selected and reported as a change.
  if (current == index || current < 0) {
    // With three tabs and the current one at 1, left is 2 and s is 1, the former third tab.
    // Removing the current one at 2 also gives 1, the new last. Removing the only tab gives -1,
    // and nothing is selected.
    strip->ClearSelection();
    int s = index < left ? index : left - 1;
    if (s >= 0) strip->SetCurSel(s);
  } else if (current > index) {
    // The same document has moved down one place: current 2 becomes 1 when tab 0 goes. The stored
    // index still counts the old list, so it is cleared first.
    strip->ClearSelection();
    strip->SetCurSel(current - 1);
  }
  // The strip may remember the tab or its page as the control under the mouse or with the capture.
  // It must forget them before they are given back, or it would keep pointers to controls that are
  // gone.
  strip->ForgetHoverChild(tab);
  strip->ForgetCaptureChild(tab);
  if (page) {
    strip->ForgetHoverChild(page);
    strip->ForgetCaptureChild(page);
  }
  GiveBackControl(tab);
  GiveBackControl(page);
  strip->RelayoutTabs();
  strip->Redraw();
  return left;
}

void ReaderUI::CloseCurrentTab() {
  kit::GuardedRun([this] {
    BookBiz* book = CurrentBook();
    // The tab goes only when its book has closed. The path is copied, so the argument does not
    // depend on the book while that book is closing.
    if (book && m_books->CloseBook(CWString(book->GetPath()))) {
      const int m = m_tabStrip ? m_tabStrip->GetItemCount() : 0;
      if (m_tabStrip && m_tabStrip->GetCurSel() >= 0) RemoveTab(m_tabStrip->GetCurSel(), m_tabStrip);
      UpdateDocumentControls(m);
    }
    if (m_books->GetCount() == 0) {
      ShowStartPage(true);
      m_recentList.RefreshRecentList();
    }
  });
}

void ReaderUI::CloseAllTabs() {
  if (!m_tabStrip) return;
  // Each round closes one tab; a tab whose book cannot be closed ends the loop.
  while (m_tabStrip && m_tabStrip->GetItemCount() > 0) {
    const int before = m_tabStrip->GetItemCount();
    // Without a selection CloseCurrentTab would have no book to close. A tab that has no book even
    // when selected is removed directly below.
    if (!CurrentBook() && m_tabStrip->GetCurSel() < 0) m_tabStrip->SetCurSel(0);
    if (!CurrentBook() && m_tabStrip->GetCurSel() >= 0)
      RemoveTab(m_tabStrip->GetCurSel(), m_tabStrip);
    else
      CloseCurrentTab();
    if (m_tabStrip && m_tabStrip->GetItemCount() >= before) break;
  }
}

void ReaderUI::ToggleMouseMode() {
  if (!m_books->GetOwner()) return;
  int mode = m_books->GetMouseMode();
  if (mode == kMouseHand)
    mode = kMouseTextSelect;
  else if (mode == kMouseTextSelect)
    mode = kMouseHand;
  m_books->SetMouseMode(mode);
}

CBkMenu* ReaderUI::BuildTabMenu() {
  if (!m_tabStrip) return nullptr;
  CBkMenu* menu = BuildMenu(m_tabMenu, L"menu_book_tab_rightclick.xml");
  if (menu)
    CBkMenu::EnableMenuItem(menu, kItemCloseOthers, m_tabStrip->GetItemCount() < 2 ? BKMF_DISABLED : 0);
  return menu;
}

int ReaderUI::ShowTabMenu() {
  if (CBkMenu* menu = BuildTabMenu()) PlacePopupOnMonitor(GetMenuCursorPos(), menu, 1);
  return 1;
}

// Returns index, or -1 with the body unchanged: the item joins the body only after loading from
// its first template, and is given back if that fails.
int ReaderUI::InsertMenuItem(CBkMenuBody* body, int index, int id) {
  if (!body || !body->Template(0)) return -1;
  CBkMenuItem* item = body->CreateItem(BKMIT_ITEM);
  if (!item) return -1;
  item->SetID(id);
  if (!item->Load(body->Template(0))) {
    GiveBackControl(item);
    return -1;
  }
  body->InsertChild(item, index);
  return index;
}

// ---- the open dialog, command lines, drops

void ReaderUI::OfferTipsAfterOpen(const wchar_t* lastPath) {
  if (lastPath && _wcsicmp(EndingOf(lastPath), L"txt") == 0) OfferBackgroundTip();
  if (IBookView* view = ViewOf(CurrentBook())) view->ShowNavigationTip();
}

int ReaderUI::ShowOpenDialog(int entry) {
  // The dialog runs a message loop, so a second request can arrive while it is up; m_fileDialog
  // turns it away.
  if (m_fileDialog || !m_hWnd) return 0;
  wl::CFileChooser chooser(wl::CFileChooser::kOpen, nullptr, nullptr,
                           OFN_ALLOWMULTISELECT | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST |
                               OFN_HIDEREADONLY,
                           L"文档文件 (*.pdf;*.txt)\0*.pdf;*.txt\0\0", m_hWnd);
  m_fileDialog = &chooser;
  const INT_PTR answer = chooser.DoModal(m_hWnd);
  // The chooser is a local object, so the pointer is cleared before any return can leave it
  // dangling.
  m_fileDialog = nullptr;
  if (answer != IDOK) return 0;
  int result = 0;
  std::wstring last;
  std::wstring folder = chooser.GetFolder();
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  for (const std::wstring& name : chooser.GetFileNames()) {
    last = folder.empty() ? name : folder + L"\\" + name;
    result = OpenDocument(last.c_str(), entry);
    if (result == ZQ_OPEN_TOO_MANY) break;
  }
  if (result == ZQ_OPEN_OK) OfferTipsAfterOpen(last.c_str());
  return result;
}

int ReaderUI::OpenCommandLine(const wchar_t* text) {
  // CommandLineToArgvW answers an empty text with the path of the running program, which would
  // then be opened as a document.
  if (!text || !*text) return 0;
  int argc = 0;
  LPWSTR* argv = ::CommandLineToArgvW(text, &argc);
  if (!argv) return 0;
  int result = 0;
  std::wstring last;
  for (int i = 0; i < argc; ++i) {
    // A copy, since the quotes are cut from it and last must outlive the array freed below.
    std::wstring argument = argv[i];
    while (!argument.empty() && argument.front() == L'"') argument.erase(argument.begin());
    while (!argument.empty() && argument.back() == L'"') argument.pop_back();
    last = argument;
    result = OpenDocument(argument.c_str(), kOpenEntryCmdOpen);
    // The first argument that opens ends the loop; later ones are not tried.
    if (result == ZQ_OPEN_OK || result == ZQ_OPEN_TOO_MANY || result == ZQ_OPEN_PENDING) break;
    if (!IsUsersOwnEnd(result)) ShowOpenError(result);
  }
  ::LocalFree(argv);
  if (result == ZQ_OPEN_OK) OfferTipsAfterOpen(last.c_str());
  return result;
}

int ReaderUI::OpenDroppedFiles(const DroppedPathList& paths) {
  POINT c = {};
  ::GetCursorPos(&c);
  if (IntroTipSet* tips = IntroTipSet::Instance()) tips->OnInput(c.x, c.y);
  int result = 0;
  std::wstring last;
  for (const std::wstring& path : paths) {
    last = path;
    result = OpenDocument(path.c_str(), kOpenEntryDragOpen);
    // Left before the error box, as OpenDocument has already shown the one for the limit. A drop
    // goes on after a success, unlike a command line.
    if (result == ZQ_OPEN_TOO_MANY) break;
    if (result != ZQ_OPEN_OK && !IsUsersOwnEnd(result)) ShowOpenError(result);
  }
  if (result == ZQ_OPEN_OK && !m_fileDialog) OfferTipsAfterOpen(last.c_str());
  return result;
}

// wParam tells what lParam stands for: dropped paths, or for other values a command line. Taking
// it passes ownership here, so it is freed on return.
LRESULT ReaderUI::OnOpenFiles(WPARAM wParam, LPARAM lParam) {
  if (wParam == kOpenFilesDropped) {
    std::unique_ptr<DroppedPathList> paths = TakeOpenDroppedFiles(lParam);
    if (paths) OpenDroppedFiles(*paths);
    else TrakLog(L"MessageOpenFiles: a path list this process did not post is refused");
    return 0;
  }
  std::unique_ptr<wchar_t[]> text = TakeOpenCommandLine(lParam);
  if (!text) {
    TrakLog(L"MessageOpenFiles: a command line this process did not post is refused");
    return 0;
  }
  // Shown and focused first, as the open may raise boxes owned by this window.
  if (m_hWnd) {
    ShowDialog(TRUE);
    ::SetActiveWindow(m_hWnd);
    ::SetFocus(m_hWnd);
  }
  OpenCommandLine(text.get());
  return 0;
}

// ---- history

void ReaderUI::FlushHistory() {
  if (m_books) m_books->FlushHistory();
}
