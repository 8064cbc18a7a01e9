/*
 * Asks for a document's password and keeps it in a character vector until the caller copies and
 * wipes it. RegisterDropTarget doubles as the set-up step that connects the controls, and both
 * button notifications and the edit's Enter and Esc end in Accept or Cancel. Each of these wipes
 * the earlier password and empties the edit before ending the dialog, with 1 or 2 as the result.
 */
#include "app/BookPasswordUI.h"

#include "ctl/BkEdit.h"
#include "kit/Guard.h"
#include "winlayer/MessageMap.h"

namespace {

// Writes over characters in a way the optimiser keeps.
void Overwrite(wchar_t* text, size_t count) {
  volatile wchar_t* p = text;
  for (size_t i = 0; i < count; ++i) p[i] = L'\0';
}

}  // namespace

BookPasswordUI::BookPasswordUI() = default;

void BookPasswordUI::SetFilePath(const wchar_t* path) {
  m_fileName = path ? path : L"";
  // Both separators count: C:\docs\a.pdf leaves a.pdf, and a path without any separator is kept
  // whole.
  const size_t slash = m_fileName.find_last_of(L"\\/");
  if (slash != std::wstring::npos) m_fileName.erase(0, slash + 1);
}

BookPasswordUI::~BookPasswordUI() { Wipe(); }

std::wstring BookPasswordUI::GetPassword() const {
  return std::wstring(m_password.begin(), m_password.end());
}

void BookPasswordUI::Wipe() {
  // The overwrite must come before clear(), which only sets the size to 0 and leaves the
  // characters in the vector's storage.
  if (!m_password.empty()) Overwrite(m_password.data(), m_password.size());
  m_password.clear();
}

void BookPasswordUI::WipeString(std::wstring& text) {
  if (!text.empty()) Overwrite(&text[0], text.size());
  text.clear();
}

// The file name is put into its control here, so SetFilePath has to be called earlier to have an
// effect on the dialog.
int BookPasswordUI::RegisterDropTarget() {
  int result = CBkDialog::RegisterDropTarget();
  for (int id : {kOkId, kCancelId, kCloseId, kEditId})
    if (CBkWnd* control = FindChildById(id)) control->SetNotify(this);
  if (CBkWnd* name = FindChildById(kFileNameId)) {
    name->SetText(m_fileName.c_str());
    // The whole name when the line cuts it short.
    CBkWnd::SetToolTipText(name, m_fileName.c_str());
  }
  // Masked whatever the layout says: a password never shows on screen.
  if (auto* edit = dynamic_cast<CBkEdit*>(FindChildById(kEditId))) {
    if (edit->m_hWnd) {
      ::SendMessageW(edit->m_hWnd, EM_SETPASSWORDCHAR, L'\x25CF', 0);
      ::SetFocus(edit->m_hWnd);
    }
  }
  return result;
}

void BookPasswordUI::ClearEdit() {
  auto* edit = dynamic_cast<CBkEdit*>(FindChildById(kEditId));
  if (!edit || !edit->m_hWnd) return;
  // Over-type the native text before emptying it, so the edit's buffer keeps no copy.
  const int length = ::GetWindowTextLengthW(edit->m_hWnd);
  if (length > 0) {
    std::wstring blanks(static_cast<size_t>(length), L' ');
    ::SetWindowTextW(edit->m_hWnd, blanks.c_str());
  }
  edit->SetText(L"");
}

void BookPasswordUI::Accept() {
  // Wiping first means that a missing edit or a failed read leaves an empty password, not the one
  // from an earlier run.
  Wipe();
  auto* edit = dynamic_cast<CBkEdit*>(FindChildById(kEditId));
  if (edit && edit->m_hWnd) {
    const int length = ::GetWindowTextLengthW(edit->m_hWnd);
    // One unit more than the length holds the terminator GetWindowTextW writes: 8 characters need
    // 9 units.
    std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
    const int read = ::GetWindowTextW(edit->m_hWnd, text.data(), length + 1);
    // The count read excludes the terminator, and 0 stands for an empty edit as well as a failure;
    // either way the dialog still ends with 1 and an empty password.
    m_password.assign(text.begin(), text.begin() + (read > 0 ? read : 0));
    // This working copy would otherwise leave the password in freed heap memory.
    Overwrite(text.data(), text.size());
  }
  ClearEdit();
  EndDialog(1);
}

void BookPasswordUI::Cancel() {
  Wipe();
  ClearEdit();
  EndDialog(2);
}

int BookPasswordUI::OnNotify(const BkNotifyRecord* record) {
  if (!record || !record->sender) return 0;
  const int id = record->sender->GetID();
  if (id == kEditId) {
    if (record->code == BKN_EDIT_RETURN) {
      Accept();
      return 1;
    }
    if (record->code == BKN_EDIT_ESCAPE) {
      Cancel();
      return 1;
    }
    return 0;
  }
  if (record->code != 514) return 0;
  if (id == kOkId) {
    Accept();
    return 1;
  }
  if (id == kCancelId || id == kCloseId) {
    Cancel();
    return 1;
  }
  return 0;
}

BOOL BookPasswordUI::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                          LRESULT& lResult, DWORD dwMsgMapID) {
  if (dwMsgMapID != 0) return FALSE;
  // A zero lParam marks a command that comes from no control window; a child control's own
  // WM_COMMAND goes on to the reflection below.
  if (uMsg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) &&
      lParam == 0) {
    kit::GuardedRun([&] {
      if (LOWORD(wParam) == IDOK)
        Accept();
      else
        Cancel();
    });
    lResult = 0;
    return TRUE;
  }
  BOOL handled = FALSE;
  LRESULT reflected = 0;
  // Notifications of native child controls are offered back to the controls first; the base class
  // sees only what they leave unhandled.
  kit::GuardedRun(
      [&] { reflected = wl::ReflectNotifications(hWnd, uMsg, wParam, lParam, handled); });
  if (handled) {
    lResult = reflected;
    return TRUE;
  }
  return CBkDialog::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
}
