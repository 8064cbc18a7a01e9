// The reading test program (not a deliverable): a plain window that reads a .txt through the
// document frame the way the reader will, until the reader exists.
//
//   framereadtest [--script] [book.txt]      (no book: a generated sample novel)
//
// Keys: PageDown/Right/Space next page, PageUp/Left previous, Home/End first/last, wheel
// scrolls, D single or double pages, +/- zoom, Ctrl+O open, B add a bookmark here, F2 rename
// the chosen bookmark, Del remove it, N a second window on the same book, F find "的" (or the
// text after --find), F3/Shift+F3 next/previous hit, Ctrl+A select all, Ctrl+C copy, P preview
// the current page for printing, Ctrl+P print it and the next page into "framereadtest-print.ps"
// beside the program (a PostScript printer of the platform). Double-click a chapter or a bookmark to go there. Every
// notice the engine or the frame sends is printed. Closing a window saves the book's record
// and history entry; the next open resumes there.
// --script runs every feature once after the first page, prints each check and ends with a
// status of 0 when all passed (the check that it reads under a virtual display).
#include <windows.h>
#include <commdlg.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "IZQFrame.h"
#include "ZQDocTypes.h"
#include "ZVCom.h"
#include "kit/Gdi.h"
#include "zvtests/FilePrinter.h"
#include "zvtextgen/SampleBook.h"

namespace {

// The first two are control ids, which come back in the low word of WM_COMMAND; the third is the
// width in pixels of the column with the lists.
enum : int { kChapters = 101, kBookmarks = 102, kPanelWidth = 240 };

std::wstring g_findText = L"\x7684";  // 的
int g_failures = 0, g_checks = 0;

// A failed check is counted and the script goes on. The flush after each line keeps the results
// visible if a later step hangs.
void Check(bool ok, const char* what) {
  ++g_checks;
  if (!ok) ++g_failures;
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  std::fflush(stdout);
}

struct Reader;
// Holds the open windows. NewReader adds to it, and WM_DESTROY removes and deletes the entry; when
// it is empty the program quits.
std::vector<Reader*> g_readers;
// The lists beside the page use the page's face, so the window reads as one.
kit::CFont g_listFont;
Reader* NewReader(const std::wstring& path, int x, int y);

// The per-window notifier: prints every notice and keeps what the script waits for.
class Notifier : public CZVObjectRoot<IZQFrameNotifier, 1013> {
 public:
  // The Reader holds this object in a unique_ptr, so its life is decided there and not by a count
  // of references.
  explicit Notifier(Reader* reader) : m_reader(reader) { SetAutoDelete(false); }
  HRESULT OnExtentChanged(int w, int h) override { return Say("extent %d x %d", w, h); }
  HRESULT OnScrollPosChanged(int x, int y) override { return Say("scroll %d, %d", x, y); }
  HRESULT OnPageChanged() override {
    ++pageChanges;
    return Say("page changed");
  }
  HRESULT ReservedNotify4() override { return 0; }
  HRESULT OnChapterChanged(IZQDocumentCategory* h) override {
    return Say("chapter %ls", h && h->GetTitle() ? h->GetTitle() : L"?");
  }
  HRESULT ReservedNotify6() override { return 0; }
  HRESULT OnContextMenu() override { return Say("context menu"); }
  HRESULT OnThumbnailReady(int i) override { return Say("thumbnail %d", i); }
  HRESULT OnBookmarksChanged() override;
  // The comma prints the notice first and then answers E_FAIL, so no password is supplied.
  HRESULT OnPasswordRequest(IZVString*) override { return Say("password asked (none)"), E_FAIL; }
  HRESULT ReservedNotify11(int, int) override { return 0; }
  HRESULT OnSearchResult(int current, int total) override {
    searchTotal = total;
    searchCurrent = current;
    return Say("search hit %d of %d", current, total);
  }
  HRESULT OnPageShown(int page) override { return Say("page %d shown", page); }
  HRESULT OnError(int code, int a, int b) override { return Say("error %d %d %d", code, a, b); }
  HRESULT OnPrintPreviewReady(HBITMAP preview, int page) override {
    // Zeroed so that a notice without a bitmap reports 0 x 0 and a width of 0.
    BITMAP info = {};
    if (preview) GetObjectW(preview, sizeof info, &info);
    previewPage = page;
    previewWidth = info.bmWidth;
    if (preview) DeleteObject(preview);  // the preview is ours to free
    return Say("print preview of page %d: %d x %d", page, (int)info.bmWidth, (int)info.bmHeight);
  }
  HRESULT OnOpenStatistics(int ms, int size) override;

