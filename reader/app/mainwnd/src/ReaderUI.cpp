// The main window object: hooks, window messages, the message filter, placement and exit.
#include "app/ReaderUI.h"

#include "app/BookBiz.h"
#include "ctl/BkMenu.h"

namespace {
ReaderUI* s_instance = nullptr;
}  // namespace

const wchar_t kTrayWindowTitle[] = L"FolianVespTray";
const wchar_t kProductDisplayName[] = L"福莲阅读器轻享版";

ReaderUI::ReaderUI() {
  m_books = new BookList();
  m_books->SetOwner(this);
  s_instance = this;
}

ReaderUI::~ReaderUI() {
  delete m_books;
  m_books = nullptr;
  if (s_instance == this) s_instance = nullptr;
}

ReaderUI* ReaderUI::Instance() { return s_instance; }

BOOL ReaderUI::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                    LRESULT& lResult, DWORD dwMsgMapID) {
  return CBkDialog::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
}

int ReaderUI::RegisterDropTarget() { return CBkDialog::RegisterDropTarget(); }
void ReaderUI::OnCreated() {}
void ReaderUI::RestorePlacement(bool) {}
int ReaderUI::OnShow(BOOL) { return 0; }
int ReaderUI::CancelFileDialog() { return 1; }
BOOL ReaderUI::PreTranslateMessage(MSG* msg) { return CBkDialog::PreTranslateMessage(msg); }
int ReaderUI::Release() { return CBkDialog::Release(); }
void ReaderUI::OnDestroy() {}
void ReaderUI::Exit() {}
BookBiz* ReaderUI::CurrentBook() { return nullptr; }
void ReaderUI::OfferOpenTip() {}
void ReaderUI::OfferBackgroundTip() {}
void ReaderUI::OnCloseButton() {}
void ReaderUI::OnMinimizeButton() {}
void ReaderUI::OnMaximizeButton() {}
bool ReaderUI::HideToTray() { return false; }
LRESULT ReaderUI::OnSysCommand(WPARAM, BOOL& handled) {
  handled = FALSE;
  return 0;
}
LRESULT ReaderUI::OnSettingChanged(WPARAM, LPARAM) { return 0; }
LRESULT ReaderUI::OnTimerRelay(WPARAM, LPARAM) { return 1; }
LRESULT ReaderUI::OnExtentChanged(WPARAM, LPARAM) { return 1; }
void ReaderUI::OnWindowSize(UINT, int, int) {}
CBkWnd* ReaderUI::Control(int) { return nullptr; }

bool GetHistoryDAO(IZQCommonDAO** out) {
  if (out) *out = nullptr;
  return false;
}
CWString FormatTimeStamp(__time64_t) { return CWString(); }
CWString ReadUrlSetting(const wchar_t*, const wchar_t* defaultValue) {
  return CWString(defaultValue ? defaultValue : L"");
}
bool CloseTopModalWindow() { return false; }
