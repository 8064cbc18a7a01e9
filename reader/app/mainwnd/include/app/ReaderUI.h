// The reader's one main window, built from the theme's "main.xml": caption buttons, the title
// menu bar, the tool bar, the tab strip of open documents, the start page with the recent list,
// and the area the current document's reading view lies in. It owns the process-wide objects
// of the reading side (the list of open books, the full-screen window, both tips and the
// first-run tips), routes keys and mouse input from the thread's loop, runs every command of
// its controls and menus, and is the one place every open request ends in (OpenDocument).
// UI thread only.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "WString.h"
#include "ZQDAO.h"
#include "ZQRecords.h"
#include "app/AutoUpdate.h"
#include "app/BookList.h"
#include "app/MainLayoutIds.h"
#include "app/MainMenuItems.h"
#include "app/MainRecentList.h"
#include "app/MainTitleMenus.h"
#include "app/OpenEntries.h"
#include "app/OpenFilesMessage.h"
#include "app/RecentListHost.h"
#include "app/TitleMenuHost.h"
#include "dialog/BkDialog.h"
#include "kit/Handles.h"

class BookBiz;
class BookMarkTip;
class BookTipUI;
class CBkMenu;
class CBkMenuBody;
class CBkTabControl;
class CBkTabItem;
class FullScreenReadUI;
class IntroTipSet;
class MoreBookListUI;
namespace wl {
class CFileChooser;
}

// Private messages of the main window.
enum : UINT {
  MessageTimerRelay = 2024,
  // To the main window itself: the views of the books just opened go into their tabs.
  MessageAttachOpened = 2026,
  MessageExit = 3156,
  // To the tray window: hide the main window (from the main window and the boss key).
  MessageHideMainWindow = 6024,
  // To the tray window: show the main window (a second start, the tray's Show).
  MessageShowMainWindow = 3131,
  // To the tray window: the notification-area icon's mouse message in lParam.
  MessageTrayIcon = 1124,
};

// The tray window's title: the main window finds it to hide itself to the tray.
extern const wchar_t kTrayWindowTitle[];  // "FolianVespTray"
// The product's display name, the window title without a document.
extern const wchar_t kProductDisplayName[];  // "福莲阅读器轻享版"

// At most this many documents are open at once.
constexpr int kMaxOpenDocuments = 20;

// The fields of the "Fail" usage report of a failed open, in the order they are sent.
struct OpenFailReport {
  std::wstring ext;        // "txt", "pdf" or "unknown"
  std::wstring fileName;   // UTF-8, percent-encoded
  std::wstring openEntry;  // OpenEntryText
  std::wstring brief;      // the first 32 bytes as 64 hex digits, empty when unreadable
  std::wstring errorCode;  // "1" .. "5"
};
// Whether a result sends the report (2, 3, 4, 5, 7, 8), and its fields.
bool IsReportedOpenFailure(int result);
OpenFailReport MakeOpenFailReport(const wchar_t* path, int entry, int result);
// The text and icon kind of the open-error box of a result.
const wchar_t* OpenErrorText(int result, int* kind);

// The controls whose notifications the main window takes, in the order it takes them.
extern const int kMainNotifySources[41];
// The 18 document controls enabled while a document is open.
extern const int kDocumentControls[18];

// The history store (class 1038 -> data-access factory 2 -> store 17); false without one.
bool GetHistoryDAO(IZQCommonDAO** out);
// The local time of a time value as "%Y-%m-%d_%H-%M-%S"; empty when it cannot be converted.
CWString FormatTimeStamp(__time64_t value);
// Key of section "URL" of the settings file (at most 259 characters), or the default.
CWString ReadUrlSetting(const wchar_t* key, const wchar_t* defaultValue);
// Sends WM_CLOSE to the topmost window of the thread's modal stack; false when it is empty.
bool CloseTopModalWindow();

// The About dialog lives with the program: it sets how the main window's About command runs it.
using AboutDialogRunner = void (*)(HWND owner);
void SetAboutDialogRunner(AboutDialogRunner runner);
AboutDialogRunner GetAboutDialogRunner();

// Every question and error of the main window goes through this (ReaderMessageBox from
// "messagebox.xml" run modally over the owner); tests put a recorder in its place (null: the
// box again). The answer is the box's: 1 OK or Yes, 2 otherwise.
using MessageBoxRunner = int (*)(HWND owner, const wchar_t* text, const wchar_t* caption,
                                 int kind, int style);
