// The reading view of one open document: it owns the window the engine draws into and keeps
// the scroll bars, the navigation panel's place, the main tool bar, the page-turn arrows, the
// search box, the full-screen tool bar and the tips in step with the document. Its business
// object (BookBiz) creates and owns it; the open road attaches it to the document's tab page.
// It runs on the UI thread only.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "IZQFrame.h"
#include "WString.h"
#include "app/BookViewAids.h"
#include "app/BookViewCommands.h"
#include "app/BookViewFullScreen.h"
#include "app/BookViewFullScreenHost.h"
#include "app/BookViewMenus.h"
#include "app/BookViewPanel.h"
#include "app/BookViewPort.h"
#include "app/BookViewRouting.h"
#include "app/WindowAncestry.h"
#include "app/FullScreenView.h"
#include "bk/BkTypes.h"
#include "winlayer/WindowObject.h"

class BookBiz;
class BookUI;
class CBkWnd;
class CBkScroll;

// What the view asks a save-file chooser for. The program runs the window layer's chooser
// (wl::CFileChooser); tests answer in its place (BookUI::SetFileChooser).
struct BookFileChoice {
  std::wstring defaultExt;  // empty: none
  std::wstring fileName;    // the initial name
  DWORD flags = 0;          // OFN_ flags
  std::wstring filter;      // description and pattern pairs, double-NUL-ended
};
// True with the chosen path after OK.
using BookFileChooser = bool (*)(const BookFileChoice& choice, HWND owner, std::wstring* path);

// Scroll-bar record of GetVScrollInfo and GetHScrollInfo: seven 32-bit fields.
struct BookScrollInfo {
  int size;  // 28
  int mask;  // 0
  int minimum;
  int maximum;
  int page;
  int position;
  int reserved;  // 0
};
static_assert(sizeof(BookScrollInfo) == 28, "seven 32-bit fields");

// The window the engine draws into. Its background is the engine's: WM_ERASEBKGND erases
// nothing, and WM_SIZE tells the view to lay out again.
class BookView : public wl::CWindowObject {
 public:
  explicit BookView(BookUI* ui) : m_ui(ui) {}

  WL_WINDOW_CLASS(nullptr, CS_HREDRAW | CS_VREDRAW, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1),
                  IDC_ARROW)

  WL_BEGIN_MSG_MAP(BookView)
    WL_MESSAGE_HANDLER(WM_SIZE, OnSize)
    WL_MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
    WL_MESSAGE_HANDLER(kBookViewArrowsDue, OnArrowsDue)
  WL_END_MSG_MAP()

  static const DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

 private:
  LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
  LRESULT OnArrowsDue(UINT, WPARAM, LPARAM, BOOL&);

  BookUI* m_ui;
};

// The reading clock: the reading time split by page mode and full screen. Ticks are given by
// the caller so the split can be checked without waiting.
struct BookReadingClock {
  DWORD bookTime = 0;          // windowed, a page mode other than 1
  DWORD normalTime = 0;        // windowed, single page (1)
  DWORD bookTimeScreen = 0;    // full screen, a page mode other than 1
  DWORD normalTimeScreen = 0;  // full screen, single page
  int openEntry = 0;
  int lastPageMode = -1;
  DWORD openTick = 0;
  DWORD lastTick = 0;
  int openMs = 0;
  int fileSize = 0;

  void Start(int entry, DWORD now);
  // Adds the time since the last tick to the total of (full screen, the last page mode).
  void Add(bool fullScreen, DWORD now);
  // Whether the open is reported at all: 0 < open duration < 10000 ms.
  bool ShouldReport() const { return openMs > 0 && openMs < 10000; }
};

