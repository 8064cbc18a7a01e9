#include "app/AboutDialog.h"

#include "winlayer/MessageMap.h"

const wchar_t CAboutDialog::kLayout[] = L"about_dialog.xml";

CAboutDialog::CAboutDialog() = default;
CAboutDialog::~CAboutDialog() = default;

int CAboutDialog::RegisterDropTarget() {
  int result = CBkDialog::RegisterDropTarget();
  for (int id : {kCloseId, kOkId})
    if (CBkWnd* control = FindChildById(id)) control->SetNotify(this);
  return result;
}

int CAboutDialog::OnNotify(const BkNotifyRecord* record) {
  if (!record || record->code != 514 || !record->sender) return 0;
  const int id = record->sender->GetID();
  if (id != kCloseId && id != kOkId) return 0;
  EndDialog(1);
  return 1;
}

BOOL CAboutDialog::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                        LRESULT& lResult, DWORD dwMsgMapID) {
  if (dwMsgMapID == 0) {
    if (uMsg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
      lResult = 0;
      return TRUE;
    }
    BOOL reflected = TRUE;
    LRESULT answer = wl::ReflectNotifications(hWnd, uMsg, wParam, lParam, reflected);
    if (reflected) {
      lResult = answer;
      return TRUE;
    }
  }
  return CBkDialog::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
}