  // What the script polls. Each Open makes a new Notifier, so the values start afresh with each
  // book. searchTotal starts at -1 to tell "no report yet" from a report of 0 hits.
  bool shown = false;
  int pageChanges = 0, bookmarkNotices = 0, searchTotal = -1, searchCurrent = 0;
  int previewPage = 0, previewWidth = 0;

 private:
  // Prints one notice with the Reader's address in front, which tells two windows on the same book
  // apart. The arguments go to printf unchecked, so they must match the format. It returns 0, so a
  // notice that ends with Say answers success.
  template <class... A>
  HRESULT Say(const char* format, A... args) {
    std::printf("[%p] ", static_cast<void*>(m_reader));
    std::printf(format, args...);
    std::printf("\n");
    std::fflush(stdout);
    return 0;
  }
  Reader* m_reader;
};

struct Reader {
  HWND window = nullptr, view = nullptr, chapters = nullptr, bookmarks = nullptr;
  std::wstring path;
  CZVPtr<IZQFrame> frame;
  std::unique_ptr<Notifier> notifier;
  int mode = ZQ_PAGEMODE_SINGLE, zoom = 100;
  // Runs parallel to the rows of the chapter list box: row 2 jumps to chapterOffsets[2]. Fill and
  // clear both together.
  std::vector<std::wstring> chapterOffsets;

