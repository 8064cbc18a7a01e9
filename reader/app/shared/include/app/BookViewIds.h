// The ids of the reading view: the page panel's controls ("book_page.xml"), the document tool
// bar's controls it keeps in step beyond those MainLayoutIds.h names, its two context menus and
// their items, and the hot-key table's commands it runs. The layouts and the hot-key table give
// these numbers; the view and its tests name them here. Ids named elsewhere keep that name: the
// tool bar's and the shared menu items' in MainLayoutIds.h, the navigation panel's own controls
// in BookNavgtUI.h.
#pragma once

#include "app/MainLayoutIds.h"

// Controls of the page panel ("book_page.xml").
enum : int {
  kPageViewHost = 1036,  // the engine's window lies over it
  kPageVScroll = 1037,
  kPageHScroll = 1038,
  kNavContainer = 10100,
  kNavTabBar = 10101,
  kNavClose = 10104,
  kNavFirstSpacer = 10106,  // four spacers, 10106-10109: the panel's widths open and closed
  kNavOpen = 10110,
  kNavCollapse = 10111,
  kNavThumbnailTab = 10150,
  kNavCatalogTab = 10151,
};

// Controls of the document tool bar the view shows, hides or labels (beside MainLayoutIds.h's).
enum : int {
  kToolPageModeText = 3013,
  kToolZoomGroup = 3038,
  kToolPageModeGroup = 3039,
  kToolPdfGroup = 3040,
};

// The view's two context menus (their layouts' "id").
enum : int {
  kMenuBookRightClick = 2006,  // "menu_book_rightclick.xml"
  kMenuBookSelection = 2007,   // "menu_book_rightclick_selecttext.xml"
};

// Items of the right-click menu; its fit items and reading backgrounds are MainLayoutIds.h's
// (kItemFitWidth, kItemFitPage, kItemBackgroundWhite ... kItemBackgroundParchment).
enum : int {
  kItemBookMouseMode = 1046,
  kItemBookMenuSearch = 1047,
  kItemBookAddBookmark = 1048,
  kItemBookMenuFullScreen = 1049,
  kItemBookFit = 1050,         // the fit sub-menu's own item: fit width
  kItemBookPageMode = 1051,
  kItemBookBackground = 1052,  // the background sub-menu's own item: the first background
  kItemBookNavigation = 1053,
  kItemBookMenuSnapshot = 1054,
  kItemBookMenuPrint = 1055,
  kItemBookRotate = 1056,  // the rotate sub-menu, PDF only
  kItemBookRotateClockwise = 1073,
  kItemBookRotateCounterClockwise = 1074,
};

// Items of the selection menu.
enum : int {
  kItemBookCopyText = 1075,
  kItemBookCopyImage = 1076,
  kItemBookSaveImage = 1077,
};

// The hot-key table's commands the view runs (BookUI::RunCommand).
enum : int {
  kCmdNextBackground = 51,
  kCmdToggleNavigation = 52,
  kCmdZoomOut = 53,
  kCmdZoomIn = 54,
  kCmdSearch = 55,
  kCmdFitPage = 56,
  kCmdActualSize = 57,
  kCmdFitWidth = 58,
  kCmdTextSelect = 59,
  kCmdHand = 60,
  kCmdPageMode = 61,
  kCmdFullScreen = 62,
  kCmdAddBookmark = 63,
  kCmdEscape = 64,
  kCmdLineUp = 70,
  kCmdLineDown = 71,
  kCmdLeft = 72,
  kCmdRight = 73,
  kCmdFirstPage = 74,
  kCmdPrint = 75,
  kCmdLastPage = 76,
  kCmdSpace = 79,
  kCmdPageUp = 80,
  kCmdPageDown = 81,
  kCmdRotateClockwise = 88,
  kCmdRotateCounterClockwise = 89,
};
