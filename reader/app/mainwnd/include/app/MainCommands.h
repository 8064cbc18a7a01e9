// The main window's commands: what every button, edit, tab-strip and menu notification of the
// main window does, the three tool-bar menus, the typed page and zoom, drops, hot keys and the
// web pages. Dispatch is by tables (sender id and code, or menu id and item id, to a handler);
// the handlers reach the main window and the current document only through the two seams
// below, so the tables and handlers run the same against the real window and a test's record.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/MainLayoutIds.h"
#include "app/NotifyCodes.h"
#include "bk/BkTypes.h"

class CBkMenu;
class CBkTabControl;
class CBkWnd;

// Sources of the usage record ("Click").
extern const wchar_t kClickToolBar[];
extern const wchar_t kClickMenu[];
extern const wchar_t kClickFileMenu[];
extern const wchar_t kClickShortCut[];

// The current document as the commands see it.
class ICommandDocument {
 public:
  virtual bool IsFullScreen() = 0;
  virtual bool IsPdf() = 0;
  virtual bool IsTxt() = 0;
  virtual int PageMode() = 0;  // 1 one page, 3 two pages
  virtual int FitType() = 0;   // 1 width, 2 page
  virtual int ReadingColour() = 0;
  virtual int Zoom() = 0;
  virtual int FitZoom() = 0;
  virtual std::vector<int> ZoomList() = 0;

  virtual void ShowPrint() = 0;
  virtual void EnterFullScreen() = 0;
  virtual void ToggleSearch() = 0;
  virtual void PrevPage() = 0;
  virtual void NextPage() = 0;
  virtual void TogglePageMode() = 0;
  virtual void SetFitType(int type) = 0;
  virtual void SetZoom(int percent) = 0;
  // Fit flag set, the display's fit mode (3 page, 2 width), the fit type and the zoom controls.
  virtual void FitTo(int fitMode, int fitType) = 0;
  virtual void SaveAsText() = 0;
  // The page reached.
  virtual int GotoPage(int page) = 0;
  // The full-screen tool bar hidden while a dialog runs over the full-screen window.
  virtual void ShowFloatBar(bool show) = 0;

 protected:
  ~ICommandDocument() = default;
};

// The main window as the commands see it: its controls and the operations of the window, the
// open road, the tabs and the list of open documents.
class IMainCommandHost {
 public:
  virtual HWND MainWindow() = 0;
  // The window's notification part: owner of the menus it opens.
  virtual INotify* Notifier() = 0;
  virtual CBkWnd* FindControl(int id) = 0;
  virtual CBkTabControl* TabStrip() = 0;
  // Null without a current document.
  virtual ICommandDocument* CurrentDocument() = 0;
  // The popup menu object the window keeps for a menu id (kMenuZoomFit, kMenuZoomScale,
  // kMenuBackground), or null.
  virtual CBkMenu* ToolbarMenu(int menuId) = 0;
  // The full-screen window when it shows a document, else null.
  virtual HWND FullScreenWindow() = 0;

  virtual void ShowOpenDialog(int entry) = 0;
  // Opens record i (0-7) of the recent list the last built menu showed.
  virtual void OpenMenuRecentEntry(int index, int entry) = 0;
  virtual void OnCloseButton() = 0;
  virtual void OnMaximizeButton() = 0;
  virtual void OnMinimizeButton() = 0;
  virtual void ShowMainMenu() = 0;
  virtual void OpenTitleMenu(int index) = 0;  // 0 File .. 3 Help
  virtual int OnTabChanged(const BkNotifyRecord& record) = 0;
  virtual int ShowTabMenu() = 0;
  virtual void CloseCurrentTab() = 0;
  // Closes the document of the tab and removes the tab; false when nothing was closed.
  virtual bool CloseTab(int index) = 0;
  virtual void UpdateDocumentControls(int previousCount) = 0;
  virtual void OpenRecentItem() = 0;
  virtual void ClearHistory() = 0;
  virtual void RemoveRecentItem() = 0;
  virtual void ShowMoreDocuments() = 0;
  virtual void Exit() = 0;
  virtual void ShowAbout() = 0;
  virtual void ShowSettingsDialog(HWND owner) = 0;
  virtual void StartUpdateCheck() = 0;
  virtual void StartSnapshot() = 0;
  // 0 when shown, else the shell's answer (31: no program for it).
  virtual int OpenWebAddress(const wchar_t* address) = 0;
  virtual void ShowNoMailClient() = 0;
  virtual void HideToTray() = 0;
  virtual int MainMenuShown() = 0;  // the setting main_menu_show
  virtual int HotkeyCommand(UINT virtualKey) = 0;
  // The page timer: its id (the main window object) and its procedure, which runs the typed
  // page of that object.
  virtual UINT_PTR PageTimerId() = 0;
  virtual TIMERPROC PageTimerProc() = 0;
  // The tab the tab menu was opened on (-1: none), kept by the window between the right
  // click and the menu's command.
  virtual int TabMenuIndex() = 0;
  virtual void SetTabMenuIndex(int index) = 0;