  HRESULT Open(const std::wstring& file, const wchar_t* position);
  void Close();
  void Layout();
  void FillChapters();
  void FillBookmarks();
  CZVPtr<IZQDocumentBookmark> ChosenBookmark();
  CZVPtr<IZQDocumentBookmark> BookmarkAt(int index);
  void Command(WPARAM key);
  // Prints the current page and the next one into PrintedFile(); the frame's answer.
  HRESULT PrintTwoPages();
  // Answers a zeroed position when no book is open.
  ZQPosition Position() {
    ZQPosition p = {};
    if (frame) frame->GetPosition(&p);
    return p;
  }
};

std::wstring PrintedFile() { return zvtextgen::ProgramFolder() + L"\\framereadtest-print.ps"; }

// Needs an open frame, which Command tests before it calls this. The old file is deleted first, so
// that pages found there later come from this job.
HRESULT Reader::PrintTwoPages() {
  DeleteFileW(PrintedFile().c_str());
  // The engine deletes the printer DC when the job ends or fails.
  HDC printer = CreatePortPrinterDC(PrintedFile());
  if (!printer) return E_HANDLE;
  const int page = Position().page;
  // Starting on page 5, the range is 5 to 6.
  const ZQPageRange range = {page, page + 1};
  return frame->Print(printer, 1, &range, 1);
}

// Marks the first page as shown, which the script waits for after each open. It is defined down
// here because it needs the complete Reader.
HRESULT Notifier::OnOpenStatistics(int ms, int size) {
  shown = true;
  // The chapter list is there once the text is: show it beside the first page.
  m_reader->FillChapters();
  return Say("first page after %d ms (%d bytes)", ms, size);
}

// Runs for a change made in another window on the same book too, which is how the second window's
// list follows a rename in the first.
HRESULT Notifier::OnBookmarksChanged() {
  ++bookmarkNotices;
  m_reader->FillBookmarks();
  return Say("bookmarks changed");
}

// Closes the book before, opens the new one with a fresh notifier, then gives the frame its size
// and page mode. A null or empty position passes no start string. The chapters are filled later,
// from OnOpenStatistics.
HRESULT Reader::Open(const std::wstring& file, const wchar_t* position) {
  Close();
  path = file;
  frame.CreateInstance(1018);
  if (!frame) return E_FAIL;
  notifier.reset(new Notifier(this));
  CZVPtr<IZVString> pathText, start;
  pathText.CreateInstance(3);
  pathText->SetString(path.c_str());
  if (position && *position) {
    start.CreateInstance(3);
    start->SetString(position);
  }
  ZQOpenParams params = {sizeof(ZQOpenParams), nullptr, nullptr, notifier.get(), view,
                         nullptr, start.p, nullptr, nullptr};
  const HRESULT hr = frame->Open(pathText.p, &params);
  std::printf("open %ls: %08lx\n", path.c_str(), static_cast<unsigned long>(hr));
  if (FAILED(hr)) {
    // Without this, the tests for a null frame elsewhere would take the failed one for an open
    // book.
    frame.Release();
    return hr;
  }
  frame->ReservedDisplay1(1);
  RECT r;
  GetClientRect(view, &r);
  // Layout could not pass the size on earlier, since it ran in NewReader before there was a frame.
  frame->SetViewRect(r);
  frame->SetPageMode(mode);
  frame->SetActionMode(0);
  SetWindowTextW(window, (L"framereadtest - " + path).c_str());
  FillBookmarks();
  return hr;
}

// Takes the notifier off before closing, so that Open can then replace it without the old frame
// still pointing to it. With no frame it does nothing, so a second call, as when a window closed
// by the script is destroyed, is harmless.
void Reader::Close() {
  if (!frame) return;
  frame->SetFrameNotifier(nullptr);
  const HRESULT hr = frame->Close();
  std::printf("close: %08lx\n", static_cast<unsigned long>(hr));
  frame.Release();
  SendMessageW(chapters, LB_RESETCONTENT, 0, 0);
  SendMessageW(bookmarks, LB_RESETCONTENT, 0, 0);
  chapterOffsets.clear();
}

// Puts the two lists in a column on the left and the view in the rest. The lower list takes what
// the upper leaves, so an odd height loses no pixel: 801 gives 400 and 401.
void Reader::Layout() {
  RECT r;
  GetClientRect(window, &r);
  const int half = (r.bottom - r.top) / 2;
  MoveWindow(chapters, 0, 0, kPanelWidth, half, TRUE);
  MoveWindow(bookmarks, 0, half, kPanelWidth, r.bottom - half, TRUE);
  MoveWindow(view, kPanelWidth, 0, r.right - kPanelWidth, r.bottom, TRUE);
  RECT v;
  GetClientRect(view, &v);
  if (frame) frame->SetViewRect(v);
}

// Rebuilds the list box and chapterOffsets in one pass. It follows siblings from the root node and
// does not descend, so entries below that level are not listed.
void Reader::FillChapters() {
  SendMessageW(chapters, LB_RESETCONTENT, 0, 0);
  chapterOffsets.clear();
  IZVTree* tree = nullptr;
  if (!frame || FAILED(frame->GetChapterList(&tree)) || !tree) return;
  IZVInterface* node = nullptr;
  tree->GetRoot(&node);
  while (node) {
    CZVPtr<IZQDocumentCategory> item;
    item.QueryFrom(node);
    // A node without this interface is left out of both the list box and chapterOffsets, so the
    // row numbers still match.
    if (item) {
      SendMessageW(chapters, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item->GetTitle()));
      chapterOffsets.push_back(item->GetPosition());
    }
    // The next node is fetched before the current one is released. It starts as null, so a call
    // that sets nothing ends the loop.
    IZVInterface* next = nullptr;
    tree->GetNextSibling(node, &next);
    node->Release();
    node = next;
  }
  tree->Release();
}

