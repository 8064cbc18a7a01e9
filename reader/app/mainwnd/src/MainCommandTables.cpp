// The dispatch tables of the main window: which handler runs for a control's notification, a
// menu command and a hot-key command, and which usage record goes with it.
#include <climits>

#include "app/BookBiz.h"
#include "app/BookList.h"
#include "app/MainCommands.h"
#include "app/OpenEntries.h"

// Three constant tables turn what reaches the main window into MainCommands handlers, and the find
// functions pick the row for a notification, a menu item or a hot-key command. A row is only data:
// MainCommands runs the handler, passes it the row's argument and sends the usage record before
// it, after it or not at all. The first row that fits wins, so order matters where item ranges
// overlap. A menu needs both its rows and an entry in MenuCommandAnswer. The click names below
// tell the usage record where a command came from.
const wchar_t kClickToolBar[] = L"ToolBar";
// Goes with the main menu, the book tools menu and also the File title's print and text items,
// which do not use kClickFileMenu.
const wchar_t kClickMenu[] = L"Menu";
// Goes with the View and Tool titles. The page mode and mouse mode rows carry it without a
// function name, because their handlers choose that name themselves and take the click name from
// m_click.
const wchar_t kClickFileMenu[] = L"FileMenu";
// No row uses this one: MainCommands::OnGlobalHotkey passes it to Record directly, as hot-key rows
// have no fields for a record.
const wchar_t kClickShortCut[] = L"ShortCut";

namespace {

using M = MainCommands;
// The handlers' arguments: which web page and which title menu (0 File .. 3 Help).
enum : int { kHelpPage = 1, kProductPage = 2 };
// These numbers reach the host's OpenTitleMenu unchanged, both from a click on a title and from
// its hot key, so the control table and the hot-key table must agree on them.
enum : int { kFileTitle = 0, kViewTitle = 1, kToolTitle = 2, kHelpTitle = 3 };

}  // namespace