  // The list of open documents.
  virtual int MouseMode() = 0;
  virtual void SetMouseMode(int mode) = 0;
  virtual void ToggleMouseMode() = 0;
  virtual void RefitCurrent() = 0;
  virtual void ZoomIn() = 0;
  virtual void ZoomOut() = 0;
  virtual void SetZoom(int percent) = 0;
  virtual void SetReadingColour(int scheme) = 0;
  virtual void LeaveFullScreen() = 0;

  virtual void ReportClientFunction(const wchar_t* func, const wchar_t* click, bool fullScreen,
                                    bool isPdf) = 0;

 protected:
  ~IMainCommandHost() = default;
};

class MainCommands;

// When a row's usage record goes out.
enum CommandRecord : int { kRecordNone = 0, kRecordBefore = 1, kRecordAfter = 2 };

using CommandHandler = int (MainCommands::*)(const BkNotifyRecord& record, int arg);

// A control's notification: sender id and code to a handler.
struct ControlCommandRow {
  int id;
  uint32_t code;
  CommandHandler run;
  int arg;
  const wchar_t* func;
  const wchar_t* click;
  CommandRecord record;
};

// A menu command: menu id and an item range to a handler (the record's data is the item id).
struct MenuCommandRow {
  int menuId;
  int firstItem;
  int lastItem;
  CommandHandler run;
  int arg;
  const wchar_t* func;
  const wchar_t* click;
  CommandRecord record;
};

// The hot-key table's commands the main window runs itself (the others go to the view).
enum : int {
  kHotkeyOpen = 1,           // Ctrl+O
  kHotkeySettings = 2,       // Shift+Alt+S
  kHotkeyHelp = 3,           // F1
  kHotkeyExit = 4,           // Ctrl+Q
  kHotkeyCloseTabF4 = 68,    // Ctrl+F4
  kHotkeyNextTab = 69,       // Ctrl+Tab
  kHotkeyCloseTab = 86,      // Ctrl+W
  kHotkeyCloseAll = 87,      // Ctrl+Shift+W
  kHotkeySnapshot = 200,     // system-wide: the snapshot program
  kHotkeyBossKey = 201,      // system-wide: hides the reader
  kHotkeyTitleFile = 230,    // Alt+F .. Alt+H: the title menus
  kHotkeyTitleView = 231,
  kHotkeyTitleTool = 232,
  kHotkeyTitleHelp = 233,
};

// The main window's hot-key commands.
struct HotkeyCommandRow {
  int command;
  int (MainCommands::*run)(int arg);
  int arg;
  int consumed;
};

const std::vector<ControlCommandRow>& ControlCommandTable();
const std::vector<MenuCommandRow>& MenuCommandTable();
const std::vector<HotkeyCommandRow>& HotkeyCommandTable();
// The first row for the sender id and code / the menu and item, null when none.
const ControlCommandRow* FindControlCommand(int id, uint32_t code);
const MenuCommandRow* FindMenuCommand(int menuId, int item);
const HotkeyCommandRow* FindHotkeyCommand(int command);
// What a menu's commands answer: 0 for the tab menu kMenuTab, 1 for the other menus of the window,
// -1 for a menu that is not the window's.
int MenuCommandAnswer(int menuId);

// How web pages are opened (ShellExecuteW's answer folded: 0 shown, else the shell's code);
// tests put a recorder in its place, null gives the shell again.
using WebPageOpener = int (*)(HWND owner, const wchar_t* address);
void SetWebPageOpener(WebPageOpener opener);

// Web pages: the "Product" and "Help" values of the settings file's section "URL" are used
// only as http or https addresses; anything else gives the default.
extern const wchar_t kDefaultProductPage[];
extern const wchar_t kDefaultHelpPage[];
extern const wchar_t kForumPage[];
bool IsWebAddress(const wchar_t* text);
std::wstring ProductPageAddress();
std::wstring HelpPageAddress();

// The states of the three tool-bar menus, set on a menu built from its layout.
struct ToolbarMenuState {
  int pageMode = 1;
  int fitType = 0;
  int readingColour = 1;
  int zoom = 100;
  int fitZoom = 0;
  std::vector<int> zoomList;
};
void ApplyFitMenuState(CBkMenu* menu, const ToolbarMenuState& state);
void ApplyBackgroundMenuState(CBkMenu* menu, const ToolbarMenuState& state);
// Adds the zoom-list items (kItemFirstZoom + index, "%d%%") before the closing items and sets the
// checks.
void FillZoomMenu(CBkMenu* menu, const ToolbarMenuState& state);
// Whether an item's check image (its second child) is shown.
bool IsMenuItemChecked(CBkMenu* menu, int itemId);