// Reads the list anew on each call. It answers an empty pointer for no frame, a failed read or a
// negative index, so LB_ERR (-1) can be passed straight in.
CZVPtr<IZQDocumentBookmark> Reader::BookmarkAt(int index) {
  CZVPtr<IZQDocumentBookmark> bookmark;
  CZVPtr<IZVList> list;
  if (!frame || index < 0 || FAILED(frame->GetBookmarkList(list.Receive())) || !list) return bookmark;
  CZVPtr<IZVInterface> item;
  if (SUCCEEDED(list->GetAt(static_cast<unsigned>(index), item.Receive()))) bookmark.QueryFrom(item.p);
  return bookmark;
}

CZVPtr<IZQDocumentBookmark> Reader::ChosenBookmark() {
  int index = static_cast<int>(SendMessageW(bookmarks, LB_GETCURSEL, 0, 0));
  // With no row chosen, the first bookmark is taken; the script relies on this when it sends F2
  // and Del without a click.
  if (index < 0) index = 0;
  return BookmarkAt(index);
}

// Adds rows in the order of the frame's list, because a row number is later handed to BookmarkAt
// as the index.
void Reader::FillBookmarks() {
  SendMessageW(bookmarks, LB_RESETCONTENT, 0, 0);
  CZVPtr<IZVList> list;
  if (!frame || FAILED(frame->GetBookmarkList(list.Receive())) || !list) return;
  for (unsigned i = 0; i < list->GetCount(); ++i) {
    CZVPtr<IZQDocumentBookmark> b = BookmarkAt(static_cast<int>(i));
    if (b) SendMessageW(bookmarks, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(b->GetLabel()));
  }
}

// Carries out one key for the window, whether it was typed or sent by the script. Without an open
// book it does nothing.
void Reader::Command(WPARAM key) {
  if (!frame) return;
  // GetKeyState reads the key table of this thread, so the script can hold Shift or Ctrl by
  // changing that table.
  const bool control = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
  switch (key) {
    case VK_NEXT: case VK_RIGHT: case VK_SPACE: frame->NextPage(); break;
    case VK_PRIOR: case VK_LEFT: frame->PrevPage(); break;
    case VK_HOME: frame->FirstPage(); break;
    case VK_END: frame->LastPage(); break;
    case 'D':
      // The mode is kept in the Reader, so the next book opened in this window starts with it.
      mode = mode == ZQ_PAGEMODE_SINGLE ? ZQ_PAGEMODE_DOUBLE : ZQ_PAGEMODE_SINGLE;
      frame->SetPageMode(mode);
      break;
    case VK_OEM_PLUS: case VK_ADD: frame->SetZoom(zoom += 10, nullptr); break;
    case VK_OEM_MINUS: case VK_SUBTRACT:
      // Steps of 10 from 100 stop at 30: 40 still goes down to 30, and 30 stays.
      if (zoom > 30) frame->SetZoom(zoom -= 10, nullptr);
      break;
    case 'B': {
      CZVPtr<IZVString> position;
      position.CreateInstance(3);
      frame->GetPositionString(position.p, nullptr);
      CZVPtr<IZVList> list;
      frame->GetBookmarkList(list.Receive());
      // Numbered by count, so the third bookmark gets 3. After a removal a number can come up
      // again; the code here finds bookmarks by row, not by label.
      const std::wstring label = L"\x4E66\x7B7E " + std::to_wstring(list ? list->GetCount() + 1 : 1);
      frame->AddBookmark(0, label.c_str(), position->GetString());
      break;
    }
    case VK_F2:
      if (CZVPtr<IZQDocumentBookmark> b = ChosenBookmark())
        frame->SetBookmarkLabel(b.p, (std::wstring(b->GetLabel()) + L" *").c_str());
      break;
    case VK_DELETE:
      if (CZVPtr<IZQDocumentBookmark> b = ChosenBookmark()) frame->RemoveBookmark(b.p);
      break;
    case 'N': NewReader(path, 120, 120); break;
    case 'F': {
      int start[2] = {0, -1};
      // The hits are reported through OnSearchResult, so the script waits on the notifier after
      // this key.
      frame->Find(g_findText.c_str(), start);
      break;
    }
    case VK_F3: shift ? frame->FindPrevious() : frame->FindNext(); break;
    case 'A': if (control) frame->SelectAll(); break;
    case 'C': if (control) frame->CopySelection(); break;
    case 'P': {
      if (control) {
        std::printf("print asked: %08lx\n", static_cast<unsigned long>(PrintTwoPages()));
        break;
      }
      kit::CClientDC screen(nullptr);
      // The bitmap arrives in OnPrintPreviewReady; the script checks there for the width of 200
      // asked for here.
      const HRESULT hr = frame->GetPrintPreview(Position().page, screen.Get(), 200, 283, 0);
      std::printf("print preview asked: %08lx\n", static_cast<unsigned long>(hr));
      break;
    }
    case 'O':
      if (control) {
        // Must start empty, since the dialog takes the buffer's content as the first file name to
        // offer.
        wchar_t file[MAX_PATH] = {};
        OPENFILENAMEW ofn = {sizeof ofn};
        ofn.hwndOwner = window;
        ofn.lpstrFilter = L"Text\0*.txt\0All\0*.*\0";
        ofn.lpstrFile = file;
        ofn.nMaxFile = MAX_PATH;
        ofn.Flags = OFN_FILEMUSTEXIST;
        if (GetOpenFileNameW(&ofn)) Open(file, nullptr);
      }
      break;
    default: break;
  }
}