void SetMessageBoxRunner(MessageBoxRunner runner);
int RunReaderMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, int kind,
                        int style);

// Its title menu bar and its recent lists are parts it owns (MainTitleMenus, MainRecentList),
// each given only its narrow host interface of this window; it talks to each tab's reading
// view only through IBookView.
class ReaderUI : public CBkDialog,
                 public INotify,
                 public IBookListOwner,
                 private IRecentListHost,
                 private ITitleMenuHost {
 public:
  // Makes the process-wide objects: BookList (with the settings object), the full-screen
  // window, the tip window, the bookmark tip and the first-run tips.
  ReaderUI();
  ~ReaderUI() override;
  ReaderUI(const ReaderUI&) = delete;
  ReaderUI& operator=(const ReaderUI&) = delete;

  // The process's main window object while it lives, else null.
  static ReaderUI* Instance();
  static constexpr const wchar_t* kLayout = L"main.xml";

  // ---- Window, hooks and filter --------------------------------------------------------
  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                            DWORD dwMsgMapID = 0) override;
  // The after-create hook: runs OnCreated (which registers the drop target).
  int RegisterDropTarget() override;
  using CBkDialog::OnCreated;
  void OnCreated();
  // The placement hook.
  void OnPlacement(int show) override { RestorePlacement(show != 0); }
  void RestorePlacement(bool show);
  int OnShow(BOOL show) override;
  // 0 when an open-file dialog was up and has been cancelled, else 1.
  int CancelFileDialog();
  // The thread loop's filter: hot keys, title menus, the current view's keys and mouse.
  BOOL PreTranslateMessage(MSG* msg) override;
  // The container's release when the window goes: closes every book (idempotent).
  int Release() override;
  void OnDestroy();

  // ---- Main-window operations ------------------------------------------------------------
  void Exit();
  // IBookListOwner
  BookBiz* CurrentBook() override;
  void RunCloseButtonAction() override { OnCloseButton(); }
  void OfferOpenTip();
  void OfferBackgroundTip();
  void OnCloseButton();
  void OnMinimizeButton();
  void OnMaximizeButton();
  // Hides the window to the tray (MessageHideMainWindow to the tray window); false without one.
  bool HideToTray();
  LRESULT OnSysCommand(WPARAM command, BOOL& handled);
  LRESULT OnSettingChanged(WPARAM wParam, LPARAM lParam);
  LRESULT OnTimerRelay(WPARAM id, LPARAM lParam);
  LRESULT OnExtentChanged(WPARAM wParam, LPARAM lParam);
  void OnWindowSize(UINT type, int cx, int cy);

  // The parts.
  MainTitleMenus& TitleMenus() { return m_titleMenus; }
  MainRecentList& RecentList() { return m_recentList; }
  BookList* Books() const { return m_books.get(); }

  // Popup menus.
  void ShowMainMenu();
  // Item states of a freshly built menu (by its menu id).
  void SetMenuStates(int menuId, CBkMenu* menu) override;
  // Builds a popup from its layout with this window as owner and notification owner.
  CBkMenu* BuildMenu(std::unique_ptr<CBkMenu>& slot, const wchar_t* layout) override;

  // ---- Commands (dispatch tables, menus, hot keys) ---------------------------------------
  int OnNotify(const BkNotifyRecord* record) override;
  int OnControlNotify(int id, const BkNotifyRecord* record, bool* matched);
  int OnMenuCommand(int menuId, int itemId);
  int ExecuteHotkey(UINT virtualKey);
  int OnGlobalHotkey(int id);
  int OnDropFiles(const BkNotifyRecord* record);
  void ShowMoreDocuments();
  // The main window active and the current document's view focused, so keys reach it.
  void GiveKeysToCurrentView();
  void CloseOtherTabs();
  void GotoTypedPage();
  void SetTypedZoom();
  void ShowZoomFitMenu();
  void ShowBackgroundMenu();
  void ShowZoomScaleMenu();
  void ShowSettingsDialog();
  void ShowAboutDialog();
  void OpenProductPage();
  void OpenHelpPage();
  void OpenForumPage();
  // The usage record of a command ("ClientFunction"); only with a current document.
  void ReportCommand(const wchar_t* func, const wchar_t* click);
  static void CALLBACK PageTimerProc(HWND window, UINT message, UINT_PTR id, DWORD tick);

  // ---- Open road, tabs, recent list -------------------------------------------------------
  int OpenDocument(const wchar_t* path, int entry) override;
  void ShowOpenError(int result);
  int OnTabChanged(const BkNotifyRecord* record);
  void UpdateDocumentControls(int previousCount);
  void CloseCurrentTab();
  void CloseAllTabs();
  CBkTabItem* AppendTab(int templateIndex, CBkTabControl* strip);
  int RemoveTab(int index, CBkTabControl* strip);
  // The open-file dialog; the last open result (0 when nothing was chosen).
  int ShowOpenDialog(int entry);
  // The command line's documents; the last open result (8.101's command-line result).
  int OpenCommandLine(const wchar_t* text);
  int OpenDroppedFiles(const DroppedPathList& paths);
  LRESULT OnOpenFiles(WPARAM wParam, LPARAM lParam);
  // An open ends with its tab; its view is attached to the tab and made active in the posted
  // step that follows (MessageAttachOpened), a book closed meanwhile skipped.
  void AttachLater(BookBiz* book);
  void AttachOpened();
  void ToggleMouseMode();
  void FlushHistory();
  int ShowTabMenu();
  // The tab menu built with its item states (ShowTabMenu pops it up at the cursor).
  CBkMenu* BuildTabMenu();
  int InsertMenuItem(CBkMenuBody* body, int index, int id);
  BookBiz* BookAt(int index);

  // ---- State for the command layer and tests ---------------------------------------------
  CBkTabControl* GetTabStrip() const { return m_tabStrip; }
  CBkWnd* GetStartPage() const { return m_startPage; }
  CBkWnd* GetReadingArea() const { return m_readingArea; }
  CBkWnd* Control(int id) override;
  bool IsInitialised() const { return m_initialised; }
  bool IsLeftDown() const { return m_leftDown; }
  bool IsRightDown() const { return m_rightDown; }
  wl::CFileChooser* GetFileDialog() const { return m_fileDialog; }
  MoreBookListUI* GetMoreBookList() const { return m_moreBookList.get(); }
  // The popup built last for a menu id (null before it was first opened).
  CBkMenu* GetMenu(int menuId) const;

 private:
  // IRecentListHost (Control and OpenDocument above).
  INotify* RecentRowOwner() override { return this; }
  void ReadRecentHistory(int* count, std::vector<COpenHistoryVesp>* out) override;
  bool RecentHistoryStore(IZQCommonDAO** out) override { return GetHistoryDAO(out); }
  // ITitleMenuHost (Control, BuildMenu and SetMenuStates above).
  HWND TitleBarWindow() override { return m_hWnd; }
  bool ReadsFullScreen() override;

  void StorePlacement();
  void SetTitles(BookBiz* book);
  void ShowStartPage(bool show);
  void OfferTipsAfterOpen(const wchar_t* lastPath);

  CBkTabControl* m_tabStrip = nullptr;
  CBkWnd* m_startPage = nullptr;
  CBkWnd* m_readingArea = nullptr;
  CBkWnd* m_toolBar = nullptr;
  CBkWnd* m_toolBarNeighbour = nullptr;
  bool m_initialised = false;
  bool m_leftDown = false;
  bool m_rightDown = false;
  wl::CFileChooser* m_fileDialog = nullptr;
  kit::CIcon m_bigIcon;
  kit::CIcon m_smallIcon;
  bool m_destroyed = false;
  bool m_maximized = false;  // the maximise button's state

  // What the window owns, in the reverse of the order it goes in: the tips and the
  // full-screen window first, then the list of open books, then the menus, the recent lists and
  // the more-documents list.
  std::unique_ptr<MoreBookListUI> m_moreBookList;  // made on first use (ShowMoreDocuments)
  MainRecentList m_recentList;
  // Popup menus, each rebuilt from its layout on every opening.
  std::unique_ptr<CBkMenu> m_mainMenu;
  std::unique_ptr<CBkMenu> m_zoomFitMenu;
  std::unique_ptr<CBkMenu> m_backgroundMenu;
  std::unique_ptr<CBkMenu> m_zoomScaleMenu;
  std::unique_ptr<CBkMenu> m_tabMenu;
  MainTitleMenus m_titleMenus;
  // Process-wide objects made with the window.
  std::unique_ptr<BookList> m_books;
  std::vector<BookBiz*> m_unattached;  // opened, their views not in their tabs yet
  bool m_attachPosted = false;
  std::unique_ptr<FullScreenReadUI> m_fullScreen;
  std::unique_ptr<BookMarkTip> m_markTip;
  std::unique_ptr<BookTipUI> m_tipWindow;
  std::unique_ptr<IntroTipSet> m_introTips;
};
