/*
 * Shows a small popup with a progress line and a stop button. Show creates the window, and
 * OnCreate builds its children before it becomes visible; SetProgress then rewrites the line as
 * pages are done. The button and a close request only set m_stopAsked and leave the window
 * standing, so ending the work and taking the window down fall to the code that runs it.
 */
#include "export/ExportProgressWnd.h"

#include <string>

namespace pdfengine {
namespace {

const int kWidth = 320;
const int kHeight = 112;

}  // namespace

bool ExportProgressWnd::Show(HWND owner) {
  RECT around = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (owner && ::IsWindow(owner)) ::GetWindowRect(owner, &around);
  // Centred on the owner, or on the primary screen without a valid one: an owner from 100 to 1100
  // across puts the left edge at 100 + (1000 - 320) / 2 = 440.
  RECT place = {around.left + (around.right - around.left - kWidth) / 2,
                around.top + (around.bottom - around.top - kHeight) / 2, 0, 0};
  place.right = place.left + kWidth;
  place.bottom = place.top + kHeight;
  // A bordered popup without a caption, shown without taking the activation: the window
  // manager leaves it alone, so it comes and goes at once (a managed window makes the X11
  // driver wait for the manager when it goes).
  if (!Create(owner, &place, L"导出TXT", WS_POPUP | WS_BORDER | WS_CLIPCHILDREN,
              WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT))
    return false;
  ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  UpdateWindow(m_hWnd);
  return true;
}

LRESULT ExportProgressWnd::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  // A stock font, shared by the children and never deleted here.
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  HWND title = CreateWindowExW(0, L"STATIC", L"导出TXT", WS_CHILD | WS_VISIBLE, 10, 8,
                               client.right - 20, 20, m_hWnd, nullptr, nullptr, nullptr);
  m_text = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_CENTER, 10, 36,
                           client.right - 20, 22, m_hWnd, reinterpret_cast<HMENU>(kText),
                           nullptr, nullptr);
  if (title) SendMessageW(title, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  HWND stop = CreateWindowExW(0, L"BUTTON", L"停止", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                              (client.right - 80) / 2, client.bottom - 38, 80, 26, m_hWnd,
                              reinterpret_cast<HMENU>(kStopButton), nullptr, nullptr);
  if (m_text) SendMessageW(m_text, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (stop) SendMessageW(stop, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return 0;
}

void ExportProgressWnd::SetProgress(int done, int total) {
  // A repeated page number is dropped to spare a redraw, so a change of total alone does not show.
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