// Finds the Reader by its main window or its view. While CreateWindowExW is still running the
// handle is not stored yet, so early messages get null here.
Reader* ReaderOf(HWND hwnd) {
  for (Reader* r : g_readers)
    if (r->window == hwnd || r->view == hwnd) return r;
  return nullptr;
}

// Serves both window classes, the main window and the view. Moving the view therefore leads back
// into Layout once; that second move changes no size, so it sends no further WM_SIZE and the chain
// ends.
LRESULT CALLBACK ReaderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Reader* r = ReaderOf(hwnd);
  switch (msg) {
    case WM_SIZE:
      if (r) r->Layout();
      return 0;
    case WM_MOUSEWHEEL:
      // One notch of the wheel is 120, which gives a scroll of 3, or -3 the other way.
      if (r && r->frame) r->frame->ScrollBy(GET_WHEEL_DELTA_WPARAM(wParam) / 40);
      return 0;
    case WM_KEYDOWN:
      if (r) r->Command(wParam);
      return 0;
    case WM_COMMAND:
      if (r && HIWORD(wParam) == LBN_DBLCLK) {
        const int index = static_cast<int>(SendMessageW(reinterpret_cast<HWND>(lParam), LB_GETCURSEL, 0, 0));
        // chapterOffsets has entries only while a frame is open, so the range test also covers a
        // window without a book.
        if (LOWORD(wParam) == kChapters && index >= 0 && index < (int)r->chapterOffsets.size())
          r->frame->GotoOffsetString(r->chapterOffsets[index].c_str());
        if (LOWORD(wParam) == kBookmarks)
          if (CZVPtr<IZQDocumentBookmark> b = r->BookmarkAt(index)) r->frame->GotoPositionString(b->GetPosition());
        // The double-click left the focus in the list box, where page keys would move the
        // selection as well.
        SetFocus(hwnd);
      }
      return 0;
    case WM_CLOSE:
      // The book is closed while its view window still exists; DestroyWindow then leads to
      // WM_DESTROY, which deletes the Reader.
      if (r) r->Close();
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      // The main window gets this message before its children. When the view's own arrives, the
      // Reader is already gone and r is null.
      if (r) {
        g_readers.erase(std::find(g_readers.begin(), g_readers.end(), r));
        delete r;
      }
      if (g_readers.empty()) PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Makes a window with its lists and view and opens the book in it. The Reader joins g_readers
// first, so that ReaderOf can find it during Layout and Open. If the book fails to open, the
// window stays and the pointer is still returned.
Reader* NewReader(const std::wstring& path, int x, int y) {
  Reader* r = new Reader;
  g_readers.push_back(r);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  r->window = CreateWindowExW(0, L"FrameReadTest", L"framereadtest", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              x, y, 1240, 900, nullptr, nullptr, instance, nullptr);
  // Without LBS_SORT new rows are appended, which keeps the row numbers equal to the indexes in
  // chapterOffsets.
  r->chapters = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", nullptr,
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, 0, 0, 1, 1, r->window,
                                reinterpret_cast<HMENU>(kChapters), instance, nullptr);
  r->bookmarks = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", nullptr,
                                 WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, 0, 0, 1, 1, r->window,
                                 reinterpret_cast<HMENU>(kBookmarks), instance, nullptr);
  // A control does not copy its font, so g_listFont must outlive the windows.
  for (HWND list : {r->chapters, r->bookmarks})
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(g_listFont.Get()), FALSE);
  r->view = CreateWindowExW(0, L"FrameReadTestView", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                            0, 0, 1, 1, r->window, nullptr, instance, nullptr);
  // The WM_SIZE sent during creation found no Reader, so the first layout is done by hand.
  r->Layout();
  if (FAILED(r->Open(path, nullptr))) std::printf("cannot open %ls\n", path.c_str());
  return r;
}

