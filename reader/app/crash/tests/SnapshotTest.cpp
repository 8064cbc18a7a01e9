/*
 * Tests the screen snapshot from the reader's side and by running pictora.exe itself. A window of
 * a known colour is put on the screen, the program saves its picture, and the PNG is read back to
 * compare the pixel at the window's place. Two agreements link the reader and the program: a named
 * event that exists while the program runs, and a time stamp that names the file. The window
 * belongs to the test's thread, so waits that need it painted must pump messages.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <png.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/ReaderPaths.h"
#include "app/Snapshot.h"
#include "kit/Gdi.h"
#include "kit/Handles.h"

namespace {

// Goes up two levels and down again: C:\\out\\tests\\a.exe gives C:\\out\\tests, then C:\\out,
// then C:\\out\\program.
CWString ProgramFolder() {
  const CWString self = GetModulePath(nullptr);
  const CWString tests = self.Left(self.ReverseFind(L'\\'));
  return tests.Left(tests.ReverseFind(L'\\')) + L"\\program";
}

CWString SnapshotFolder() {
  wchar_t local[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local);
  return CWString(local) + L"\\Zorvo\\Pictora";
}

bool FileExists(const CWString& path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// Reads the screen and not the window, so a window lying on top changes the answer. A point that
// cannot be read gives CLR_INVALID, which equals no RGB colour.
COLORREF ScreenPixel(POINT at) {
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, at.x, at.y);
  ReleaseDC(nullptr, screen);
  return c;
}

// Carries both the point to look at and the collected text through the single LPARAM of
// EnumWindows.
struct WindowsAt {
  POINT at;
  std::string lines;
};

// Returns TRUE for skipped windows too, because FALSE would end the enumeration.
BOOL CALLBACK AddWindowAt(HWND w, LPARAM data) {
  auto* found = reinterpret_cast<WindowsAt*>(data);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  RECT r{};
  if (pid == GetCurrentProcessId() || !IsWindowVisible(w) || !GetWindowRect(w, &r) ||
      !PtInRect(&r, found->at))
    return TRUE;
  char cls[64] = {}, line[160];
  GetClassNameA(w, cls, sizeof(cls));
  snprintf(line, sizeof(line), "  process %lu: %s (%ld,%ld)-(%ld,%ld)\n",
           static_cast<unsigned long>(pid), cls, r.left, r.top, r.right, r.bottom);
  found->lines += line;
  return TRUE;
}

// The visible windows of other processes over a point of the screen, a line each: what took
// the place of the test's own window in the picture.
std::string WindowsOver(POINT at) {
  WindowsAt found{at, ""};
  EnumWindows(&AddWindowAt, reinterpret_cast<LPARAM>(&found));
  return found.lines;
}

// Three bytes per pixel, rows from the top without padding, so pixel (x, y) starts at (y * width +
// x) * 3.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
};

bool ReadPng(const CWString& path, Picture& picture) {
  png_image image;
  // The simplified libpng interface expects a zeroed structure with the version set before the
  // first call.
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  kit::CFileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return false;
  std::vector<unsigned char> bytes(GetFileSize(file.Get(), nullptr));
  DWORD read = 0;
  if (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) return false;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), read)) return false;
  // Reading the header fills in the file's own format. The wanted one must be set after that and
  // before PNG_IMAGE_SIZE, which computes the buffer from it.
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

// BeginPaint marks the area as painted. Without it Windows would keep producing WM_PAINT and the
// loop in Pump would not come to an end.
LRESULT CALLBACK PaintRed(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    kit::CBrush red(CreateSolidBrush(RGB(220, 20, 60)));
    FillRect(dc, &ps.rcPaint, red.Get());
    EndPaint(window, &ps);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

// Handles what is waiting and returns without blocking, so it can be called between short sleeps.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

}  // namespace

TEST(Snapshot, RunningWhileItsPresenceEventExists) {
  EXPECT_FALSE(IsSnapshotRunning());
  {
    // Created signalled and with automatic reset, so a wait on it would use up the signal. The
    // answer must depend on the event's existence alone, and it goes away when this handle closes
    // with the block.
    kit::CHandle presence(CreateEventA(nullptr, FALSE, TRUE, kSnapshotPresenceEvent));
    ASSERT_TRUE(presence.Valid());
    EXPECT_TRUE(IsSnapshotRunning());
    EXPECT_TRUE(IsSnapshotRunning());  // asking does not take it over
  }
  EXPECT_FALSE(IsSnapshotRunning());
}

// In SYSTEMTIME the third number is the day of the week, which the stamp leaves out: {2026, 12, 6,
// 19, ...} is the 19th. The 999 milliseconds of the second row are dropped, not rounded up.
TEST(Snapshot, TimeStampOfTheArgument) {
  struct Row {
    SYSTEMTIME time;
    const wchar_t* stamp;
  } rows[] = {
      {{2026, 12, 6, 19, 9, 5, 3, 0}, L"2026-12-19_09-05-03"},
      {{1999, 1, 5, 1, 0, 0, 0, 999}, L"1999-01-01_00-00-00"},
  };
  for (const Row& row : rows) EXPECT_EQ(SnapshotTimeStamp(row.time), row.stamp);
}

// pictora.exe saves what the screen shows, under the stamp it is given, and holds its presence
// event while it runs.
TEST(Snapshot, TheProgramSavesTheScreenUnderItsStamp) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = PaintRed;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"SnapshotTestRed";
  RegisterClassW(&wc);
  // Shown on top without taking activation, near the screen's bottom right corner, where the
  // windows other tests show meanwhile seldom come (the test holds the pointer and the
  // activation, not every window of the screen).
  const int left = GetSystemMetrics(SM_CXSCREEN) - 260, top = GetSystemMetrics(SM_CYSCREEN) - 210;
  // The window is 200 by 150 and starts 260 and 210 pixels before the right and bottom edges,
  // which leaves 60 pixels on both sides.
  HWND red = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, wc.lpszClassName, L"",
                             WS_POPUP | WS_VISIBLE, left, top, 200, 150, nullptr, nullptr,
                             wc.hInstance, nullptr);
  ASSERT_NE(red, nullptr);
  UpdateWindow(red);
  const POINT middle{left + 100, top + 70};
  // A painted window may reach the screen a little later, so the real pixel is polled, for at
  // least 5 s (250 times 20 ms) before giving up.
  for (int i = 0; i < 250 && ScreenPixel(middle) != RGB(220, 20, 60); ++i) {
    Pump();
    Sleep(20);
  }
  ASSERT_EQ(ScreenPixel(middle), RGB(220, 20, 60)) << "the screen shows the red window\n"
                                                   << WindowsOver(middle);

  // A fixed stamp in the past does not meet the name of a real snapshot. An older file is deleted
  // first, or the wait below would end at once on a stale picture.
  const CWString picture = SnapshotFolder() + L"\\2001-02-03_04-05-06.png";
  DeleteFileW(picture);
  const CWString program = ProgramFolder() + L"\\pictora.exe";
  CWString line = L"\"" + program + L"\" 2001-02-03_04-05-06 --linger=3000";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  ASSERT_TRUE(CreateProcessW(program, line.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &info));
  kit::CHandle process(info.hProcess);
  kit::CHandle thread(info.hThread);
  // Pumping goes on while the program takes its picture, so the red window can still repaint
  // itself.
  for (int i = 0; i < 400 && !FileExists(picture); ++i) {
    Pump();
    Sleep(50);
  }
  ASSERT_TRUE(FileExists(picture));
  // The order matters: the event is looked for first and the process second. If the process is
  // still alive afterwards, it was alive during the question too and the answer must be true. If
  // it has ended meanwhile, the answer proves nothing and is not checked.
  const bool running = IsSnapshotRunning();
  if (WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT) {
    EXPECT_TRUE(running);
  }
  ASSERT_EQ(WaitForSingleObject(process.Get(), 30000), WAIT_OBJECT_0);
  DWORD exitCode = 1;
  GetExitCodeProcess(process.Get(), &exitCode);
  EXPECT_EQ(exitCode, 0u);
  EXPECT_FALSE(IsSnapshotRunning());
  DestroyWindow(red);

  Picture saved;
  ASSERT_TRUE(ReadPng(picture, saved));
  // The picture spans all monitors, not just the primary one.
  EXPECT_EQ(saved.width, GetSystemMetrics(SM_CXVIRTUALSCREEN));
  EXPECT_EQ(saved.height, GetSystemMetrics(SM_CYVIRTUALSCREEN));
  // Window positions count from the primary monitor's corner, picture positions from that of the
  // virtual screen, which can be negative. With a 1920 pixel monitor to the left, 1760 becomes
  // 1760 - (-1920) = 3680.
  const int x = middle.x - GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int y = middle.y - GetSystemMetrics(SM_YVIRTUALSCREEN);
  const unsigned char* pixel = &saved.rgb[(static_cast<size_t>(y) * saved.width + x) * 3];
  EXPECT_EQ(pixel[0], 220) << WindowsOver(middle);
  EXPECT_EQ(pixel[1], 20);
  EXPECT_EQ(pixel[2], 60);
  DeleteFileW(picture);
}

TEST(Snapshot, StartSnapshotRunsTheProgramBesideTheReader) {
  // The program is not beside the test executable, so the reader's idea of its program folder is
  // pointed at the built one.
  OverrideProgramFolder(ProgramFolder());
  SYSTEMTIME before = {};
  // The stamp is taken somewhere inside StartSnapshot, and the second may turn meanwhile. Times
  // from before and after give the two names to look for; mostly they are equal.
  GetLocalTime(&before);
  StartSnapshot(nullptr);
  SYSTEMTIME after = {};
  GetLocalTime(&after);
  const CWString first = SnapshotFolder() + L"\\" + SnapshotTimeStamp(before) + L".png";
  const CWString last = SnapshotFolder() + L"\\" + SnapshotTimeStamp(after) + L".png";
  bool found = false;
  for (int i = 0; i < 400 && !found; ++i) {
    found = FileExists(first) || FileExists(last);
    if (!found) Sleep(50);
  }
  EXPECT_TRUE(found);
  // Gives the program up to about 5 s to finish before its picture is deleted.
  for (int i = 0; i < 100 && IsSnapshotRunning(); ++i) Sleep(50);
  DeleteFileW(first);
  DeleteFileW(last);
  OverrideProgramFolder(L"");
}
