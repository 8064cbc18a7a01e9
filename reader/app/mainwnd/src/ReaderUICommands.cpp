// The main window's commands: control and menu dispatch, tool-bar menus, hot keys, typed page
// and zoom, drops and web pages. Until they are written every command does nothing.
#include "app/ReaderUI.h"

namespace {
AboutDialogRunner s_aboutRunner = nullptr;
}  // namespace

void SetAboutDialogRunner(AboutDialogRunner runner) { s_aboutRunner = runner; }
AboutDialogRunner GetAboutDialogRunner() { return s_aboutRunner; }
void DestroyMoreBookList(MoreBookListUI*) {}

int ReaderUI::OnNotify(const BkNotifyRecord*) { return 0; }
int ReaderUI::OnControlNotify(int, const BkNotifyRecord*, bool* matched) {
  if (matched) *matched = false;
  return 0;
}
int ReaderUI::OnMenuCommand(int, int) { return 0; }
int ReaderUI::ExecuteHotkey(UINT) { return 0; }
int ReaderUI::OnGlobalHotkey(int) { return 1; }
int ReaderUI::OnDropFiles(const BkNotifyRecord*) { return 0; }
void ReaderUI::ShowMoreDocuments() {}
void ReaderUI::CloseOtherTabs() {}
void ReaderUI::GotoTypedPage() {}
void ReaderUI::SetTypedZoom() {}
void ReaderUI::ShowZoomFitMenu() {}
void ReaderUI::ShowBackgroundMenu() {}
void ReaderUI::ShowZoomScaleMenu() {}
void ReaderUI::ShowSettingsDialog() {}
void ReaderUI::ShowAboutDialog() {}
void ReaderUI::OpenProductPage() {}
void ReaderUI::OpenHelpPage() {}
void ReaderUI::OpenForumPage() {}
void ReaderUI::ReportCommand(const wchar_t*, const wchar_t*) {}
void CALLBACK ReaderUI::PageTimerProc(HWND, UINT, UINT_PTR, DWORD) {}
