/*
 * Runs the hidden window behind the tray icon. Icon clicks arrive as MessageTrayIcon and either
 * show the main window or build the menu, whose choice returns through OnNotify and is posted back
 * as WM_COMMAND. Text from a second start arrives as WM_COPYDATA, is checked and is passed to the
 * main window. All of this depends on m_main: until SetMainWindow gives one, hand-overs are
 * answered with 0 and nothing can be shown.
 */
#include "app/TrayWnd.h"

#include <shellapi.h>

#include <cstddef>
#include <cwchar>
#include <utility>

#include "ZvTrakLog.h"
#include "app/ModalBox.h"
#include "ctl/BkMenu.h"
#include "dialog/BkDialog.h"
#include "kit/Guard.h"

namespace {

// The record's layout without the item GUID and the balloon icon.
constexpr DWORD kNotifyRecordSize = offsetof(NOTIFYICONDATAW, guidItem);
// This is the size with 4-byte handles; a 64-bit build gives 952 and stops here.
static_assert(kNotifyRecordSize == 936, "the notification record of 936 bytes");

POINT SystemCursor() {
  POINT p{};
  ::GetCursorPos(&p);
  return p;
}

}  // namespace

const wchar_t CTrayWnd::kTipText[] = L"福莲阅读器轻享版";

CTrayWnd::CTrayWnd() = default;

// The window is destroyed while this object can still take WM_DESTROY, which removes the icon. A
// window destroyed earlier is skipped.
CTrayWnd::~CTrayWnd() {
  DeleteTrayMenu();
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

HWND CTrayWnd::CreateTray(const wchar_t* title) {
  return Create(nullptr, nullptr, title, WS_POPUP, 0);
}

// A null main also drops the exit callback, which may hold the window's pointer. It must be called
// before the main window is deleted; from then on a second start gets 0 and keeps trying.
void CTrayWnd::SetMainWindow(CBkDialog* main, std::function<void()> exit) {
  m_main = main;
  m_exit = main ? std::move(exit) : nullptr;
}

void CTrayWnd::DeleteTrayMenu() {
  if (!m_menu) return;
  kit::GuardedRun([&] { m_menu->Destroy(); });
  m_menu.reset();
}

HWND CTrayWnd::MainHwnd() const { return m_main ? m_main->m_hWnd : nullptr; }

void CTrayWnd::AddTrayIcon() {
  if (!m_icon) m_icon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconId));
  NOTIFYICONDATAW data{};
  data.cbSize = kNotifyRecordSize;
  data.hWnd = m_hWnd;
  data.uID = 0;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = MessageTrayIcon;
  data.hIcon = m_icon;
  // Copies at most 127 of the 128 characters; the zeroed record supplies the ending NUL.
  std::wcsncpy(data.szTip, kTipText, sizeof(data.szTip) / sizeof(data.szTip[0]) - 1);
  ::Shell_NotifyIconW(NIM_ADD, &data);
}

// The window handle and uID 0 must match those given in AddTrayIcon, since the shell finds the
// icon by this pair.
void CTrayWnd::RemoveTrayIcon() {
  NOTIFYICONDATAW data{};
  data.cbSize = kNotifyRecordSize;
  data.hWnd = m_hWnd;
  data.uID = 0;
  ::Shell_NotifyIconW(NIM_DELETE, &data);
}

