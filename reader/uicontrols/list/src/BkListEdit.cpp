#include "bk/KeyTable.h"
#include "ctl/BkEditList.h"

using CBkListEdit = CBkEditList::CBkListEdit;

CBkListEdit::~CBkListEdit() {
  // The window goes while this part still serves its messages, and commits nothing.
  m_listKey = 0;
  if (IsWindow()) Destroy();
  m_real = nullptr;
}

void CBkListEdit::Reset() {
  CBkEdit::Reset();
  m_listKey = 0;
  m_closing = 0;
  m_keyTaken = false;
}

CBkEditList* CBkListEdit::GetOwnerList() const {
  return m_listKey ? dynamic_cast<CBkEditList*>(FindBkWndByKey(m_listKey)) : nullptr;
}

bool CBkListEdit::WindowShown() const {
  return m_hWnd && (::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

std::wstring CBkListEdit::CurrentText() const {
  return m_hWnd ? WindowText() : m_rememberedText;
}

void CBkListEdit::Close() {
  m_state |= BKS_HIDDEN;
  if (m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
}

void CBkListEdit::Commit(bool takeFocus) {
  CBkEditList* list = GetOwnerList();
  if (!list || list->GetEditedRow() == -1 || m_closing) return;
  ++m_closing;
  Close();
  if (takeFocus && list->GetHostHwnd()) list->SetFocus();
  list->EndEdit(CurrentText());
  --m_closing;
}

void CBkListEdit::Cancel() {
  CBkEditList* list = GetOwnerList();
  if (!list || list->GetEditedRow() == -1 || m_closing) return;
  ++m_closing;
  Close();
  list->NotifyCancel(CurrentText());
  if (list->GetHostHwnd()) list->SetFocus();
  --m_closing;
}

int CBkListEdit::OnKeyDown(UINT key, UINT repeat, UINT keyFlags) {
  if (WindowShown() && (key == VK_RETURN || key == VK_ESCAPE)) {
    if (key == VK_RETURN)
      Commit();
    else
      Cancel();
    return 1;
  }
  return CBkEdit::OnKeyDown(key, repeat, keyFlags);
}

LRESULT CBkListEdit::OnListKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&) {
  m_keyTaken = false;
  if (OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam))) {
    m_keyTaken = true;
    return 0;
  }
  // Any other key: the native field's own handling (the edit's key report was made above).
  return CallDefault(msg, wParam, lParam);
}

LRESULT CBkListEdit::OnListChar(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
  // The character of the Enter or Esc that closed the edit: a single-line field would beep.
  const bool closing = m_keyTaken && (wParam == L'\r' || wParam == 0x1B);
  m_keyTaken = false;
  handled = closing;
  return 0;
}

LRESULT CBkListEdit::OnListGetDlgCode(UINT, WPARAM, LPARAM, BOOL&) { return DLGC_WANTALLKEYS; }

LRESULT CBkListEdit::OnListKillFocus(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
  if (WindowShown()) {
    // The list takes the focus back only when it goes to the list's own window; focus on its
    // way to another window stays there.
    CBkEditList* list = GetOwnerList();
    HWND next = reinterpret_cast<HWND>(wParam);
    Commit(list && next && next == list->GetHostHwnd());
  }
  handled = FALSE;  // then the edit's own focus-loss handling
  return 0;
}
