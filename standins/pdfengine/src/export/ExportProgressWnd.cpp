/*
 * Shows a small captioned popup that reports the progress of a text export and lets the user ask
 * for it to stop. Show creates and displays the window, and OnCreate fills it with a label and a
 * stop button. SetProgress then rewrites the label. The button and the close box both only raise
 * m_stopAsked, so stopping is a request and these handlers neither end the work nor destroy the
 * window.
 */
#include "export/ExportProgressWnd.h"

#include <string>

namespace pdfengine {
namespace {

const int kWidth = 320;
const int kHeight = 120;

}  // namespace

bool ExportProgressWnd::Show(HWND owner) {
  // The screen rectangle stands in when there is no owner or its handle is no longer a window.
  RECT around = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (owner && ::IsWindow(owner)) ::GetWindowRect(owner, &around);
  // Centres the window: around 0,0 to 1920,1080 gives left 800 and top 480, then right 1120 and
  // bottom 600.
  RECT place = {around.left + (around.right - around.left - kWidth) / 2,
                around.top + (around.bottom - around.top - kHeight) / 2, 0, 0};
  place.right = place.left + kWidth;
  place.bottom = place.top + kHeight;
  if (!Create(owner, &place, L"导出TXT", WS_POPUP | WS_CAPTION | WS_SYSMENU,
              WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT))
    return false;
  ShowWindow(m_hWnd, SW_SHOW);
  UpdateWindow(m_hWnd);
  return true;
}

LRESULT ExportProgressWnd::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  m_text = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_CENTER, 10, 14,
                           client.right - 20, 22, m_hWnd, reinterpret_cast<HMENU>(kText),
                           nullptr, nullptr);
  HWND stop = CreateWindowExW(0, L"BUTTON", L"停止", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                              (client.right - 80) / 2, client.bottom - 40, 80, 26, m_hWnd,
                              reinterpret_cast<HMENU>(kStopButton), nullptr, nullptr);
  if (m_text) SendMessageW(m_text, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (stop) {
    SendMessageW(stop, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SetFocus(stop);
  }
  return 0;
}

void ExportProgressWnd::SetProgress(int done, int total) {
  // Repeating the same page number costs no repaint; a changed total alone is not shown either.
  if (!m_text || done == m_shownDone) return;
  m_shownDone = done;
  const std::wstring text = L"正在导出文本：第 " + std::to_wstring(done) + L" 页，共 " +
                           std::to_wstring(total) + L" 页";
  SetWindowTextW(m_text, text.c_str());
}

LRESULT ExportProgressWnd::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
  if (LOWORD(wParam) != kStopButton) {
    handled = FALSE;
    return 0;
  }
  m_stopAsked = true;
  return 0;
}

LRESULT ExportProgressWnd::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
  m_stopAsked = true;
  return 0;
}

}  // namespace pdfengine