// A row is matched by control id and notification code together, so one control can have several:
// the tab strip has four, for a tab change, a right click, a double click and a click. The
// argument lets controls share a handler, as kToolHand and kToolTextSelect share MouseMode. With a
// null function name RunRow sends no record. The page mode row still carries a click name, because
// its handler needs it for the record it sends.
const std::vector<ControlCommandRow>& ControlCommandTable() {
  // Built on the first call and kept until the program ends. The vector is const and never grows,
  // so the row pointers handed out by FindControlCommand stay valid.
  static const std::vector<ControlCommandRow> rows = {
      {kMainDropArea, kCodeFilesDropped, &M::DropFiles, 0, nullptr, nullptr, kRecordNone},
      {kMainClose, kCodeClick, &M::CloseButton, 0, nullptr, nullptr, kRecordNone},
      {kMainMaximize, kCodeClick, &M::MaximizeButton, 0, nullptr, nullptr, kRecordNone},
      {kMainMinimize, kCodeClick, &M::MinimizeButton, 0, nullptr, nullptr, kRecordNone},
      {kMainMenuButton, kCodeClick, &M::MainMenu, 0, nullptr, nullptr, kRecordNone},
      {kMainTabStrip, kCodeTabChanged, &M::TabChanged, 0, nullptr, nullptr, kRecordNone},
      {kMainTabStrip, kCodeRightClick, &M::TabMenu, 0, nullptr, nullptr, kRecordNone},
      {kMainTabStrip, kCodeDoubleClick, &M::CloseCurrent, 0, nullptr, nullptr, kRecordNone},
      {kMainTabStrip, kCodeClick, &M::MoreDocuments, 0, nullptr, nullptr, kRecordNone},
      {kMainTabClose, kCodeClick, &M::CloseTabOfButton, 0, nullptr, nullptr, kRecordNone},
      {kMainMoreDocuments, kCodeClick, &M::MoreDocuments, 0, nullptr, nullptr, kRecordNone},
      {kMainStartOpen, kCodeClick, &M::OpenDialog, kOpenEntryWelOpen, nullptr, nullptr, kRecordNone},
      {kMainRecentList, kCodeButtonDown, &M::OpenRecent, 0, nullptr, nullptr, kRecordNone},
      {kMainHelpLink, kCodeClick, &M::WebPage, kHelpPage, nullptr, nullptr, kRecordNone},
      {kMainProductLink, kCodeClick, &M::WebPage, kProductPage, nullptr, nullptr, kRecordNone},
      {kMainProductLink2, kCodeClick, &M::WebPage, kProductPage, nullptr, nullptr, kRecordNone},
      {kMainUpdateLink, kCodeClick, &M::UpdateCheck, 0, nullptr, nullptr, kRecordNone},
      {kMainClearHistory, kCodeClick, &M::ClearHistory, 0, nullptr, nullptr, kRecordNone},
      {kMainRemoveRecent, kCodeClick, &M::RemoveRecent, 0, nullptr, nullptr, kRecordNone},
      {kToolOpen, kCodeClick, &M::OpenDialog, kOpenEntryToolBarOpen, nullptr, nullptr, kRecordNone},
      {kToolPrint, kCodeClick, &M::Print, 0, L"Print", kClickToolBar, kRecordBefore},
      {kToolHand, kCodeClick, &M::MouseMode, kMouseHand, L"SelectHand", kClickToolBar,
       kRecordBefore},
      {kToolTextSelect, kCodeClick, &M::MouseMode, kMouseTextSelect, L"SelectText", kClickToolBar,
       kRecordBefore},
      {kToolFit, kCodeClick, &M::Refit, 0, nullptr, nullptr, kRecordNone},
      {kToolFitMenu, kCodeClick, &M::FitMenu, 0, nullptr, nullptr, kRecordNone},
      {kToolFullScreen, kCodeClick, &M::FullScreen, 0, L"FullScreen", kClickToolBar, kRecordBefore},
      {kToolSearch, kCodeClick, &M::Search, 0, L"TextSearch", kClickToolBar, kRecordBefore},
      {kToolSnapshot, kCodeClick, &M::Snapshot, 0, L"Snapshot", kClickToolBar, kRecordBefore},
      {kMainBackgroundButton, kCodeClick, &M::BackgroundMenu, 0, nullptr, nullptr, kRecordNone},
      {kToolBackgroundMenu, kCodeClick, &M::BackgroundMenu, 0, nullptr, nullptr, kRecordNone},
      // The page mode's record names the new mode: the handler sends it.
      {kToolPageMode, kCodeClick, &M::PageMode, 0, nullptr, kClickToolBar, kRecordNone},
      {kToolPrevPage, kCodeClick, &M::PrevPage, 0, L"PrePage", kClickToolBar, kRecordAfter},
      {kToolNextPage, kCodeClick, &M::NextPage, 0, L"NextPage", kClickToolBar, kRecordAfter},
      // The typed page sends its own record (the page timer runs it too).
      {kMainPageEdit, kCodeEditEnter, &M::TypedPage, 0, nullptr, nullptr, kRecordNone},
      {kMainPageEdit, kCodeEditChanged, &M::PageTimer, 0, nullptr, nullptr, kRecordNone},
      {kToolZoomIn, kCodeClick, &M::ZoomIn, 0, L"Enlarge", kClickToolBar, kRecordBefore},
      {kToolZoomOut, kCodeClick, &M::ZoomOut, 0, L"Narrow", kClickToolBar, kRecordBefore},
      {kToolZoomMenu, kCodeClick, &M::ZoomMenu, 0, nullptr, nullptr, kRecordNone},
      {kMainZoomEdit, kCodeEditEnter, &M::TypedZoom, 0, nullptr, nullptr, kRecordNone},
      {kTitleFile, kCodeClick, &M::TitleMenu, kFileTitle, nullptr, nullptr, kRecordNone},
      {kTitleView, kCodeClick, &M::TitleMenu, kViewTitle, nullptr, nullptr, kRecordNone},
      {kTitleTool, kCodeClick, &M::TitleMenu, kToolTitle, nullptr, nullptr, kRecordNone},
      {kTitleHelp, kCodeClick, &M::TitleMenu, kHelpTitle, nullptr, nullptr, kRecordNone},
  };
  return rows;
}

