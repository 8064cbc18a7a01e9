// The open road: open results and entries, tabs, closing, the open dialog, command lines and
// drops, and the start page's recent list.
#include "app/ReaderUI.h"

const int kMainNotifySources[41] = {
    1006, 1007, 1008, 1009, 10601, 10602, 10603, 10604, 10610, 10620, 10630, 10640, 3001, 3002,
    3003, 3004, 3005, 3006, 3007, 3008, 3009, 3010, 3011, 3012, 3030, 3031, 3034, 3035, 3036,
    3032, 3037, 1034, 1046, 1053, 1047, 1004, 1048, 1049, 1050, 1051, 1052};
const int kDocumentControls[18] = {3002, 3003, 3004, 3005, 3006, 3007, 3008, 3009, 3010,
                                   3011, 3012, 3030, 3031, 3034, 3035, 3036, 3032, 3037};

const wchar_t* OpenEntryText(int) { return L""; }
bool IsReportedOpenFailure(int) { return false; }
OpenFailReport MakeOpenFailReport(const wchar_t*, int, int) { return OpenFailReport(); }
const wchar_t* OpenErrorText(int, int* kind) {
  if (kind) *kind = 2;
  return L"";
}

int ReaderUI::OpenDocument(const wchar_t*, int) { return ZQ_OPEN_FAILED; }
void ReaderUI::ShowOpenError(int) {}
int ReaderUI::OnTabChanged(const BkNotifyRecord*) { return 1; }
void ReaderUI::UpdateDocumentControls(int) {}
void ReaderUI::CloseCurrentTab() {}
void ReaderUI::CloseAllTabs() {}
CBkTabItem* ReaderUI::AppendTab(int, CBkTabControl*) { return nullptr; }
int ReaderUI::RemoveTab(int, CBkTabControl*) { return -1; }
int ReaderUI::ShowOpenDialog(int) { return 0; }
int ReaderUI::OpenCommandLine(const wchar_t*) { return 0; }
int ReaderUI::OpenDroppedFiles(const DroppedPathList&) { return 0; }
LRESULT ReaderUI::OnOpenFiles(WPARAM wParam, LPARAM lParam) {
  if (wParam == kOpenFilesDropped)
    delete reinterpret_cast<DroppedPathList*>(lParam);
  else
    delete[] reinterpret_cast<wchar_t*>(lParam);
  return 0;
}
void ReaderUI::ToggleMouseMode() {}
void ReaderUI::RefreshRecentList() {}
void ReaderUI::OpenRecentItem() {}
void ReaderUI::RemoveRecentItem() {}
void ReaderUI::ClearHistory() {}
void ReaderUI::FlushHistory() {}
int ReaderUI::OpenMenuRecentEntry(int, int) { return 0; }
int ReaderUI::ShowTabMenu() { return 1; }
int ReaderUI::InsertMenuItem(CBkMenuBody*, int, int) { return -1; }
BookBiz* ReaderUI::BookAt(int) { return nullptr; }
void ReaderUI::SetTitles(BookBiz*) {}
void ReaderUI::ShowStartPage(bool) {}
void ReaderUI::AddRecentRow(const COpenHistoryVesp&) {}
void ReaderUI::UpdateEmptyHistoryHint() {}
void ReaderUI::OfferTipsAfterOpen(const wchar_t*) {}
