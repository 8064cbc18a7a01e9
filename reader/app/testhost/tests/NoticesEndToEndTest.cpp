// What the reader says after the user's commands, in the stand-in main window with the real
// view, frame and engines: the bookmark tip over the page or the panel, wholly inside the
// window; the place of a PDF's saved text and of a snapshot in a tip, and a box when nothing
// could be saved (a file already there stays as it was). Pictures notices-*.bmp in the tests
// folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ZQErrors.h"
#include "app/BookBiz.h"
#include "app/BookTipUI.h"
#include "app/BookUI.h"
#include "app/BookViewIds.h"
#include "app/BookViewMenus.h"
#include "app/Snapshot.h"
#include "app/SnapshotWatch.h"
#include "apptest/ReaderTestHost.h"
#include "ctl/BkMenu.h"
#include "kit/Handles.h"

namespace {

using apptest::ReaderTestHost;

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

std::string Describe(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

RECT ScreenRectOf(HWND window, const RECT& client) {
  POINT a{client.left, client.top}, b{client.right, client.bottom};
  ClientToScreen(window, &a);
  ClientToScreen(window, &b);
  return RECT{a.x, a.y, b.x, b.y};
}

// The program's tip once it has faded in.
bool TipShown() {
  BookTipUI* tip = BookTipUI::Instance();
  return tip && tip->m_hWnd && IsWindowVisible(tip->m_hWnd) &&
         tip->Fade().state == BookTipFade::kShown;
}

RECT TipRect() {
  RECT r{};
  if (BookTipUI* tip = BookTipUI::Instance())
    if (tip->m_hWnd) GetWindowRect(tip->m_hWnd, &r);
  return r;
}

// A message box that comes up while a command runs: its title and picture are taken and it is
// closed with Esc, as the user would, from a timer of the box's own modal loop.
struct BoxWatch {
  std::wstring title;
  bool seen = false;
  static BoxWatch* s_current;
  UINT_PTR timer = 0;

  void Arm() {
    s_current = this;
    timer = SetTimer(nullptr, 0, 100, &BoxWatch::Tick);
  }
  void Disarm() {
    if (timer) KillTimer(nullptr, timer);
    timer = 0;
    s_current = nullptr;
  }
  static BOOL CALLBACK Find(HWND window, LPARAM param) {
    auto* found = reinterpret_cast<HWND*>(param);
    wchar_t text[64] = {};
    GetWindowTextW(window, text, 64);
    if (IsWindowVisible(window) && wcscmp(text, L"保存失败") == 0) {
      *found = window;
      return FALSE;
    }
    return TRUE;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    BoxWatch* watch = s_current;
    if (!watch || watch->seen) return;
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &BoxWatch::Find, reinterpret_cast<LPARAM>(&box));
    if (!box) return;
    watch->seen = true;
    wchar_t text[64] = {};
    GetWindowTextW(box, text, 64);
    watch->title = text;
    PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 1);
  }
};
BoxWatch* BoxWatch::s_current = nullptr;

std::wstring g_exportPath;
bool ExportChooser(const BookFileChoice&, HWND, std::wstring* path) {
  *path = g_exportPath;
  return true;
}

std::string ReadBytes(const std::wstring& path) {
  kit::CFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return std::string();
  std::string bytes(GetFileSize(file.Get(), nullptr), '\0');
  DWORD read = 0;
  if (!bytes.empty()) ReadFile(file.Get(), &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr);
  bytes.resize(read);
  return bytes;
}