// A row covers the items from firstItem to lastItem, both included; a single command names its id
// twice. The recent files and the zoom steps use real ranges, and their handlers work out the
// entry from the item id. In the zoom-fit menu kItemFitPage finds its own row and every other item
// falls to the INT_MIN to INT_MAX row, which fits the width. With those two rows swapped, fitting
// the page could not be reached. The background menu ends the same way, with scheme 1.
const std::vector<MenuCommandRow>& MenuCommandTable() {
  // Rows of one menu are searched in order: a catch-all row comes last.
  static const std::vector<MenuCommandRow> rows = {
      // Main menu.
      {kMenuMain, kItemOpen, kItemOpen, &M::OpenDialog, kOpenEntryMainMenu, nullptr, nullptr,
       kRecordNone},
      {kMenuMain, kItemPrint, kItemPrint, &M::Print, 0, L"Print", kClickMenu, kRecordBefore},
      {kMenuMain, kItemSettings, kItemSettings, &M::Settings, 0, nullptr, nullptr, kRecordNone},
      {kMenuMain, kItemProductPage, kItemProductPage, &M::WebPage, kProductPage, nullptr, nullptr,
       kRecordNone},
      {kMenuMain, kItemAbout, kItemAbout, &M::About, 0, nullptr, nullptr, kRecordNone},
      {kMenuMain, kItemHelp, kItemHelp, &M::WebPage, kHelpPage, nullptr, nullptr, kRecordNone},
      {kMenuMain, kItemForum, kItemForum, &M::Forum, 0, nullptr, nullptr, kRecordNone},
      {kMenuMain, kItemUpdateCheck, kItemUpdateCheck, &M::UpdateCheck, 0, nullptr, nullptr,
       kRecordNone},
      {kMenuMain, kItemExit, kItemExit, &M::ExitProgram, 0, nullptr, nullptr, kRecordNone},
      {kMenuMain, kItemPdfToText, kItemPdfToText, &M::PdfToText, 0, L"Pdf2Txt", kClickMenu,
       kRecordBefore},
      {kMenuMain, kRecentMenuFirstId, kRecentMenuLastId, &M::RecentEntry, kOpenEntryMainRecord,
       nullptr, nullptr, kRecordNone},
      // A menu of the layouts.
      {kMenuBookTools, kItemBookFullScreen, kItemBookFullScreen, &M::FullScreen, 0, nullptr,
       nullptr, kRecordNone},
      {kMenuBookTools, kItemBookSearch, kItemBookSearch, &M::Search, 0, nullptr, nullptr,
       kRecordNone},
      {kMenuBookTools, kItemBookSnapshot, kItemBookSnapshot, &M::Snapshot, 0, L"Snapshot",
       kClickMenu, kRecordBefore},
      {kMenuBookTools, kItemBookPrint, kItemBookPrint, &M::Print, 0, L"Print", kClickMenu,
       kRecordBefore},
      // Zoom-fit menu.
      {kMenuZoomFit, kItemFitPage, kItemFitPage, &M::FitType, kFitPage, L"PageFit",
       kClickToolBar, kRecordAfter},
      {kMenuZoomFit, INT_MIN, INT_MAX, &M::FitType, kFitWidth, L"WidthFit", kClickToolBar,
       kRecordAfter},
      // Zoom-scale menu.
      {kMenuZoomScale, kItemFirstZoom, kItemLastZoom, &M::ZoomEntry, 0, nullptr, nullptr,
       kRecordNone},
      {kMenuZoomScale, kItemActualSize, kItemActualSize, &M::ActualSize, 0, nullptr, nullptr,
       kRecordNone},
      {kMenuZoomScale, kItemZoomFitPage, kItemZoomFitPage, &M::FitPage, 0, nullptr, nullptr,
       kRecordNone},
      {kMenuZoomScale, kItemZoomFitWidth, kItemZoomFitWidth, &M::FitWidth, 0, nullptr, nullptr,
       kRecordNone},
      // Reading-background menu: entry i is scheme i + 1.
      {kMenuBackground, kItemBackgroundBook, kItemBackgroundBook, &M::ReadingColour, 2,
       L"ReadGround2", kClickToolBar, kRecordAfter},
      {kMenuBackground, kItemBackgroundEyes, kItemBackgroundEyes, &M::ReadingColour, 3,
       L"ReadGround3", kClickToolBar, kRecordAfter},
      {kMenuBackground, kItemBackgroundNight, kItemBackgroundNight, &M::ReadingColour, 4,
       L"ReadGround4", kClickToolBar, kRecordAfter},
      {kMenuBackground, kItemBackgroundParchment, kItemBackgroundParchment, &M::ReadingColour, 5,
       L"ReadGround5", kClickToolBar, kRecordAfter},
      {kMenuBackground, INT_MIN, INT_MAX, &M::ReadingColour, 1, L"ReadGround1", kClickToolBar,
       kRecordAfter},
      // Tab menu: its commands act on the tab it was opened on.
      {kMenuTab, kItemCloseTab, kItemCloseTab, &M::CloseMenuTab, 0, nullptr, nullptr,
       kRecordNone},
      {kMenuTab, kItemCloseOthers, kItemCloseOthers, &M::CloseOthers, 0, nullptr, nullptr,
       kRecordNone},
      {kMenuTab, kItemCloseAll, kItemCloseAll, &M::CloseAll, 0, nullptr, nullptr, kRecordNone},
      // File.
      {kMenuTitleFile, kRecentMenuFirstId, kRecentMenuLastId, &M::RecentEntry,
       kOpenEntryFileMenuRecode, nullptr, nullptr, kRecordNone},
      {kMenuTitleFile, kItemFileOpen, kItemFileOpen, &M::OpenDialog, kOpenEntryFileMenu, nullptr,
       nullptr, kRecordNone},
      {kMenuTitleFile, kItemFilePrint, kItemFilePrint, &M::Print, 0, L"Print", kClickMenu,
       kRecordBefore},
      {kMenuTitleFile, kItemFileExit, kItemFileExit, &M::ExitProgram, 0, nullptr, nullptr,
       kRecordNone},
      {kMenuTitleFile, kItemFilePdfToText, kItemFilePdfToText, &M::PdfToText, 0, L"Pdf2Txt",
       kClickMenu, kRecordBefore},
      // View: the background items' records name the schemes in the menu's own order.
      {kMenuTitleView, kItemBackgroundWhite, kItemBackgroundWhite, &M::ReadingColour, 1,
       L"ReadGround1", kClickFileMenu, kRecordAfter},
      {kMenuTitleView, kItemBackgroundBook, kItemBackgroundBook, &M::ReadingColour, 2,
       L"ReadGround5", kClickFileMenu, kRecordAfter},
      {kMenuTitleView, kItemBackgroundEyes, kItemBackgroundEyes, &M::ReadingColour, 3,
       L"ReadGround2", kClickFileMenu, kRecordAfter},
      {kMenuTitleView, kItemBackgroundNight, kItemBackgroundNight, &M::ReadingColour, 4,
       L"ReadGround3", kClickFileMenu, kRecordAfter},
      {kMenuTitleView, kItemBackgroundParchment, kItemBackgroundParchment, &M::ReadingColour, 5,
       L"ReadGround4", kClickFileMenu, kRecordAfter},
      {kMenuTitleView, kItemViewFullScreen, kItemViewFullScreen, &M::FullScreen, 0, L"FullScreen",
       kClickFileMenu, kRecordAfter},
      {kMenuTitleView, kItemViewPageMode, kItemViewPageMode, &M::PageMode, 0, nullptr,
       kClickFileMenu, kRecordNone},
      // Tool.
      {kMenuTitleTool, kItemToolMouseMode, kItemToolMouseMode, &M::ToggleMouse, 0, nullptr,
       kClickFileMenu, kRecordNone},
      {kMenuTitleTool, kItemToolSnapshot, kItemToolSnapshot, &M::Snapshot, 0, L"Snapshot",
       kClickFileMenu, kRecordAfter},
      {kMenuTitleTool, kItemToolSearch, kItemToolSearch, &M::Search, 0, L"TextSearch",
       kClickFileMenu, kRecordAfter},
      {kMenuTitleTool, kItemToolZoomIn, kItemToolZoomIn, &M::ZoomIn, 0, L"Enlarge",
       kClickFileMenu, kRecordAfter},
      {kMenuTitleTool, kItemToolZoomOut, kItemToolZoomOut, &M::ZoomOut, 0, L"Narrow",
       kClickFileMenu, kRecordAfter},
      {kMenuTitleTool, kItemToolSettings, kItemToolSettings, &M::Settings, 0, nullptr, nullptr,
       kRecordNone},
      // Help.
      {kMenuTitleHelp, kItemHelpUpdateCheck, kItemHelpUpdateCheck, &M::UpdateCheck, 0, nullptr,
       nullptr, kRecordNone},
      {kMenuTitleHelp, kItemHelpHelp, kItemHelpHelp, &M::WebPage, kHelpPage, nullptr, nullptr,
       kRecordNone},
      {kMenuTitleHelp, kItemHelpProductPage, kItemHelpProductPage, &M::WebPage, kProductPage,
       nullptr, nullptr, kRecordNone},
      {kMenuTitleHelp, kItemHelpForum, kItemHelpForum, &M::Forum, 0, nullptr, nullptr,
       kRecordNone},
      {kMenuTitleHelp, kItemHelpAbout, kItemHelpAbout, &M::About, 0, nullptr, nullptr,
       kRecordNone},
  };
  return rows;
}

