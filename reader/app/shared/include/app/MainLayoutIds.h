// The ids of the main window's layouts: the controls of "main.xml", the menus the window opens
// and their items. The layouts give these ids; the window, its command tables and its tests
// name them here.
#pragma once

// Controls of "main.xml".
enum : int {
  kMainDocumentTools = 1001,
  kMainReadingArea = 1002,
  kMainStartPage = 1003,
  kMainDropArea = 1004,
  kMainCaption = 1005,
  kMainClose = 1006,
  kMainMaximize = 1007,
  kMainMinimize = 1008,
  kMainMenuButton = 1009,
  kMainTitleText = 1010,
  kMainToolBar = 1011,
  kMainTabStrip = 1031,
  kMainTabClose = 1032,
  kMainTabTitle = 1033,
  kMainMoreDocuments = 1034,
  kMainStartOpen = 1046,
  kMainRecentList = 1047,
  kMainHelpLink = 1048,
  kMainProductLink = 1049,
  kMainProductLink2 = 1050,
  kMainUpdateLink = 1051,
  kMainClearHistory = 1052,
  kMainRemoveRecent = 1053,
  kMainEmptyHistory = 1054,
  kMainMenuBar = 10600,
  kTitleFile = 10601,
  kTitleView = 10602,
  kTitleTool = 10603,
  kTitleHelp = 10604,
  // The document tool bar (inside kMainDocumentTools).
  kToolOpen = 3001,
  kToolPrint = 3002,
  kToolHand = 3003,
  kToolTextSelect = 3004,
  kToolFit = 3005,
  kToolFitMenu = 3006,
  kToolFullScreen = 3007,
  kToolSearch = 3008,
  kToolSnapshot = 3009,
  kMainBackgroundButton = 3010,
  kToolBackgroundMenu = 3011,
  kToolPageMode = 3012,
  kMainToolBarNeighbour = 3029,
  kToolPrevPage = 3030,
  kToolNextPage = 3031,
  kMainPageEdit = 3032,
  kMainPageCount = 3033,
  kToolZoomIn = 3034,
  kToolZoomOut = 3035,
  kToolZoomMenu = 3036,
  kMainZoomEdit = 3037,
};

// Menu ids (the menus' "id" in their layouts).
enum : int {
  kMenuMain = 2001,
  kMenuBookTools = 2002,
  kMenuZoomFit = 2003,
  kMenuZoomScale = 2004,
  kMenuBackground = 2005,
  kMenuTab = 2008,
  kMenuTitleFile = 10610,
  kMenuTitleView = 10620,
  kMenuTitleTool = 10630,
  kMenuTitleHelp = 10640,
};

// Items of the main menu ("menu_main.xml") and of the menu of book tools (kMenuBookTools).
enum : int {
  kItemOpen = 1001,
  kItemRecent = 1002,
  kItemPrint = 1003,
  kItemSettings = 1004,
  kItemProductPage = 1005,
  kItemAbout = 1006,
  kItemHelp = 1007,
  kItemForum = 1008,
  kItemUpdateCheck = 1009,
  kItemExit = 1010,
  kItemPdfToText = 1011,
  kItemBookFullScreen = 1012,
  kItemBookSearch = 1013,
  kItemBookSnapshot = 1014,
  kItemBookPrint = 1015,
};

// Items of the tool bar's menus: zoom scale ("menu_book_zoomscale.xml"; 1020 + i are the zoom
// list's entries), zoom fit ("menu_book_zoomadptive.xml") and reading background
// ("menu_book_background.xml", also in the view menu).
enum : int {
  kItemFirstZoom = 1020,
  kItemLastZoom = 1040,
  kItemActualSize = 1041,
  kItemZoomFitPage = 1042,
  kItemZoomFitWidth = 1043,
  kItemBackgroundWhite = 1061,
  kItemBackgroundBook = 1062,
  kItemBackgroundEyes = 1063,
  kItemBackgroundNight = 1064,
  kItemBackgroundParchment = 1065,
  kItemFitWidth = 1071,
  kItemFitPage = 1072,
};

// Items of the tab menu ("menu_book_tab_rightclick.xml").
enum : int {
  kItemCloseTab = 1081,
  kItemCloseOthers = 1082,
  kItemCloseAll = 1083,
};

// The recent documents' items of the main and the file menu: kRecentMenuFirstId + i for the
// record i (at most 8).
enum : int {
  kRecentMenuFirstId = 10000,
  kRecentMenuLastId = 10007,
};

// Items of the title menus ("title_menu_*.xml").
enum : int {
  kItemFileOpen = 10611,
  kItemFilePrint = 10612,
  kItemFileRecent = 10613,
  kItemFileExit = 10614,
  kItemFilePdfToText = 10615,
  kItemViewFullScreen = 10621,
  kItemViewPageMode = 10622,
  kItemViewBackground = 10623,
  kItemToolMouseMode = 10631,
  kItemToolSnapshot = 10632,
  kItemToolSearch = 10633,
  kItemToolZoom = 10634,
  kItemToolZoomIn = 10635,
  kItemToolZoomOut = 10636,
  kItemToolSettings = 10637,
  kItemHelpUpdateCheck = 10641,
  kItemHelpHelp = 10642,
  kItemHelpProductPage = 10643,
  kItemHelpForum = 10644,
  kItemHelpAbout = 10645,
};