class MainCommands {
 public:
  explicit MainCommands(IMainCommandHost* host) : m_host(host) {}
  MainCommands(const MainCommands&) = delete;
  MainCommands& operator=(const MainCommands&) = delete;

  // The main window's INotify answer.
  int OnNotify(const BkNotifyRecord* record);
  // A command of one of the window's menus; the menu's answer (0 for another menu).
  int OnMenuCommand(int menuId, int item);
  int ExecuteHotkey(UINT virtualKey);
  int OnGlobalHotkey(int id);
  int OnDropFiles(const BkNotifyRecord& record);
  void CloseOtherTabs(int keep);
  void GotoTypedPage();
  void SetTypedZoom();
  void StartPageTimer();
  void KillPageTimer();
  void ShowSettingsDialog();
  // The tool-bar menus (only with a current document); the menu shown, else null.
  CBkMenu* ShowFitMenu();
  CBkMenu* ShowBackgroundMenu();
  CBkMenu* ShowZoomMenu();

  // Handlers of the tables.
  int DropFiles(const BkNotifyRecord& record, int);
  int CloseButton(const BkNotifyRecord&, int);
  int MaximizeButton(const BkNotifyRecord&, int);
  int MinimizeButton(const BkNotifyRecord&, int);
  int MainMenu(const BkNotifyRecord&, int);
  int TabChanged(const BkNotifyRecord& record, int);
  int TabMenu(const BkNotifyRecord& record, int);
  int CloseCurrent(const BkNotifyRecord&, int);
  int CloseTabOfButton(const BkNotifyRecord& record, int);
  int MoreDocuments(const BkNotifyRecord&, int);
  int OpenDialog(const BkNotifyRecord&, int entry);
  int OpenRecent(const BkNotifyRecord&, int);
  int WebPage(const BkNotifyRecord&, int page);
  int UpdateCheck(const BkNotifyRecord&, int);
  int ClearHistory(const BkNotifyRecord&, int);
  int RemoveRecent(const BkNotifyRecord&, int);
  int Print(const BkNotifyRecord&, int);
  int MouseMode(const BkNotifyRecord&, int mode);
  int Refit(const BkNotifyRecord&, int);
  int FitMenu(const BkNotifyRecord&, int);
  int FullScreen(const BkNotifyRecord&, int);
  int Search(const BkNotifyRecord&, int);
  int Snapshot(const BkNotifyRecord&, int);
  int BackgroundMenu(const BkNotifyRecord&, int);
  int PageMode(const BkNotifyRecord&, int);
  int PrevPage(const BkNotifyRecord&, int);
  int NextPage(const BkNotifyRecord&, int);
  int TypedPage(const BkNotifyRecord&, int);
  int PageTimer(const BkNotifyRecord&, int);
  int ZoomIn(const BkNotifyRecord&, int);
  int ZoomOut(const BkNotifyRecord&, int);
  int ZoomMenu(const BkNotifyRecord&, int);
  int TypedZoom(const BkNotifyRecord&, int);
  int TitleMenu(const BkNotifyRecord&, int index);
  int Settings(const BkNotifyRecord&, int);
  int About(const BkNotifyRecord&, int);
  int Forum(const BkNotifyRecord&, int);
  int ExitProgram(const BkNotifyRecord&, int);
  int PdfToText(const BkNotifyRecord&, int);
  int RecentEntry(const BkNotifyRecord& record, int entry);
  int FitType(const BkNotifyRecord&, int type);
  int ZoomEntry(const BkNotifyRecord& record, int);
  int ActualSize(const BkNotifyRecord&, int);
  int FitPage(const BkNotifyRecord&, int);
  int FitWidth(const BkNotifyRecord&, int);
  int ReadingColour(const BkNotifyRecord&, int scheme);
  int CloseMenuTab(const BkNotifyRecord&, int);
  int CloseOthers(const BkNotifyRecord&, int);
  int CloseAll(const BkNotifyRecord&, int);
  int ToggleMouse(const BkNotifyRecord&, int);

  // Hot-key handlers.
  int KeyOpen(int);
  int KeySettings(int);
  int KeyNothing(int);
  int KeyClose(int);
  int KeyCloseTab(int);
  int KeyNextTab(int);
  int KeyCloseAll(int);
  int KeyTitleMenu(int index);

 private:
  // The usage record, only with a current document.
  void Record(const wchar_t* func, const wchar_t* click);
  int RunRow(CommandHandler run, const BkNotifyRecord& record, int arg, const wchar_t* func,
             const wchar_t* click, CommandRecord when);
  CBkMenu* PopToolbarMenu(int menuId, const wchar_t* layout, int anchorId, int offsetX,
                          void (*apply)(CBkMenu*, const ToolbarMenuState&));
  void PageModeRecord(const wchar_t* click);
  bool IsRecentListSender(IBkWnd* sender);

  IMainCommandHost* m_host;
  const wchar_t* m_click = nullptr;  // the running row's source
};
