// The dispatch tables of the main window: which handler runs for a control's notification, a
// menu command and a hot-key command, and which usage record goes with it.
#include <climits>

#include "app/MainCommands.h"

const wchar_t kClickToolBar[] = L"ToolBar";
const wchar_t kClickMenu[] = L"Menu";
const wchar_t kClickFileMenu[] = L"FileMenu";
const wchar_t kClickShortCut[] = L"ShortCut";

namespace {

using M = MainCommands;
enum : int { kHelpPage = 1, kProductPage = 2 };

}  // namespace

const std::vector<ControlCommandRow>& ControlCommandTable() {
  static const std::vector<ControlCommandRow> rows = {
      {1004, kCodeFilesDropped, &M::DropFiles, 0, nullptr, nullptr, kRecordNone},
      {1006, kCodeClick, &M::CloseButton, 0, nullptr, nullptr, kRecordNone},
      {1007, kCodeClick, &M::MaximizeButton, 0, nullptr, nullptr, kRecordNone},
      {1008, kCodeClick, &M::MinimizeButton, 0, nullptr, nullptr, kRecordNone},
      {1009, kCodeClick, &M::MainMenu, 0, nullptr, nullptr, kRecordNone},
      {1031, kCodeTabChanged, &M::TabChanged, 0, nullptr, nullptr, kRecordNone},
      {1031, kCodeRightClick, &M::TabMenu, 0, nullptr, nullptr, kRecordNone},
      {1031, kCodeDoubleClick, &M::CloseCurrent, 0, nullptr, nullptr, kRecordNone},
      {1031, kCodeClick, &M::MoreDocuments, 0, nullptr, nullptr, kRecordNone},
      {1032, kCodeClick, &M::CloseTabOfButton, 0, nullptr, nullptr, kRecordNone},
      {1034, kCodeClick, &M::MoreDocuments, 0, nullptr, nullptr, kRecordNone},
      {1046, kCodeClick, &M::OpenDialog, 1, nullptr, nullptr, kRecordNone},
      {1047, kCodeButtonDown, &M::OpenRecent, 0, nullptr, nullptr, kRecordNone},
      {1048, kCodeClick, &M::WebPage, kHelpPage, nullptr, nullptr, kRecordNone},
      {1049, kCodeClick, &M::WebPage, kProductPage, nullptr, nullptr, kRecordNone},
      {1050, kCodeClick, &M::WebPage, kProductPage, nullptr, nullptr, kRecordNone},
      {1051, kCodeClick, &M::UpdateCheck, 0, nullptr, nullptr, kRecordNone},
      {1052, kCodeClick, &M::ClearHistory, 0, nullptr, nullptr, kRecordNone},
      {1053, kCodeClick, &M::RemoveRecent, 0, nullptr, nullptr, kRecordNone},
      {3001, kCodeClick, &M::OpenDialog, 8, nullptr, nullptr, kRecordNone},
      {3002, kCodeClick, &M::Print, 0, L"Print", kClickToolBar, kRecordBefore},
      {3003, kCodeClick, &M::MouseMode, 1, L"SelectHand", kClickToolBar, kRecordBefore},
      {3004, kCodeClick, &M::MouseMode, 2, L"SelectText", kClickToolBar, kRecordBefore},
      {3005, kCodeClick, &M::Refit, 0, nullptr, nullptr, kRecordNone},
      {3006, kCodeClick, &M::FitMenu, 0, nullptr, nullptr, kRecordNone},
      {3007, kCodeClick, &M::FullScreen, 0, L"FullScreen", kClickToolBar, kRecordBefore},
      {3008, kCodeClick, &M::Search, 0, L"TextSearch", kClickToolBar, kRecordBefore},
      {3009, kCodeClick, &M::Snapshot, 0, L"Snapshot", kClickToolBar, kRecordBefore},
      {3010, kCodeClick, &M::BackgroundMenu, 0, nullptr, nullptr, kRecordNone},
      {3011, kCodeClick, &M::BackgroundMenu, 0, nullptr, nullptr, kRecordNone},
      // The page mode's record names the new mode: the handler sends it.
      {3012, kCodeClick, &M::PageMode, 0, nullptr, kClickToolBar, kRecordNone},
      {3030, kCodeClick, &M::PrevPage, 0, L"PrePage", kClickToolBar, kRecordAfter},
      {3031, kCodeClick, &M::NextPage, 0, L"NextPage", kClickToolBar, kRecordAfter},
      // The typed page sends its own record (the page timer runs it too).
      {3032, kCodeEditEnter, &M::TypedPage, 0, nullptr, nullptr, kRecordNone},
      {3032, kCodeEditChanged, &M::PageTimer, 0, nullptr, nullptr, kRecordNone},
      {3034, kCodeClick, &M::ZoomIn, 0, L"Enlarge", kClickToolBar, kRecordBefore},
      {3035, kCodeClick, &M::ZoomOut, 0, L"Narrow", kClickToolBar, kRecordBefore},
      {3036, kCodeClick, &M::ZoomMenu, 0, nullptr, nullptr, kRecordNone},
      {3037, kCodeEditEnter, &M::TypedZoom, 0, nullptr, nullptr, kRecordNone},
      {10601, kCodeClick, &M::TitleMenu, 0, nullptr, nullptr, kRecordNone},
      {10602, kCodeClick, &M::TitleMenu, 1, nullptr, nullptr, kRecordNone},
      {10603, kCodeClick, &M::TitleMenu, 2, nullptr, nullptr, kRecordNone},
      {10604, kCodeClick, &M::TitleMenu, 3, nullptr, nullptr, kRecordNone},
  };
  return rows;
}