// Handles messages until the condition holds or the time is up, and answers whether it held. The
// unsigned difference survives the wrap of GetTickCount: from 0xFFFFFFF0 to 0x10 is 32 ms.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // Wakes on new input or after 10 ms, so the condition and the timeout are tested again even
    // when no message comes.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

// Answers empty text when the clipboard cannot be opened or holds no text. The handle stays the
// clipboard's, so the text is copied and the handle is not freed.
std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const wchar_t* p = static_cast<const wchar_t*>(GlobalLock(data))) text = p;
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

// Every feature once, as a person would use them, through the window's own key handling.
int RunScript(const std::wstring& path) {
  Reader* a = g_readers.front();
  // SendMessageW returns after the key has been handled, so a check can follow at once unless the
  // result comes by a later notice.
  auto key = [&](Reader* r, WPARAM k) { SendMessageW(r->window, WM_KEYDOWN, k, 0); };
  Check(PumpUntil([&] { return a->notifier && a->notifier->shown; }, 20000), "the first page is shown");
  key(a, VK_NEXT);
  key(a, VK_NEXT);
  Check(a->Position().page == 3, "two page keys turn to page 3");
  key(a, 'D');
  // A condition that is never true makes this a plain wait of 500 ms during which messages are
  // still handled.
  PumpUntil([&] { return false; }, 500);
  key(a, VK_NEXT);
  Check(a->Position().page >= 3, "double pages turn too");
  key(a, 'D');
  PumpUntil([&] { return false; }, 500);
  key(a, VK_ADD);
  int zoom = 0;
  a->frame->GetZoom(&zoom);
  Check(zoom == 110, "zoom in");
  key(a, VK_SUBTRACT);
  a->FillChapters();
  Check(a->chapterOffsets.size() > 2, "the chapter list is found");
  if (a->chapterOffsets.size() > 2) {
    a->frame->GotoOffsetString(a->chapterOffsets[2].c_str());
    PumpUntil([&] { return false; }, 300);
    Check(a->Position().page > 1, "a chapter of the list is shown");
  }
  key(a, 'B');
  // Expects a book without earlier bookmarks. The Del near the end removes this one again, so that
  // the next run finds none.
  Check(SendMessageW(a->bookmarks, LB_GETCOUNT, 0, 0) == 1, "a bookmark is added here");
  key(a, 'N');
  Reader* b = g_readers.back();
  Check(b != a && PumpUntil([&] { return b->notifier && b->notifier->shown; }, 20000),
        "a second window opens the same book");
  Check(SendMessageW(b->bookmarks, LB_GETCOUNT, 0, 0) == 1, "the second window sees the bookmark");
  key(a, VK_F2);
  Check(b->notifier->bookmarkNotices == 1, "the second window hears of the rename");
  wchar_t label[64] = {};
  SendMessageW(b->bookmarks, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(label));
  Check(std::wstring(label).find(L" *") != std::wstring::npos, "and shows the new label");
  // This deletes the Reader behind b, so b must not be used from here on.
  SendMessageW(b->window, WM_CLOSE, 0, 0);
  key(a, 'F');
  // The first wait takes a report of 0 hits too; the second needs at least one.
  Check(PumpUntil([&] { return a->notifier->searchTotal >= 0; }, 20000), "the search reports");
  Check(PumpUntil([&] { return a->notifier->searchTotal > 0; }, 20000), "the search finds hits");
  const int first = a->notifier->searchCurrent;
  key(a, VK_F3);
  Check(a->notifier->searchCurrent == first + 1, "F3 shows the next hit");
  // A second step forward, so that going back has something to undo: from hit 1 the keys lead to
  // 2, 3 and back to 2, which is first + 1.
  SendMessageW(a->window, WM_KEYDOWN, VK_F3, 0);
  {
    BYTE state[256];
    GetKeyboardState(state);
    // The high bit makes GetKeyState negative, which Command reads as held. It is cleared after
    // the key, or later keys would count as shifted.
    state[VK_SHIFT] = 0x80;
    SetKeyboardState(state);
    key(a, VK_F3);
    state[VK_SHIFT] = 0;
    SetKeyboardState(state);
  }
  Check(a->notifier->searchCurrent == first + 1, "Shift+F3 goes back one hit");
  // Emptied so that text copied earlier by something else cannot pass the check below.
  OpenClipboard(nullptr), EmptyClipboard(), CloseClipboard();
  {
    // Ctrl held for the copy commands.
    BYTE state[256];
    GetKeyboardState(state);
    state[VK_CONTROL] = 0x80;
    SetKeyboardState(state);
    key(a, 'A');
    key(a, 'C');
    state[VK_CONTROL] = 0;
    SetKeyboardState(state);
  }
  Check(!ClipboardText().empty(), "the selection is copied");
  key(a, 'P');
  Check(PumpUntil([&] { return a->notifier->previewPage > 0; }, 15000),
        "a print preview of the current page");
  Check(a->notifier->previewWidth == 200, "the preview has the size asked for");
  // The preview's print window is ready now: two pages go to the platform's PostScript printer.
  std::wstring firstLine;
  {
    CZVPtr<IZVString> position, excerpt;
    position.CreateInstance(3);
    excerpt.CreateInstance(3);
    a->frame->GetPositionString(position.p, excerpt.p);
    // Takes up to 12 characters and leaves out blanks, including the wide space U+3000, to look
    // for them in the printed page.
    for (const wchar_t* c = excerpt->GetString(); *c && firstLine.size() < 12; ++c)
      if (!iswspace(*c) && *c != 0x3000) firstLine += *c;
  }
  const HRESULT printed = a->PrintTwoPages();
  Check(SUCCEEDED(printed), "the frame takes a print job of two pages");
  Check(PumpUntil([&] {
          // Starts at 1, so a call that sets nothing counts as still printing.
          int busy = 1;
          a->frame->IsPrinting(&busy);
          return busy == 0;
        }, 60000),
        "the job ends");
  PostScriptSummary ps;
  // Reads the file again until it shows both pages or 5 seconds pass; ps keeps the last reading
  // for the checks below.
  PumpUntil([&] { return (ps = ReadPostScript(PrintedFile())).pages == 2; }, 5000);
  Check(ps.isPostScript && ps.pages == 2, "two pages are printed into the file");
  Check(ps.pages == 2 && ps.pageText[0].size() > 100 && ps.pageText[1].size() > 100,
        "each printed page draws its text");
  // The page count is tested before pageText is indexed, and an empty firstLine is refused because
  // find would match it anywhere.
  Check(ps.pages == 2 && !firstLine.empty() && ps.pageText[0].find(firstLine) != std::wstring::npos,
        "the first printed page begins with the page's text");
  // Page and position string are taken before the close, since the frame is released there.
  const ZQPosition before = a->Position();
  CZVPtr<IZVString> resume;
  resume.CreateInstance(3);
  a->frame->GetPositionString(resume.p, nullptr);
  key(a, VK_DELETE);
  Check(SendMessageW(a->bookmarks, LB_GETCOUNT, 0, 0) == 0, "the bookmark is removed");
  a->Close();
  // Open makes a new notifier, so shown is false again and the wait is for this opening; only then
  // is the page compared.
  Check(SUCCEEDED(a->Open(path, resume->GetString())) &&
            PumpUntil([&] { return a->notifier->shown; }, 20000) && a->Position().page == before.page,
        "the book reopens where it was closed");
  std::printf("script: %d passed, %d failed\n", g_checks - g_failures, g_failures);
  a->Close();
  return g_failures ? 1 : 0;
}

}  // namespace

