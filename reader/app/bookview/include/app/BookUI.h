// The reading view of one open document: it owns the window the engine draws into and keeps
// the scroll bars, the navigation panel's place, the main tool bar, the page-turn arrows, the
// search box, the full-screen tool bar and the tips in step with the document. Its business
// object (BookBiz) creates and owns it; the open road attaches it to the document's tab page.
// It runs on the UI thread only.
#pragma once

#include <windows.h>

#include <string>

#include "IZQFrame.h"
#include "WString.h"
#include "app/BookViewPort.h"
#include "app/FullScreenView.h"
#include "bk/BkTypes.h"
#include "winlayer/WindowObject.h"

class BookBiz;
class BookUI;
class CBkWnd;
class CBkScroll;
class CBkMenu;
class CBookSearchWin;
class BookArrowLeft;
class BookArrowRight;
class BookToolbarUI;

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
  WL_END_MSG_MAP()

  static const DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

 private:
  LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&) { return 0; }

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

class BookUI : public INotify, public IBookView, public IFullScreenView, public IFloatBarOwner {
 public:
  BookUI(HWND mainWindow, BookBiz* book, IZQFrame* frame);
  virtual ~BookUI();
  BookUI(const BookUI&) = delete;
  BookUI& operator=(const BookUI&) = delete;

  // The maker BookBiz::Init uses (SetBookViewMaker(&BookUI::Make)).
  static IBookView* Make(HWND mainWindow, BookBiz* book, IZQFrame* frame);

  // Construction and attachment.
  void Attach(CBkWnd* pagePanel, CBkWnd* mainToolArea);
  void StartReadingClock(int openEntry);
  HWND GetViewWindow();

  // Layout and scroll bars.
  void OnViewSized();
  void OnExtentChanged(bool singlePage, int width, int height) override;
  void RelayoutScrollBars();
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
  void ScrollScreenUp();
  void ScrollScreenDown();
  void PrevPage();
  void NextPage();
  int GotoPageNumber(int page);
  void ZoomIn();
  void ZoomOut();
  void SelectTextTool();
  void SelectHandTool();
  void CopyText();
  void CopyImage();
  void ToggleSearch();
  void RepositionSearchBox();
  void ShowSearchBox(bool show, bool reset);
  void ShowSearchResult(int current, int total) override;
  void AddBookmark();
  void EnterFullScreen();
  void LeaveFullScreen() override;
  void OpenPrintDialog() override;
  void ExportText();
  bool AskPassword(CWString* password) override;
  void ShowWrongPassword() override;
  void ShowTip(const wchar_t* text) override;
  void ShowNavigationTip();

  // Full-screen tool bar and arrows.
  bool IsInFloatBarZone(POINT screenPoint);
  bool IsOverFloatBar(POINT screenPoint);
  void ShowFloatBar();
  void HideFloatBar(bool animated);
  // The bar's state (BookToolbarFade::State; 0 without a bar).
  int FloatBarState();
  // The bar's count and turn buttons follow the page count (the typed page is left alone).
  void RefreshFloatBarPage() override;
  BookToolbarUI* GetFloatBar() const { return m_floatBar; }
  void UpdateArrows(bool show) override;
  void PositionArrows();
  void UpdateArrowSkins() override;

  // Command layer: keys, wheel, notifications, menus.
  int OnKeyCommand(UINT virtualKey);
  // Runs one command of the hot-key table (the key lookup done); 1 as OnKeyCommand answers.
  int RunCommand(int command);
  int ShowContextMenu();
  // The menu for what lies under the cursor, rebuilt and adjusted but not shown; null when
  // none opens (no document, a layout that does not load).
  CBkMenu* BuildContextMenu();
  int OnNotify(const BkNotifyRecord* record) override;
  int OnMouseWheel(int delta);
  int OnMouseEvent(POINT screenPoint, UINT keyFlags);
  void OnViewResized();
  int SetActive(int active);
  void ToggleNavigation();
  int SaveImageAs();
  // The choices of the two save dialogs for a document title.
  static BookFileChoice SaveImageChoice(const wchar_t* title);
  static BookFileChoice ExportTextChoice(const wchar_t* title);
  // Null puts the window layer's chooser back.
  static void SetFileChooser(BookFileChooser chooser);

  // Mouse and key routing.
  int OnButtonDown(POINT screenPoint);
  int OnButtonUp(POINT screenPoint);
  void BeginDrag(POINT screenPoint);
  int DragMove(POINT screenPoint, UINT keyFlags);
  void EndDrag();
  bool CanCaptureDrag();
  bool IsPointInView(POINT screenPoint);
  void AutoScrollStep(int direction);
  void UpdateCursor(POINT screenPoint);
  bool IsWheelForOthers();
  bool IsCommandForFocus(int command);
  int HandleCommandInFocus(int command);

  // IBookView
  HWND ViewWindow() override { return GetViewWindow(); }
  bool IsActive() override { return m_active != 0; }
  bool IsFullScreen() override { return m_fullScreen != 0; }
  bool GetScrollBarState(bool vertical, int* pos, int* minimum, int* maximum) override;
  void ShowContextMenu(int x, int y) override;
  void SetOpenStatistics(int openMs, int fileSize) override;
  void HideAndResetSearch() override;
  void GotoPage(int page) override { GotoPageNumber(page); }