// The view is composed of parts it owns: its floating aids (arrows, search box, tips), full
// screen with its tool bar, its two context menus, and the routing of its mouse and keys. Each
// part is given only the narrow interfaces it needs: the page panel (IBookViewPanel), the
// command sink (IBookViewCommands), the full-screen host (IFullScreenHost), and the other
// parts' own (IFloatingAids, IFloatBarState, IContextMenuState). The interfaces the business
// object, the main window and the full-screen window call are answered here, from the part each
// call belongs to.
class BookUI : public INotify,
               public IBookView,
               public IFullScreenView,
               public IFloatBarOwner,
               public IBookViewPanel,
               public IBookViewCommands,
               public IFullScreenHost {
 public:
  BookUI(HWND mainWindow, BookBiz* book, IZQFrame* frame);
  virtual ~BookUI();
  BookUI(const BookUI&) = delete;
  BookUI& operator=(const BookUI&) = delete;

  // The maker BookBiz::Init uses (SetBookViewMaker(&BookUI::Make)).
  static std::unique_ptr<IBookView> Make(HWND mainWindow, BookBiz* book, IZQFrame* frame);

  // The parts.
  BookViewAids& Aids() { return m_aids; }
  BookViewFullScreen& FullScreen() { return m_fullScreen; }
  BookViewMenus& Menus() { return m_menus; }
  BookViewRouting& Routing() { return m_routing; }

  // Construction and attachment.
  void Attach(CBkWnd* pagePanel, CBkWnd* mainToolArea) override;
  void StartReadingClock(int openEntry) override;
  HWND GetViewWindow();

  // Layout and scroll bars.
  // The engine's window changed size (BookView's WM_SIZE).
  void OnViewSized();
  void OnExtentChanged(bool singlePage, int width, int height) override;
  void RelayoutScrollBars() override;
  void SyncScrollBars(int x, int y) override;
  void GetVScrollInfo(BookScrollInfo* out);
  void GetHScrollInfo(BookScrollInfo* out);
  bool IsHScrollVisible();
  void SetNavigationExpanded(bool expanded);

  // Tool-bar refresh.
  void UpdateZoomControls(int fitType, bool showZoomTip) override;
  void UpdatePageControls() override;
  void UpdatePageModeControls() override;
  void UpdateMouseButtons() override;
  void UpdatePdfTools() override;
  void ApplyMouseMode(int mode) override;

  // Commands.
  void PrevPage() override;
  void NextPage() override;
  int GotoPageNumber(int page) override;
  void ZoomIn() override;
  void ZoomOut() override;
  void CopyText() override;
  void ToggleSearch() override;
  void ShowSearchResult(int current, int total) override;
  void EnterFullScreen() override;
  void LeaveFullScreen() override;
  void OpenPrintDialog() override;
  void ExportText() override;
  bool AskPassword(CWString* password) override;
  void ShowWrongPassword() override;
  void ShowTip(const wchar_t* text) override;
  void ShowNavigationTip() override;

  // Full-screen tool bar and arrows, as the full-screen window and the document ask for them.
  bool IsInFloatBarZone(POINT screenPoint) override;
  bool IsOverFloatBar(POINT screenPoint) override;
  void ShowFloatBar() override;
  void HideFloatBar(bool animated) override;
  void ShowFloatBar(bool show) override;
  int FloatBarState() override;
  // The bar's count and turn buttons follow the page count (the typed page is left alone).
  void RefreshFloatBarPage() override;
  void UpdateArrows(bool show) override;
  void UpdateArrowSkins() override;

  // Command layer: keys, wheel, notifications, menus.
  int OnKeyCommand(UINT virtualKey) override;
  // Runs one command of the hot-key table (the key lookup done); 1 as OnKeyCommand answers.
  int RunCommand(int command) override;
  int OnNotify(const BkNotifyRecord* record) override;
  int OnMouseWheel(int delta) override;
  int OnMouseEvent(POINT screenPoint, UINT keyFlags) override;
  void OnViewResized() override;
  void SetActive(bool active) override;
  void ToggleNavigation() override;
  int SaveImageAs() override;
  // The choices of the two save dialogs for a document title.
  static BookFileChoice SaveImageChoice(const wchar_t* title);
  static BookFileChoice ExportTextChoice(const wchar_t* title);
  // Null puts the window layer's chooser back.
  static void SetFileChooser(BookFileChooser chooser);

  // Mouse input the windows' filters pass on (the routing's).
  int OnButtonDown(POINT screenPoint) override;
  int OnButtonUp(POINT screenPoint) override;
  void EndDrag() override;
  void EndAutoScroll() override;
  bool IsWheelForOthers() override;

  // IBookView
  HWND ViewWindow() override { return GetViewWindow(); }
  bool IsActive() override { return m_active; }
  bool IsFullScreen() override { return m_fullScreen.IsOn(); }
  bool GetScrollBarState(bool vertical, int* pos, int* minimum, int* maximum) override;
  void ShowContextMenu(int x, int y) override;
  void SetOpenStatistics(int openMs, int fileSize) override;
  void HideAndResetSearch() override;
  void GotoPage(int page) override { GotoPageNumber(page); }
  BookBiz* GetBook() const override { return m_book; }

  // The view's state as the tests read it.
  bool IsNavigationExpanded() const override { return m_navigationExpanded; }
  int GetNavigationTab() const { return m_navigationTab; }
  bool IsScrollFeedback() const { return m_scrollFeedback; }
  bool IsEffectRunning() const { return m_effectRunning; }
  void SetEffectRunning(bool on) { m_effectRunning = on; }
  const BookReadingClock& GetReadingClock() const { return m_clock; }
  // The page mode of the document, -1 without one.
  int PageMode() override;

  // The clock of the reading time (GetTickCount unless a test sets another).
  using TickSource = DWORD (*)();
  static void SetTickSource(TickSource source);

 private:
  // IBookViewPanel: the page panel the parts work in.
  CBkWnd* GetPagePanel() const override { return m_pagePanel; }
  CBkWnd* ViewHost() const override { return m_viewHost; }
  HWND MainWindow() const override { return m_mainWindow; }
  CBkWnd* FindTool(int id) override;
  CBkWnd* FindPanel(int id) override;
  void PlaceViewWindow() override;

  // IBookViewCommands: what the menus run beyond the public commands.
  void AddBookmark() override;
  void ApplyFit(int fitType) override;
  void CopyImage() override;
  void ReportClientFunction(const wchar_t* func, const wchar_t* source) override;

  // IFullScreenHost.
  IFullScreenView* ScreenView() override { return this; }
  IFloatBarOwner* BarOwner() override { return this; }
  void OnFullScreenEntering() override { SetNavigationExpanded(false); }
  void OnFullScreenChanged(bool wasOn) override;
  void OnFloatBarComing() override { m_menus.CloseRightClickMenu(); }

  // One screen up or down; where the scroll cannot move, a page before or after is turned to
  // (the previous one from its bottom), else the first-page or last-page tip.
  void ScrollScreenUp();
  void ScrollScreenDown();
  int OnNavigationNotify(const BkNotifyRecord* record);
  void OnNavigationTabSelected(int index);
  void ReportNavigation(const wchar_t* source);
  void ShowMessage(const wchar_t* text, const wchar_t* title, int kind);
  CBkScroll* VScroll();
  CBkScroll* HScroll();
  void PageModeRefresh(int mode);
  void SendReadingReport();
  int HandleVScroll(const BkNotifyRecord* record);
  int HandleHScroll(const BkNotifyRecord* record);
  static DWORD Now();
  int ClientWidthOfView();
  // A turn back refused at the very start still reaches the document as a request.
  void AskForTheStart();
  // The view window goes before the aids: WM_SIZE during its destruction must not reach a
  // half-destroyed view.
  void DestroyViewWindow();

  HWND m_mainWindow = nullptr;
  CBkWnd* m_pagePanel = nullptr;
  CBkWnd* m_mainToolArea = nullptr;
  CBkWnd* m_navContainer = nullptr;
  CBkWnd* m_navContent = nullptr;
  CBkWnd* m_spacer[4] = {};  // kNavFirstSpacer and the three after it
  CBkWnd* m_navTabBar = nullptr;
  CBkWnd* m_viewHost = nullptr;
  CBkWnd* m_expandButton = nullptr;
  CBkWnd* m_collapseButton = nullptr;
  BookBiz* m_book = nullptr;
  IZQFrame* m_frame = nullptr;
  std::unique_ptr<BookView> m_view;
  bool m_active = true;
  bool m_navigationExpanded = false;
  bool m_placementHeld = false;  // the attach places the view once, after the panel's layout
  int m_navigationTab = -1;
  bool m_scrollFeedback = true;
  bool m_effectRunning = false;
  BookReadingClock m_clock;
  // The parts, each made after the parts it is given; the destructor takes full screen and the
  // view window down first, then the parts go in the reverse of this order.
  BookViewAids m_aids;
  BookViewFullScreen m_fullScreen;
  BookViewMenus m_menus;
  BookViewRouting m_routing;
};