// The last number of a row is what ExecuteHotkey answers once the handler has run, whatever the
// handler itself returns: 0 for the four title menus, 1 for the rest. Help and the boss key run
// KeyNothing and still answer 1, so the key counts as handled although nothing happens on this
// road. The boss key does its work in OnGlobalHotkey. kHotkeySnapshot has no row, so ExecuteHotkey
// would answer 0 for it.
const std::vector<HotkeyCommandRow>& HotkeyCommandTable() {
  // Rows are keyed by command and not by key, so several commands can share a handler, as
  // kHotkeyCloseTabF4 and kHotkeyCloseTab do.
  static const std::vector<HotkeyCommandRow> rows = {
      {kHotkeyOpen, &M::KeyOpen, 0, 1},
      {kHotkeySettings, &M::KeySettings, 0, 1},
      {kHotkeyHelp, &M::KeyNothing, 0, 1},
      {kHotkeyBossKey, &M::KeyNothing, 0, 1},
      {kHotkeyExit, &M::KeyClose, 0, 1},
      {kHotkeyCloseTabF4, &M::KeyCloseTab, 0, 1},
      {kHotkeyCloseTab, &M::KeyCloseTab, 0, 1},
      {kHotkeyNextTab, &M::KeyNextTab, 0, 1},
      {kHotkeyCloseAll, &M::KeyCloseAll, 0, 1},
      {kHotkeyTitleFile, &M::KeyTitleMenu, kFileTitle, 0},
      {kHotkeyTitleView, &M::KeyTitleMenu, kViewTitle, 0},
      {kHotkeyTitleTool, &M::KeyTitleMenu, kToolTitle, 0},
      {kHotkeyTitleHelp, &M::KeyTitleMenu, kHelpTitle, 0},
  };
  return rows;
}

