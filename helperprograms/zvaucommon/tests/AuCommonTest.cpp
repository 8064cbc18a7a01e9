/*
 * Exercises the AU update library on real windows and reads back its record of calls. A user check
 * opens a modal box that blocks the test, so a thread timer set beforehand runs during the box's
 * own message loop, finds the box among the thread's windows, notes what it shows in a shared
 * record, saves a picture and presses OK. The record must be emptied before a timer starts, and
 * the timer killed afterwards. The last test replaces a child window's procedure to prove that
 * notifications arrive and their answers come back.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>

#include "kit/Gdi.h"
#include "kit/Handles.h"
#include "zvaucommon/AuCommon.h"

namespace {

AU::TestCallRecord Calls() {
  AU::TestCallRecord calls = {};
  AU::TestGetCalls(&calls);
  return calls;
}

// Keeps a picture of a window as a 24-bit BMP in the current (tests) folder. The system's box
// draws its children only on screen (PrintWindow leaves them out), so this copies the screen.
void SaveWindowPicture(HWND window, const wchar_t* fileName) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A positive height makes the rows bottom-up, the order a BMP file uses, so the bits can be
  // written out unchanged.
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  kit::CClientDC screen(nullptr);
  kit::CWindowDC source(window);
  kit::CBitmap bitmap(CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  kit::CMemoryDC memory(screen.Get());
  if (!bitmap || !memory) return;
  {
    kit::CSelect select(memory.Get(), bitmap.Get());
    BitBlt(memory.Get(), 0, 0, width, height, source.Get(), 0, 0, SRCCOPY);
  }
  // Rows are padded to a multiple of 4 bytes: a width of 101 gives 303 + 3 = 306, rounded down to
  // 304.
  const DWORD stride = (width * 3 + 3) & ~3u, size = stride * height;
  BITMAPFILEHEADER file = {};
  // The letters "BM" in little-endian order, the mark of a BMP file.
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info.bmiHeader);
  file.bfSize = file.bfOffBits + size;
  kit::CFileHandle out(CreateFileW(fileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  WriteFile(out.Get(), &file, sizeof(file), &written, nullptr);
  WriteFile(out.Get(), &info.bmiHeader, sizeof(info.bmiHeader), &written, nullptr);
  WriteFile(out.Get(), bits, size, &written, nullptr);
}

// What a dialog box of this thread showed when the timer found it; the box is then closed.
struct SeenBox {
  int count = 0;
  std::wstring title;
  std::wstring text;
  HWND owner = nullptr;
  HWND box = nullptr;
  int ticks = 0;
};
// Global because the timer and enumeration callbacks fill it; they run on the test's own thread
// during message dispatch, so no lock is needed.
SeenBox g_seen;

BOOL CALLBACK FindText(HWND child, LPARAM) {
  wchar_t cls[32] = {};
  GetClassNameW(child, cls, 32);
  wchar_t text[256] = {};
  GetWindowTextW(child, text, 256);
  // Each static control with text overwrites the previous one, so the last one enumerated stays;
  // one without text, such as an icon, changes nothing.
  if (lstrcmpiW(cls, L"Static") == 0 && text[0]) g_seen.text = text;
  return TRUE;
}

BOOL CALLBACK CloseBox(HWND window, LPARAM) {
  wchar_t cls[32] = {};
  GetClassNameW(window, cls, 32);
  // "#32770" is the system's dialog class. TRUE moves on to the next window; the FALSE returns
  // below stop at the first visible dialog.
  if (lstrcmpW(cls, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  // Details are taken only at the first sighting, so a box seen on three ticks still counts once.
  if (window != g_seen.box) {
    g_seen.box = window;
    g_seen.ticks = 0;
    ++g_seen.count;
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    g_seen.title = title;
    g_seen.owner = GetWindow(window, GW_OWNER);
    EnumChildWindows(window, FindText, 0);
  }
  // With a 50 ms timer, ticks 1 and 2 leave the box alone and tick 3, about 100 ms after the first
  // sighting, takes the picture.
  if (++g_seen.ticks < 3) return FALSE;  // it paints first
  SaveWindowPicture(window, L"zvaucommon_up_to_date_box.bmp");
  // Posted, not sent, so the box closes from its own loop after this enumeration has returned.
  PostMessageW(window, WM_COMMAND, IDOK, 0);
  return FALSE;
}

void CALLBACK CloseBoxTimer(HWND, UINT, UINT_PTR, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), CloseBox, 0);
}

// A plain top-level window with a child: the library is handed the child.
struct Windows {
  // Must stay declared before child, which uses it as parent during initialisation. If it fails,
  // the child fails too, so the tests check only the child.
  HWND top = CreateWindowExW(0, L"Static", L"top", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                             nullptr, nullptr, nullptr);
  HWND child = CreateWindowExW(0, L"Static", L"child", WS_CHILD, 0, 0, 10, 10, top, nullptr,
                               nullptr, nullptr);
  // Destroying the parent destroys the child with it.
  ~Windows() { DestroyWindow(top); }
};

}  // namespace

TEST(AuCommon, NotificationIdsAreThreeDistinctRegisteredMessages) {
  std::set<unsigned> ids;
  for (int type = 0; type < 3; ++type) {
    const unsigned id = AU::GetAutoUpdateMessageID(static_cast<AU::AuNotifyType>(type));
    EXPECT_GE(id, 0xC000u) << type;  // the registered-message range
    EXPECT_EQ(id, AU::GetAutoUpdateMessageID(static_cast<AU::AuNotifyType>(type))) << type;
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 3u);
  // 3 and -1 lie just outside the valid types 0 to 2.
  EXPECT_EQ(AU::GetAutoUpdateMessageID(static_cast<AU::AuNotifyType>(3)), 0u);
  EXPECT_EQ(AU::GetAutoUpdateMessageID(static_cast<AU::AuNotifyType>(-1)), 0u);
}

TEST(AuCommon, PendingUpdateBeforeInitFindsNothingAndAutomaticChecksDoNothing) {
  AU::TestResetCalls();
  EXPECT_EQ(AU::InstallPendingUpdate(), S_FALSE);
  g_seen = SeenBox{};
  // Without a window the system picks the timer's id, so KillTimer needs the returned value.
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, CloseBoxTimer);
  EXPECT_EQ(AU::StartAutoUpdate(0), S_OK);
  // Give a box, had one opened, the time to be found.
  const DWORD until = GetTickCount() + 300;
  MSG msg;
  // The timer callback runs only when its message is dispatched, so a plain sleep would never
  // notice a box.
  while (GetTickCount() < until) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(10);
  }
  KillTimer(nullptr, timer);
  EXPECT_EQ(g_seen.count, 0);
  const AU::TestCallRecord calls = Calls();
  EXPECT_EQ(calls.installCalls, 1);
  EXPECT_EQ(calls.automaticChecks, 1);
  EXPECT_EQ(calls.userChecks, 0);
}

TEST(AuCommon, UserCheckSaysUpToDateOverTheTopLevelWindow) {
  Windows windows;
  ASSERT_TRUE(windows.child);
  AU::TestResetCalls();
  AU::InitAutoUpdate(windows.child, L"Vespmainmodule", L"1.2.3.4", L"");
  g_seen = SeenBox{};
  // Must be set before the check, which does not return while the box is open.
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, CloseBoxTimer);
  EXPECT_EQ(AU::StartAutoUpdate(1), S_OK);  // returns once the box was closed
  KillTimer(nullptr, timer);
  EXPECT_EQ(g_seen.count, 1);
  EXPECT_EQ(g_seen.text, L"当前已是最新版本。");
  EXPECT_EQ(g_seen.title, L"FolianVesp 升级");
  // The library was given the child, yet the owner must be its top-level window.
  EXPECT_EQ(g_seen.owner, windows.top);

  AU::TestShowUpToDateBox(false);
  EXPECT_EQ(AU::StartAutoUpdate(1), S_OK);  // would block the test with the box on
  // Turned back on so the switch does not carry over into later tests.
  AU::TestShowUpToDateBox(true);
  const AU::TestCallRecord calls = Calls();
  // The check without a box counts as well.
  EXPECT_EQ(calls.userChecks, 2);
  EXPECT_EQ(calls.initCalls, 1);
  EXPECT_STREQ(calls.moduleId, L"Vespmainmodule");
  EXPECT_STREQ(calls.version, L"1.2.3.4");
  AU::UnInitAutoUpdate();
}

TEST(AuCommon, TestNotificationReachesTheInitWindowUntilUninit) {
  Windows windows;
  ASSERT_TRUE(windows.child);
  // The child answers every message of the three ids with the type + 100.
  static unsigned s_ids[3];
  // Filled before the procedure is installed, since it compares each message with these ids.
  for (int type = 0; type < 3; ++type)
    s_ids[type] = AU::GetAutoUpdateMessageID(static_cast<AU::AuNotifyType>(type));
  static WNDPROC s_previous;
  s_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      windows.child, GWLP_WNDPROC,
      reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        for (int type = 0; type < 3; ++type)
          if (m == s_ids[type]) return 100 + type;
        return CallWindowProcW(s_previous, h, m, w, l);
      })));
  EXPECT_EQ(AU::TestSendNotification(AU::AuNotifyUpdateFound), 0);  // no window yet
  AU::InitAutoUpdate(windows.child, L"m", L"v", L"");
  EXPECT_EQ(AU::TestSendNotification(AU::AuNotifyUpdateFound), 100);
  EXPECT_EQ(AU::TestSendNotification(AU::AuNotifyUpdateReady), 101);
  EXPECT_EQ(AU::TestSendNotification(AU::AuNotifyExitToInstall), 102);
  // An unknown type yields 0 even while a window is set.
  EXPECT_EQ(AU::TestSendNotification(static_cast<AU::AuNotifyType>(7)), 0);
  AU::UnInitAutoUpdate();
  EXPECT_EQ(AU::TestSendNotification(AU::AuNotifyUpdateFound), 0);
  EXPECT_EQ(Calls().window, nullptr);
}