const std::vector<MenuCommandRow>& MenuCommandTable() {
  // Rows of one menu are searched in order: a catch-all row comes last.
  static const std::vector<MenuCommandRow> rows = {
      // Main menu.
      {2001, 1001, 1001, &M::OpenDialog, 3, nullptr, nullptr, kRecordNone},
      {2001, 1003, 1003, &M::Print, 0, L"Print", kClickMenu, kRecordBefore},
      {2001, 1004, 1004, &M::Settings, 0, nullptr, nullptr, kRecordNone},
      {2001, 1005, 1005, &M::WebPage, kProductPage, nullptr, nullptr, kRecordNone},
      {2001, 1006, 1006, &M::About, 0, nullptr, nullptr, kRecordNone},
      {2001, 1007, 1007, &M::WebPage, kHelpPage, nullptr, nullptr, kRecordNone},
      {2001, 1008, 1008, &M::Forum, 0, nullptr, nullptr, kRecordNone},
      {2001, 1009, 1009, &M::UpdateCheck, 0, nullptr, nullptr, kRecordNone},
      {2001, 1010, 1010, &M::ExitProgram, 0, nullptr, nullptr, kRecordNone},
      {2001, 1011, 1011, &M::PdfToText, 0, L"Pdf2Txt", kClickMenu, kRecordBefore},
      {2001, 10000, 10007, &M::RecentEntry, 4, nullptr, nullptr, kRecordNone},
      // A menu of the layouts.
      {2002, 1012, 1012, &M::FullScreen, 0, nullptr, nullptr, kRecordNone},
      {2002, 1013, 1013, &M::Search, 0, nullptr, nullptr, kRecordNone},
      {2002, 1014, 1014, &M::Snapshot, 0, L"Snapshot", kClickMenu, kRecordBefore},
      {2002, 1015, 1015, &M::Print, 0, L"Print", kClickMenu, kRecordBefore},
      // Zoom-fit menu.
      {2003, 1072, 1072, &M::FitType, 2, L"PageFit", kClickToolBar, kRecordAfter},
      {2003, INT_MIN, INT_MAX, &M::FitType, 1, L"WidthFit", kClickToolBar, kRecordAfter},
      // Zoom-scale menu.
      {2004, 1020, 1040, &M::ZoomEntry, 0, nullptr, nullptr, kRecordNone},
      {2004, 1041, 1041, &M::ActualSize, 0, nullptr, nullptr, kRecordNone},
      {2004, 1042, 1042, &M::FitPage, 0, nullptr, nullptr, kRecordNone},
      {2004, 1043, 1043, &M::FitWidth, 0, nullptr, nullptr, kRecordNone},
      // Reading-background menu: entry i is scheme i + 1.
      {2005, 1062, 1062, &M::ReadingColour, 2, L"ReadGround2", kClickToolBar, kRecordAfter},
      {2005, 1063, 1063, &M::ReadingColour, 3, L"ReadGround3", kClickToolBar, kRecordAfter},
      {2005, 1064, 1064, &M::ReadingColour, 4, L"ReadGround4", kClickToolBar, kRecordAfter},
      {2005, 1065, 1065, &M::ReadingColour, 5, L"ReadGround5", kClickToolBar, kRecordAfter},
      {2005, INT_MIN, INT_MAX, &M::ReadingColour, 1, L"ReadGround1", kClickToolBar,
       kRecordAfter},
      // Tab menu: its commands act on the tab it was opened on.
      {2008, 1081, 1081, &M::CloseMenuTab, 0, nullptr, nullptr, kRecordNone},
      {2008, 1082, 1082, &M::CloseOthers, 0, nullptr, nullptr, kRecordNone},
      {2008, 1083, 1083, &M::CloseAll, 0, nullptr, nullptr, kRecordNone},
      // File.
      {10610, 10000, 10007, &M::RecentEntry, 6, nullptr, nullptr, kRecordNone},
      {10610, 10611, 10611, &M::OpenDialog, 5, nullptr, nullptr, kRecordNone},
      {10610, 10612, 10612, &M::Print, 0, L"Print", kClickMenu, kRecordBefore},
      {10610, 10614, 10614, &M::ExitProgram, 0, nullptr, nullptr, kRecordNone},
      {10610, 10615, 10615, &M::PdfToText, 0, L"Pdf2Txt", kClickMenu, kRecordBefore},
      // View: the background items' records name the schemes in the menu's own order.
      {10620, 1061, 1061, &M::ReadingColour, 1, L"ReadGround1", kClickFileMenu, kRecordAfter},
      {10620, 1062, 1062, &M::ReadingColour, 2, L"ReadGround5", kClickFileMenu, kRecordAfter},
      {10620, 1063, 1063, &M::ReadingColour, 3, L"ReadGround2", kClickFileMenu, kRecordAfter},
      {10620, 1064, 1064, &M::ReadingColour, 4, L"ReadGround3", kClickFileMenu, kRecordAfter},
      {10620, 1065, 1065, &M::ReadingColour, 5, L"ReadGround4", kClickFileMenu, kRecordAfter},
      {10620, 10621, 10621, &M::FullScreen, 0, L"FullScreen", kClickFileMenu, kRecordAfter},
      {10620, 10622, 10622, &M::PageMode, 0, nullptr, kClickFileMenu, kRecordNone},
      // Tool.
      {10630, 10631, 10631, &M::ToggleMouse, 0, nullptr, kClickFileMenu, kRecordNone},
      {10630, 10632, 10632, &M::Snapshot, 0, L"Snapshot", kClickFileMenu, kRecordAfter},
      {10630, 10633, 10633, &M::Search, 0, L"TextSearch", kClickFileMenu, kRecordAfter},
      {10630, 10635, 10635, &M::ZoomIn, 0, L"Enlarge", kClickFileMenu, kRecordAfter},
      {10630, 10636, 10636, &M::ZoomOut, 0, L"Narrow", kClickFileMenu, kRecordAfter},
      {10630, 10637, 10637, &M::Settings, 0, nullptr, nullptr, kRecordNone},
      // Help.
      {10640, 10641, 10641, &M::UpdateCheck, 0, nullptr, nullptr, kRecordNone},
      {10640, 10642, 10642, &M::WebPage, kHelpPage, nullptr, nullptr, kRecordNone},
      {10640, 10643, 10643, &M::WebPage, kProductPage, nullptr, nullptr, kRecordNone},
      {10640, 10644, 10644, &M::Forum, 0, nullptr, nullptr, kRecordNone},
      {10640, 10645, 10645, &M::About, 0, nullptr, nullptr, kRecordNone},
  };
  return rows;
}

