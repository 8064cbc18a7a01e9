/*
 * Shows the modal about box laid out by kLayout. Once the controls exist, RegisterDropTarget hooks
 * the close and OK buttons to this object and fills in the version text read from the program
 * file. A click on either comes back through OnNotify, which ends the dialog with 1.
 */
#include "app/AboutDialog.h"

#include <vector>

#include "app/ProductValues.h"
#include "winlayer/MessageMap.h"

const wchar_t CAboutDialog::kLayout[] = L"about_dialog.xml";

CWString CAboutDialog::VersionLine() {
  // A long path (the program folder can be deep) gets a buffer as large as it needs.
  std::vector<wchar_t> path(MAX_PATH);
  // GetModuleFileNameW returns the buffer size when the path is cut, so only n below the size is a
  // whole path. The buffer doubles from 260 to 520 and on to 33280, where a cut path gives an
  // empty text.
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return CWString();
    if (n < path.size()) break;
    if (path.size() >= 32768) return CWString();
    path.resize(path.size() * 2);
  }
  const CWString version = ReadFileVersionText(path.data());
  if (version.IsEmpty()) return version;
  return CWString(L"版本 ") + version;
}

CAboutDialog::CAboutDialog() = default;
CAboutDialog::~CAboutDialog() = default;

int CAboutDialog::RegisterDropTarget() {
  int result = CBkDialog::RegisterDropTarget();
  for (int id : {kCloseId, kOkId})
    if (CBkWnd* control = FindChildById(id)) control->SetNotify(this);
  if (CBkWnd* version = FindChildById(kVersionId)) version->SetText(VersionLine());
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
    // The system uses the low four bits of wParam itself, hence the mask. Answering here makes
    // Alt+F4 do nothing.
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
