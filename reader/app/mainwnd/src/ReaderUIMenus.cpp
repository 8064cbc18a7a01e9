// The title menu bar, the popup menus with their item states and the recent submenus.
#include "app/ReaderUI.h"

#include "ctl/BkMenu.h"

int AppendMenuItem(CBkMenuBody*, int) { return -1; }

void ReaderUI::OpenTitleMenu(int) {}
void ReaderUI::TrackTitleMenuMove(POINT) {}
void ReaderUI::TrackTitleMenu(POINT) {}
void ReaderUI::ShowMainMenu() {}
void ReaderUI::SetMenuStates(int, CBkMenu*) {}
void ReaderUI::FillRecentSubmenu(CBkMenuBody*) {}
CBkMenu* ReaderUI::BuildMenu(std::unique_ptr<CBkMenu>&, const wchar_t*) { return nullptr; }
CBkMenu* ReaderUI::GetMenu(int) const { return nullptr; }