  // State read by the command layer, the routing and tests.
  BookBiz* GetBook() const { return m_book; }
  IZQFrame* GetDocument() const { return m_frame; }
  CBkWnd* GetPagePanel() const { return m_pagePanel; }
  CBkWnd* GetMainToolArea() const { return m_mainToolArea; }
  bool IsNavigationExpanded() const { return m_navigationExpanded != 0; }
  int GetNavigationTab() const { return m_navigationTab; }
  int GetDragState() const { return m_dragState; }
  int GetAutoScrollDirection() const { return m_autoScrollDirection; }
  bool IsScrollFeedback() const { return m_scrollFeedback != 0; }
  bool IsEffectRunning() const { return m_effectRunning != 0; }
  void SetEffectRunning(bool on) { m_effectRunning = on ? 1 : 0; }
  const BookReadingClock& GetReadingClock() const { return m_clock; }
  CBkMenu* GetRightClickMenu() const { return m_rightClickMenu; }
  CBkMenu* GetSelectionMenu() const { return m_selectionMenu; }
  CBookSearchWin* GetSearchBox() const { return m_searchBox; }
  BookArrowLeft* GetLeftArrow() const { return m_leftArrow; }
  BookArrowRight* GetRightArrow() const { return m_rightArrow; }
  // The page mode of the document, -1 without one.
  int PageMode();

  // The clock of the reading time (GetTickCount unless a test sets another).
  using TickSource = DWORD (*)();
  static void SetTickSource(TickSource source);

 private:
  // The floating aids and menus: made with the view, gone with it.
  void CreateAids();
  void DestroyAids();
  // The window the aids float over: the page panel's host (the full-screen window in full
  // screen), else the main window.
  HWND AidsOwner();
  bool IsSearchBoxShowing();
  bool IsSearchBoxFocused();
  void HideTips();
  bool IsMenuShowing();
  // The full-screen tool bar's window exists and the bar is fading in or shown.
  bool FloatBarFadingInOrShown();
  // The window of the bar's page-number edit (1061), null without one.
  HWND FloatBarPageEdit();
  // Notifications of the menus and the navigation panel's controls; -1 when not theirs.
  int OnAidNotify(const BkNotifyRecord* record);
  int RunMenuCommand(int item);
  int RunSelectionCommand(int item);
  void BuildRightClickMenu(CBkMenu* menu);
  void FitWidthCommand();
  void FitPageCommand();
  int OnNavigationNotify(const BkNotifyRecord* record);
  void OnNavigationTabSelected(int index);
  void ReportNavigation(const wchar_t* source);
  void ShowMessage(const wchar_t* text, const wchar_t* title, int kind);
  CBkWnd* FindTool(int id);
  CBkWnd* FindPanel(int id);
  CBkScroll* VScroll();
  CBkScroll* HScroll();
  void PageModeRefresh(int mode);
  void ShowPageTip(const wchar_t* text);
  void ShowPanelTip(const wchar_t* text, int width);
  void ShowViewTip(const wchar_t* text, int width, bool replaceText);
  void ReportClientFunction(const wchar_t* func, const wchar_t* source);
  void SendReadingReport();
  int HandleVScroll(const BkNotifyRecord* record);
  int HandleHScroll(const BkNotifyRecord* record);
  static DWORD Now();
  int ClientWidthOfView();
  // Keeps the engine's window over the view host control.
  void PlaceViewWindow();
  void GetViewClientSize(int* width, int* height);
  // Full screen (BookUIFullScreen.cpp): the page panel's host window (the main window without
  // one), the aids following it, the bar's controls, and the view's part leaving with it.
  HWND PagePanelHost();
  void MoveFloatingAids();
  void UpdateFloatBarZoom();
  void UpdateFloatBarPage();
  void ReleaseFullScreen();

  HWND m_mainWindow = nullptr;
  CBkWnd* m_pagePanel = nullptr;
  CBkWnd* m_mainToolArea = nullptr;
  CBkWnd* m_navContainer = nullptr;
  CBkWnd* m_navContent = nullptr;
  CBkWnd* m_spacer[4] = {};  // 10106-10109
  CBkWnd* m_navTabBar = nullptr;
  CBkWnd* m_viewHost = nullptr;
  CBkWnd* m_expandButton = nullptr;
  CBkWnd* m_collapseButton = nullptr;
  BookToolbarUI* m_floatBar = nullptr;
  BookBiz* m_book = nullptr;
  BookView* m_view = nullptr;
  IZQFrame* m_frame = nullptr;
  int m_active = 1;
  int m_navigationExpanded = 0;
  int m_navigationTab = -1;
  int m_scrollFeedback = 1;
  int m_fullScreen = 0;
  int m_effectRunning = 0;
  // Owned: made by CreateAids, deleted by DestroyAids.
  CBkMenu* m_rightClickMenu = nullptr;
  CBkMenu* m_selectionMenu = nullptr;
  CBookSearchWin* m_searchBox = nullptr;
  int m_searchBoxShown = 0;
  BookArrowLeft* m_leftArrow = nullptr;
  BookArrowRight* m_rightArrow = nullptr;
  int m_dragState = 0;
  POINT m_pressPoint = {0, 0};
  int m_pressScroll[2] = {0, 0};
  int m_autoScrollDirection = 0;
  BookReadingClock m_clock;
};

// Window ancestry tests (false for a null window or one that is not a window).
bool IsWindowWithin(HWND window, HWND ancestor);
bool IsOutsideChildChain(HWND window, HWND ancestor);
bool IsWindowAtPoint(HWND window, POINT screenPoint);

// The timer procedure of the middle-button auto-scroll (the timer id is the view).
void CALLBACK AutoScrollTimerProc(HWND window, UINT message, UINT_PTR id, DWORD tick);