const std::vector<HotkeyCommandRow>& HotkeyCommandTable() {
  static const std::vector<HotkeyCommandRow> rows = {
      {1, &M::KeyOpen, 0, 1},       {2, &M::KeySettings, 0, 1},  {3, &M::KeyNothing, 0, 1},
      {201, &M::KeyNothing, 0, 1},  {4, &M::KeyClose, 0, 1},     {68, &M::KeyCloseTab, 0, 1},
      {86, &M::KeyCloseTab, 0, 1},  {69, &M::KeyNextTab, 0, 1},  {87, &M::KeyCloseAll, 0, 1},
      {230, &M::KeyTitleMenu, 0, 0}, {231, &M::KeyTitleMenu, 1, 0},
      {232, &M::KeyTitleMenu, 2, 0}, {233, &M::KeyTitleMenu, 3, 0},
  };
  return rows;
}

const ControlCommandRow* FindControlCommand(int id, uint32_t code) {
  for (const ControlCommandRow& row : ControlCommandTable())
    if (row.id == id && row.code == code) return &row;
  return nullptr;
}

const MenuCommandRow* FindMenuCommand(int menuId, int item) {
  for (const MenuCommandRow& row : MenuCommandTable())
    if (row.menuId == menuId && item >= row.firstItem && item <= row.lastItem) return &row;
  return nullptr;
}

const HotkeyCommandRow* FindHotkeyCommand(int command) {
  for (const HotkeyCommandRow& row : HotkeyCommandTable())
    if (row.command == command) return &row;
  return nullptr;
}

int MenuCommandAnswer(int menuId) {
  static const struct {
    int menuId;
    int answer;
  } answers[] = {{2001, 1}, {2002, 1},  {2003, 1},  {2004, 1},  {2005, 1},
                 {2008, 0}, {10610, 1}, {10620, 1}, {10630, 1}, {10640, 1}};
  for (const auto& row : answers)
    if (row.menuId == menuId) return row.answer;
  return -1;
}