void CTrayWnd::ShowMainWindow() {
  HWND main = MainHwnd();
  if (!main || !::IsWindow(main)) return;
  if (!::IsWindowVisible(main)) m_main->ShowDialog(TRUE);
  if (::IsIconic(main)) ::ShowWindow(main, SW_RESTORE);
  ::BringWindowToTop(main);
  // Windows may refuse the foreground to a background process. Going topmost and back then raises
  // the window over the others without leaving it topmost.
  if (!::SetForegroundWindow(main)) {
    ::SetWindowPos(main, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetWindowPos(main, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  // A box of a modal run (a password box) over the main window keeps the keys.
  BringModalBoxForward(main);
}

void CTrayWnd::OnTrayIcon(UINT mouseMessage) {
  if (mouseMessage == WM_LBUTTONUP) {
    ShowMainWindow();
    return;
  }
  if (mouseMessage != WM_RBUTTONUP) return;
  // The menu object is made at the first right click and kept, but its content is built from the
  // XML each time.
  if (!m_menu) m_menu = std::make_unique<CBkMenu>();
  m_menu->CreateFromXml(L"menu_tray.xml", m_hWnd);
  m_menu->SetNotify(this);
  const POINT cursor = m_cursor ? m_cursor() : SystemCursor();
  HWND window = m_menu->m_hWnd;
  // A menu without a window, as when its layout fails to load, makes the click do nothing.
  if (!window || !::IsWindow(window)) return;
  int width = 0;
  int height = 0;
  m_menu->GetMenuSize(&width, &height);
  // The menu's lower right corner sits at the cursor, and negative results become 0. With the
  // cursor at x 1900 and a width of 160 it starts at 1740; at x 100 it starts at 0 instead of -60.
  const int x = cursor.x - width < 0 ? 0 : cursor.x - width;
  const int y = cursor.y - height < 0 ? 0 : cursor.y - height;
  m_menu->ShowAt(x, y, width, height);
  ::SetForegroundWindow(window);
  ::BringWindowToTop(window);
  ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

LRESULT CTrayWnd::OnCopyData(const COPYDATASTRUCT* data) {
  // Any process of the session can send this: only a well-formed text of our own record is
  // taken, and it is only ever opened as documents by the main window's open road.
  if (!data || data->dwData != 0 || !data->lpData || data->cbData % sizeof(wchar_t) != 0) {
    TrakLog(L"CTrayWnd::OnCopyData: record refused");
    return 1;
  }
  const size_t n = data->cbData / sizeof(wchar_t);
  if (n == 0 || n > kMaxHandOverChars) {
    TrakLog(L"CTrayWnd::OnCopyData: %u characters refused", static_cast<unsigned>(n));
    return 1;
  }
  const auto* text = static_cast<const wchar_t*>(data->lpData);
  // wcsnlen never reads past the n characters sent and returns n when there is no NUL among them.
  // "abc" with its NUL has n 4 and length 3, so it passes.
  const size_t length = wcsnlen(text, n);
  if (length == n) {
    TrakLog(L"CTrayWnd::OnCopyData: text without its end refused");
    return 1;
  }
  if (text[0] == L'/') {
    TrakLog(L"CTrayWnd::OnCopyData: switch text ignored");
    return 1;
  }
  if (length == 0) return 1;
  HWND main = MainHwnd();
  if (!main) return 1;
  TrakLog(L"CTrayWnd::OnCopyData: %u characters handed over", static_cast<unsigned>(length));
  // The text is copied because the sender's block is valid only while this message is handled.
  PostOpenCommandLine(main, std::wstring(text, length));
  return 1;
}

// The record's data carries the command id, 3601 or 3602. It is posted rather than run here, so
// the menu's own notification has returned before the main window is shown or the exit starts.
int CTrayWnd::OnNotify(const BkNotifyRecord* record) {
  if (!record || record->code != kMenuCommandCode || !record->sender) return 0;
  if (record->sender->GetID() != kTrayMenuId) return 0;
  ::PostMessageW(m_hWnd, WM_COMMAND, static_cast<WPARAM>(record->data), 0);
  return 1;
}

LRESULT CTrayWnd::OnCreateMessage(UINT, WPARAM, LPARAM, BOOL&) {
  AddTrayIcon();
  return 0;
}

LRESULT CTrayWnd::OnDestroyMessage(UINT, WPARAM, LPARAM, BOOL&) {
  RemoveTrayIcon();
  return 0;
}

LRESULT CTrayWnd::OnCopyDataMessage(UINT, WPARAM, LPARAM lParam, BOOL&) {
  // 0 until the main window exists: the second start sends again.
  if (!m_main) return 0;
  return OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
}

LRESULT CTrayWnd::OnCommandMessage(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
  switch (LOWORD(wParam)) {
    case kShowCommand:
      ShowMainWindow();
      return 0;
    case kExitCommand:
      // The exit sequence ends the loop itself when it may; a refused exit (a tool window is
      // up) must not be overruled by a quit of our own.
      if (m_main && m_exit)
        m_exit();
      else
        ::PostQuitMessage(0);
      return 0;
    default:
      // Clearing handled lets the message map pass a foreign command on.
      handled = FALSE;
      return 0;
  }
}

LRESULT CTrayWnd::OnShowMainMessage(UINT, WPARAM, LPARAM, BOOL&) {
  ShowMainWindow();
  return 0;
}

LRESULT CTrayWnd::OnTrayIconMessage(UINT, WPARAM, LPARAM lParam, BOOL&) {
  // With this form of callback the mouse message is the whole lParam.
  OnTrayIcon(static_cast<UINT>(lParam));
  return 0;
}

LRESULT CTrayWnd::OnHideMainMessage(UINT, WPARAM, LPARAM, BOOL&) {
  if (HWND main = MainHwnd()) ::ShowWindow(main, SW_HIDE);
  return 1;
}