// Loads the component base, registers the modules and window classes, then opens the first window
// and runs either the script or the message loop. Of several plain arguments the last is the book.
int wmain(int argc, wchar_t** argv) {
  bool script = false;
  std::wstring path;
  for (int i = 1; i < argc; ++i) {
    std::wstring arg = argv[i];
    if (arg == L"--script") script = true;
    else if (arg == L"--find" && i + 1 < argc) g_findText = argv[++i];
    else path = arg;
  }
  if (path.empty()) path = zvtextgen::SampleBookBesideProgram();
  std::printf("framereadtest: the reading path through the document frame (the reader is not built yet)\n");
  // The order matters: the factory is asked for only once the library has loaded.
  if (!LoadLibraryW(L"ZVComBase.dll") || !ZVGetFactory()) {
    std::printf("ZVComBase.dll not found\n");
    return 1;
  }
  IZVFactory* factory = ZVGetFactory();
  const std::wstring folder = zvtextgen::ProgramFolder() + L"\\..\\program\\";
  // Comes before NewReader, whose Open is the first to create components.
  factory->RegisterModules((folder + L"Z*.dll").c_str(), nullptr);

  WNDCLASSW wc = {};
  wc.lpfnWndProc = ReaderProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // A class brush may be a system colour's index plus one, cast to a brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"FrameReadTest";
  RegisterClassW(&wc);
  // The same structure registers the view's class with another name and background, so ReaderProc
  // handles it too.
  wc.lpszClassName = L"FrameReadTestView";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  RegisterClassW(&wc);

  // The negative height asks for characters of 14 units rather than a line cell of 14. The font
  // must exist before NewReader hands it to the lists.
  g_listFont.Reset(CreateFontW(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                               DEFAULT_PITCH, L"\x5FAE\x8F6F\x96C5\x9ED1"));
  NewReader(path, 40, 40);
  int status = 0;
  if (script) {
    status = RunScript(path);
    while (!g_readers.empty()) DestroyWindow(g_readers.back()->window);
  } else {
    MSG msg;
    // GetMessageW gives 0 for WM_QUIT and -1 for an error, so both end the loop.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      // Keys pressed in the engine's view reach the window's key handling too.
      if (msg.message == WM_KEYDOWN) {
        HWND top = GetAncestor(msg.hwnd, GA_ROOT);
        // A key already meant for the main window is left to DispatchMessageW; sending it here as
        // well would turn two pages.
        if (top != msg.hwnd && ReaderOf(top)) SendMessageW(top, WM_KEYDOWN, msg.wParam, msg.lParam);
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // Comes after the windows are gone and their Readers have let go of their frames.
  factory->FreeUnusedModules(true);
  return status;
}