// Null is an ordinary result here: OnNotify then goes on to check whether the sender lies inside
// the recent list.
const ControlCommandRow* FindControlCommand(int id, uint32_t code) {
  // No pair of id and code is listed twice, so the order of the control rows is free, unlike that
  // of the menu rows.
  for (const ControlCommandRow& row : ControlCommandTable())
    if (row.id == id && row.code == code) return &row;
  return nullptr;
}

// The menu id has to be part of the match because menus share item ids. kItemBackgroundBook, for
// example, sets scheme 2 from the background menu and from the View title, but it is recorded as
// ReadGround2 from the first and as ReadGround5 from the second.
const MenuCommandRow* FindMenuCommand(int menuId, int item) {
  // Both comparisons hold for any int in a row from INT_MIN to INT_MAX, so such a row ends the
  // search for its menu and rows of that menu placed after it would be dead.
  for (const MenuCommandRow& row : MenuCommandTable())
    if (row.menuId == menuId && item >= row.firstItem && item <= row.lastItem) return &row;
  // Reached for an item that has no row in a menu without a catch-all. OnMenuCommand then runs
  // nothing but still gives the menu's answer.
  return nullptr;
}

// Expects a command as the host's HotkeyCommand returns it, not a virtual key. ExecuteHotkey has
// already returned for command 0, so that value is not looked up.
const HotkeyCommandRow* FindHotkeyCommand(int command) {
  for (const HotkeyCommandRow& row : HotkeyCommandTable())
    if (row.command == command) return &row;
  return nullptr;
}

// The answer belongs to the menu and not to the item, and it does not depend on whether a handler
// ran. The tab menu answers 0 and the others 1, so an unknown menu needs a third value: -1 lets
// OnMenuCommand tell it from the tab menu.
int MenuCommandAnswer(int menuId) {
  // A new menu must be entered here as well as in MenuCommandTable. Without an entry OnMenuCommand
  // returns before it looks for a row, and none of the menu's handlers run.
  static const struct {
    int menuId;
    int answer;
  } answers[] = {{kMenuMain, 1},      {kMenuBookTools, 1},  {kMenuZoomFit, 1},
                 {kMenuZoomScale, 1}, {kMenuBackground, 1}, {kMenuTab, 0},
                 {kMenuTitleFile, 1}, {kMenuTitleView, 1},  {kMenuTitleTool, 1},
                 {kMenuTitleHelp, 1}};
  for (const auto& row : answers)
    if (row.menuId == menuId) return row.answer;
  return -1;
}