class Notices : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_path = new std::wstring(
        apptest::WriteNovel(L"notices-book.txt", 120000, apptest::BookEncoding::Utf8, 5));
  }
  static void TearDownTestSuite() {
    DeleteFileW(s_path->c_str());
    delete s_path;
    s_path = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(L"", apptest::ReaderTestSession::Instance()->Problem());
    ASSERT_NE(nullptr, m_host.Create(1000, 660, false, 300, 200));
    int result = 0;
    m_book = m_host.Open(*s_path, &result);
    ASSERT_EQ(ZQ_OPEN_OK, result);
    ASSERT_NE(nullptr, m_book);
    ASSERT_TRUE(m_host.WaitForFirstPage());
    ASSERT_TRUE(apptest::PumpUntil([&] { return m_book->GetPageCount() > 4; }));
    ASSERT_TRUE(apptest::Activate(m_host.Window()));
    apptest::PumpFor(100);
  }
  void TearDown() override {
    if (BookTipUI* tip = BookTipUI::Instance()) tip->Hide();
  }
  void Key(UINT vk, bool ctrl = false, bool shift = false, bool alt = false) {
    if (GetForegroundWindow() != m_host.Window()) apptest::Activate(m_host.Window());
    apptest::PressKey(vk, ctrl, shift, alt);
  }
  RECT WindowRect() {
    RECT r{};
    GetWindowRect(m_host.Window(), &r);
    return r;
  }
  // A control of the tab page on the screen.
  RECT ScreenRectOfControl(int id) {
    CBkWnd* control = m_host.PagePanel() ? m_host.PagePanel()->FindChildById(id) : nullptr;
    return control ? ScreenRectOf(m_host.Window(), control->Rect()) : RECT{};
  }
  // The snapshot item of the page's menu, opened by a right press and release on the page and
  // clicked as the platform gives the click to the menu's window.
  void SnapshotFromThePagesMenu() {
    BookUI* ui = m_host.CurrentView();
    const RECT view = m_host.ViewRect();
    POINT middle{(view.left + view.right) / 2, (view.top + view.bottom) / 2};
    ClientToScreen(m_host.Window(), &middle);
    apptest::MoveMouse(middle);
    HWND page = WindowFromPoint(middle);
    POINT client = middle;
    ScreenToClient(page, &client);
    PostMessageW(page, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(client.x, client.y));
    PostMessageW(page, WM_RBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    ASSERT_TRUE(apptest::PumpUntil([&] { return ui->Menus().IsShowing(); }, 5000));
    CBkMenu* menu = ui->Menus().RightClickMenu();
    ASSERT_NE(nullptr, menu);
    CBkMenuItem* item = CBkMenu::FindMenuItem(menu, kItemBookMenuSnapshot, 0);
    ASSERT_NE(nullptr, item);
    const RECT r = item->Rect();
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageW(menu->m_hWnd, WM_MOUSEMOVE, 0, at);
    PostMessageW(menu->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(menu->m_hWnd, WM_LBUTTONUP, 0, at);
    apptest::Pump();
  }

  static std::wstring* s_path;
  ReaderTestHost m_host;
  BookBiz* m_book = nullptr;
};

std::wstring* Notices::s_path = nullptr;

// The add-bookmark key (Shift+Alt+L) with the panel collapsed, then open on its bookmarks
// (the new row named with Enter): the tip lies over the page, then over the panel, wholly
// inside the window either way.
TEST_F(Notices, TheBookmarkTipShowsOverWhatTheUserLooksAtInsideTheWindow) {
  const RECT window = WindowRect();
  // Collapsed, as a book opens.
  ASSERT_FALSE(m_host.PagePanel()->FindChildById(kNavContainer)->IsVisible());
  Key('L', false, true, true);
  ASSERT_TRUE(apptest::PumpUntil(&TipShown, 5000)) << "the tip comes up";
  EXPECT_EQ(L"添加书签成功", BookTipUI::Instance()->Text());
  RECT tip = TipRect();
  const RECT view = ScreenRectOfControl(kPageViewHost);
  EXPECT_TRUE(Inside(tip, window)) << Describe(tip) << " in " << Describe(window);
  EXPECT_LE(std::abs((tip.left + tip.right) / 2 - (view.left + view.right) / 2), 1)
      << "centred over the page view " << Describe(view);
  EXPECT_LE(std::abs((tip.top + tip.bottom) / 2 - (view.top + view.bottom) / 2), 1);
  ReaderTestHost::Save(m_host.CaptureScreen(), L"notices-bookmark-collapsed.bmp");
  BookTipUI::Instance()->Hide();

  // Open on the bookmarks: the key opens a new row to name; Enter names it.
  Key(VK_F4);
  ASSERT_TRUE(apptest::PumpUntil([&] {
    return m_host.PagePanel()->FindChildById(kNavContainer)->IsVisible();
  }));
  apptest::PumpFor(200);
  Key('L', false, true, true);
  apptest::PumpFor(300);
  Key(VK_RETURN);
  ASSERT_TRUE(apptest::PumpUntil(&TipShown, 5000)) << "the tip comes up";
  tip = TipRect();
  const RECT panel = ScreenRectOfControl(kNavContainer);
  EXPECT_TRUE(Inside(tip, window)) << Describe(tip) << " in " << Describe(window);
  EXPECT_LE(std::abs((tip.left + tip.right) / 2 - (panel.left + panel.right) / 2), 1)
      << "centred over the panel " << Describe(panel);
  ReaderTestHost::Save(m_host.CaptureScreen(), L"notices-bookmark-open.bmp");
}

// The text of a PDF saved: a tip names the file, wholly inside the window. A file the save cannot
// replace (another program holds it): a box says so and the file keeps what it held.
TEST_F(Notices, ASavedTextNamesItsPlaceAndAFailedSaveSaysSoAndKeepsTheOldFile) {
  // PDF to text, the command of the main menu and the File menu (the view's export).
  int result = 0;
  m_book = m_host.Open(apptest::ProgramFolder() + L"\\data\\sample.pdf", &result);
  ASSERT_EQ(ZQ_OPEN_OK, result);
  ASSERT_NE(nullptr, m_book);
  ASSERT_TRUE(m_book->IsPdf());
  ASSERT_TRUE(m_host.WaitForFirstPage());
  g_exportPath =
      apptest::ReaderTestSession::Instance()->ScratchFile(L"notices\\导出的文本.txt");
  DeleteFileW(g_exportPath.c_str());
  BookUI::SetFileChooser(&ExportChooser);
  m_host.CurrentView()->ExportText();
  ASSERT_TRUE(apptest::PumpUntil(&TipShown, 5000)) << "the tip comes up";
  EXPECT_EQ(L"已保存到 " + g_exportPath, BookTipUI::Instance()->Text());
  const RECT tip = TipRect();
  EXPECT_TRUE(Inside(tip, WindowRect())) << Describe(tip);
  ReaderTestHost::Save(m_host.CaptureScreen(), L"notices-text-saved.bmp");
  const std::string saved = ReadBytes(g_exportPath);
  EXPECT_LT(100u, saved.size());
  BookTipUI::Instance()->Hide();

  {
    // Held without sharing, as an editor holds a file it has open.
    kit::CFileHandle held(CreateFileW(g_exportPath.c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held.Valid());
    BoxWatch watch;
    watch.Arm();
    m_host.CurrentView()->ExportText();
    watch.Disarm();
    EXPECT_TRUE(watch.seen) << "a box says the text was not saved";
    EXPECT_EQ(L"保存失败", watch.title);
    EXPECT_FALSE(TipShown()) << "no tip says it was";
  }
  EXPECT_TRUE(saved == ReadBytes(g_exportPath)) << "the file there before stays whole";
  const std::wstring partial = g_exportPath + L".part";
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(partial.c_str()));

  // A file marked read-only: not replaced, and said so.
  ASSERT_TRUE(SetFileAttributesW(g_exportPath.c_str(), FILE_ATTRIBUTE_READONLY));
  {
    BoxWatch watch;
    watch.Arm();
    m_host.CurrentView()->ExportText();
    watch.Disarm();
    EXPECT_TRUE(watch.seen) << "a box says the read-only file was not replaced";
    EXPECT_FALSE(TipShown());
  }
  EXPECT_TRUE(saved == ReadBytes(g_exportPath));
  SetFileAttributesW(g_exportPath.c_str(), FILE_ATTRIBUTE_NORMAL);

  // A folder that cannot be made (a file of that name is in the way).
  const std::wstring blocker =
      apptest::ReaderTestSession::Instance()->ScratchFile(L"notices\\blocker");
  { kit::CFileHandle f(CreateFileW(blocker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr)); }
  g_exportPath = blocker + L"\\text.txt";
  BoxWatch watch;
  watch.Arm();
  m_host.CurrentView()->ExportText();
  watch.Disarm();
  EXPECT_TRUE(watch.seen);
  BookUI::SetFileChooser(nullptr);
  DeleteFileW(blocker.c_str());
  DeleteFileW((apptest::ReaderTestSession::Instance()->ScratchFile(L"notices\\导出的文本.txt")).c_str());
}

// The snapshot from the page's menu: when the program has saved the picture, a tip names it;
// when its folder cannot be written (a file is in the folder's place), a box says so.
TEST_F(Notices, ASnapshotNamesItsPictureAndAFailedOneSaysSo) {
  SnapshotFromThePagesMenu();
  if (HasFatalFailure()) return;
  ASSERT_EQ(1u, SnapshotWatch::Watched());
  ASSERT_TRUE(apptest::PumpUntil([] { return SnapshotWatch::Watched() == 0; }, 20000));
  ASSERT_TRUE(apptest::PumpUntil(&TipShown, 5000)) << "the tip comes up";
  const std::wstring text = BookTipUI::Instance()->Text();
  const std::wstring folder = SnapshotPictureFolder().GetString();
  ASSERT_EQ(0u, text.find(L"已保存到 " + folder + L"\\")) << "the picture's place is named";
  const std::wstring picture = text.substr(wcslen(L"已保存到 "));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(picture.c_str())) << "and it is there";
  const RECT tip = TipRect();
  EXPECT_TRUE(Inside(tip, WindowRect())) << Describe(tip);
  ReaderTestHost::Save(m_host.CaptureScreen(), L"notices-snapshot-saved.bmp");
  BookTipUI::Instance()->Hide();
  DeleteFileW(picture.c_str());

  // The folder made a file: the program cannot write its picture.
  const std::wstring aside = folder + L".aside";
  const bool moved = MoveFileW(folder.c_str(), aside.c_str()) != FALSE;
  {
    kit::CFileHandle f(CreateFileW(folder.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(f.Valid());
  }
  BoxWatch watch;
  watch.Arm();
  SnapshotFromThePagesMenu();
  const bool ended = apptest::PumpUntil([&] { return watch.seen && SnapshotWatch::Watched() == 0; }, 20000);
  watch.Disarm();
  apptest::PumpFor(200);
  DeleteFileW(folder.c_str());
  if (moved) MoveFileW(aside.c_str(), folder.c_str());
  EXPECT_TRUE(ended);
  EXPECT_EQ(L"保存失败", watch.title);
  EXPECT_FALSE(TipShown());
}

}  // namespace
