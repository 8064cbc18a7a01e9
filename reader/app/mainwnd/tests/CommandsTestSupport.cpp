/*
 * Gives the command tests real but invisible windows, so that focus, text, selection and timer
 * calls have something to act on. The host makes two top-level windows and puts both edits into
 * the first; FindControl hands out just these edits.
 */
#include "CommandsTestSupport.h"

CRecordedEdit::CRecordedEdit(HWND parent) {
  m_window = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 80, 20, parent,
                               nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

CRecordedEdit::~CRecordedEdit() {
  if (m_window) ::DestroyWindow(m_window);
}

std::wstring CRecordedEdit::Text() const {
  wchar_t text[64] = {};
  ::GetWindowTextW(m_window, text, 64);
  return text;
}

CRecordedHost::CRecordedHost() {
  window = ::CreateWindowExW(0, L"STATIC", L"main", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
  fullScreenWindow = ::CreateWindowExW(0, L"STATIC", L"full", WS_POPUP, 0, 0, 200, 100, nullptr,
                                       nullptr, ::GetModuleHandleW(nullptr), nullptr);
  pageEdit = new CRecordedEdit(window);
  zoomEdit = new CRecordedEdit(window);
}

CRecordedHost::~CRecordedHost() {
  // The edits go before their parent, because destroying the parent would also destroy the child
  // windows they still hold.
  delete pageEdit;
  delete zoomEdit;
  ::DestroyWindow(window);
  ::DestroyWindow(fullScreenWindow);
}

CBkWnd* CRecordedHost::FindControl(int id) {
  if (id == 3032) return pageEdit;
  if (id == 3037) return zoomEdit;
  return nullptr;
}

void CALLBACK CRecordedHost::OnPageTimer(HWND window, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(window, id);
  ++reinterpret_cast<CRecordedHost*>(id)->timerRuns;
}
