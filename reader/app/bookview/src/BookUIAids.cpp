// The view's floating aids (arrows, search box, tips), its menus and dialogs.
#include "app/BookBiz.h"
#include "app/BookUI.h"
#include "bk/BkWnd.h"

void BookUI::ShowPageTip(const wchar_t*) {}
void BookUI::ShowPanelTip(const wchar_t*, int) {}
void BookUI::ShowViewTip(const wchar_t*, int, bool) {}
void BookUI::ShowTip(const wchar_t* text) { ShowViewTip(text, 240, false); }
void BookUI::ToggleSearch() { PositionArrows(); }
void BookUI::RepositionSearchBox() {}
void BookUI::ShowSearchBox(bool, bool) {}
void BookUI::ShowSearchResult(int, int) {}
void BookUI::HideAndResetSearch() {}
void BookUI::AddBookmark() {}
void BookUI::OpenPrintDialog() {}
void BookUI::ExportText() {}
bool BookUI::AskPassword(CWString*) { return false; }
void BookUI::ShowWrongPassword() {}
void BookUI::ShowNavigationTip() {}
void BookUI::UpdateArrows(bool) {}
void BookUI::PositionArrows() {}
void BookUI::UpdateArrowSkins() {}
int BookUI::ShowContextMenu() { return 0; }
void BookUI::ShowContextMenu(int, int) { ShowContextMenu(); }
void BookUI::OnViewResized() {
  UpdateZoomControls(m_book ? m_book->GetFitType() : kFitNone, false);
  UpdatePageControls();
  PositionArrows();
}
int BookUI::SetActive(int active) {
  m_active = active ? 1 : 0;
  if (m_active && m_book) {
    UpdateMouseButtons();
    UpdateZoomControls(m_book->GetFitType(), false);
    UpdatePageControls();
    UpdatePageModeControls();
    UpdatePdfTools();
  }
  UpdateArrows(m_active != 0);
  return 0;
}
void BookUI::ToggleNavigation() {}
int BookUI::SaveImageAs() { return 1; }
