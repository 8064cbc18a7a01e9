// Full screen with a real document: a generated book opened through the list of open books into
// the reading view, on a page panel of the installed theme's book_page.xml inside a host
// window. The view enters full screen (the page panel and the engine's window move over the
// monitor, the tool bar fades in), turns a page by a key through the full-screen window's
// filter and leaves by Esc with its page kept and the panel back at its place. Pictures of full
// screen with the bar shown and hidden.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "BookTestSupport.h"
#include "TestHost.h"
#include "TestSupport.h"
#include "WindowShot.h"
#include "ZQDocTypes.h"
#include "app/BookBiz.h"
#include "app/BookList.h"
#include "app/BookToolbarUI.h"
#include "app/BookUI.h"
#include "app/BookViewIds.h"
#include "app/FullScreenReadUI.h"
#include "app/ReaderPaths.h"
#include "bk/BkPanel.h"
#include "ctl/BkEdit.h"
#include "ctl/ControlLayer.h"
#include "dialog/BkDialog.h"
#include "glint/Theme.h"
#include "kit/Handles.h"
#include "zvtests/ProgramModules.h"
#include "zvtextgen/NovelText.h"

namespace {

DWORD g_tick = 1000;
DWORD TestTick() { return g_tick; }

// The tab strip's place: the page panel 8 sits 24 px down between two siblings, as a tab page.
const char kHost[] = R"(<div title="host" width="900" height="700" class="desk">
  <div id="1001" pos="0,0,-0,0"/>
  <div id="1002" pos="0,0,-0,-0">
    <div id="7" pos="0,0,-0,24"/>
    <div id="8" pos="0,24,-0,-0" class="desk">
      <file src="book_page.xml" pos="0,0,-0,-0"/>
    </div>
    <div id="9" pos="0,0,1,1"/>
  </div>
</div>)";

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 15000) {
  const DWORD start = ::GetTickCount();
  while (!done()) {
    if (::GetTickCount() - start > timeoutMs) return false;
    bktest::CTestHost::Pump();
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

// The installed theme, copied so the test can add its host layout beside it.
void CopyFolder(const std::wstring& from, const std::wstring& to) {
  ::CreateDirectoryW(to.c_str(), nullptr);
  WIN32_FIND_DATAW found{};
  kit::CFindHandle find(::FindFirstFileW((from + L"\\*").c_str(), &found));
  if (!find.Valid()) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      CopyFolder(from + L"\\" + name, to + L"\\" + name);
    else
      ::CopyFileW((from + L"\\" + name).c_str(), (to + L"\\" + name).c_str(), FALSE);
  } while (::FindNextFileW(find.Get(), &found));
}

std::wstring ProgramFolder() {
  const std::wstring tests = testshot::TestsFolderFile(L"");
  return tests.substr(0, tests.find_last_of(L'\\', tests.size() - 2)) + L"\\program";
}

// The dark pixels the screen shows inside the edit, its frame's two pixels left out: the digits
// of its number (the field around it is light).
int DarkPixelsOf(HWND edit) {
  const testshot::Picture shot = testshot::CaptureScreenOf(edit);
  int dark = 0;
  for (int y = 2; y < shot.height - 2; ++y)
    for (int x = 2; x < shot.width - 2; ++x) {
      const DWORD c = shot.At(x, y);
      if (((c >> 16) & 0xFF) < 0xA0 && ((c >> 8) & 0xFF) < 0xA0 && (c & 0xFF) < 0xA0) ++dark;
    }
  return dark;
}

// The page's text in the middle of a capture: mostly the light page, with the dark strokes of
// its lines on it. What no window drew on is black, and an empty page has no strokes.
bool ShowsPageText(const testshot::Picture& shot) {
  size_t light = 0, ink = 0, all = 0;
  for (int y = shot.height / 4; y < shot.height * 3 / 4; ++y)
    for (int x = shot.width / 4; x < shot.width * 3 / 4; ++x, ++all) {
      const DWORD c = shot.At(x, y);
      const DWORD sum = ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF);
      if (sum >= 3 * 200) ++light;
      else if (sum < 3 * 110) ++ink;
    }
  return all > 0 && light * 2 > all && ink > 5000;
}

MSG Key(HWND window, UINT key) {
  MSG msg{};
  msg.hwnd = window;
  msg.message = WM_KEYDOWN;
  msg.wParam = key;
  return msg;
}

class FullScreenReading : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(RegisterProgramModules({L"ZQDataVesp.dll", L"ZQTxtVesp.dll", L"ZQFrameVesp.dll"}));
  }
  void SetUp() override {
    // The reading background's pieces lie in the program folder's "template", as for the
    // program itself; beside the test program they are missing and the page is left black.
    OverrideProgramFolder(ProgramFolder().c_str());
    m_themes = m_temp.Path() + L"\\themes";
    ::CreateDirectoryW(m_themes.c_str(), nullptr);
    CopyFolder(ProgramFolder() + L"\\themes\\default", m_themes + L"\\default");
    m_temp.Write(L"themes\\default\\fs_host.xml", kHost);
    Glint::LoadGlintTheme(m_themes, L"default");
    ASSERT_EQ(1, StartControlLayer(m_themes + L"\\default"));

    ASSERT_NE(nullptr, m_host.CreateFromXml(L"fs_host.xml", nullptr));
    m_host.ShowDialog(TRUE);
    m_tabs = dynamic_cast<CBkPanel*>(m_host.FindChildById(1002));
    m_page = m_host.FindChildById(8);
    ASSERT_TRUE(m_tabs && m_page && m_page->FindChildById(kPageViewHost));

    SetBookViewMaker(&BookUI::Make);
    m_list.SetMainWindow(m_host.m_hWnd);
    zvtextgen::Options o;
    o.seed = 11;
    o.chapters = 8;
    o.targetBytes = 120000;
    o.sizeUnit = zvtextgen::SizeUnit::Utf8;
    m_path = WriteTestFile(L"fullscreen-novel.txt",
                           "\xEF\xBB\xBF" + zvtextgen::ToUtf8(zvtextgen::Generate(o).text));
  }
  void TearDown() override {
    BookUI::SetTickSource(nullptr);
    m_list.CloseAll();
    SetBookViewMaker(nullptr);
    if (m_host.m_hWnd) ::DestroyWindow(m_host.m_hWnd);
    ::DeleteFileW(m_path.c_str());
    OverrideProgramFolder(nullptr);
  }

  BookUI* OpenAttached() {
    int result = 0;
    m_book = m_list.OpenBook(m_path.c_str(), &result);
    EXPECT_EQ(ZQ_OPEN_OK, result);
    if (!m_book) return nullptr;
    auto* ui = dynamic_cast<BookUI*>(m_book->GetView());
    if (!ui) return nullptr;
    ui->Attach(m_page, m_host.FindChildById(1001));
    ui->OnViewSized();
    EXPECT_TRUE(PumpUntil([&] { return m_book->GetPageCount() > 6; }));
    return ui;
  }

  glinttest::GlintSession m_glint;
  glinttest::TempFolder m_temp;
  std::wstring m_themes;
  CTestSettingBiz m_settings;
  CBkDialog m_host;
  CBkPanel* m_tabs = nullptr;
  CBkWnd* m_page = nullptr;
  FullScreenReadUI m_window;
  BookList m_list;
  BookBiz* m_book = nullptr;
  std::wstring m_path;
};

}  // namespace

TEST_F(FullScreenReading, EntersTurnsByKeyAndLeavesByEscKeepingThePage) {
  BookUI* ui = OpenAttached();
  ASSERT_NE(nullptr, ui);
  HWND view = ui->GetViewWindow();
  ASSERT_EQ(m_host.m_hWnd, ::GetParent(view));
  // The engine draws into the view's own window.
  ASSERT_NE(nullptr, ::GetWindow(view, GW_CHILD));
  m_book->GotoPage(5);
  const int page = m_book->GetCurrentPage();
  ASSERT_GT(page, 1);

  // The reading clock on a tick of the test's own: the spread's windowed and full-screen time.
  BookUI::SetTickSource(&TestTick);
  ui->StartReadingClock(0);
  g_tick += 3000;
  ui->EnterFullScreen();
  ASSERT_TRUE(ui->IsFullScreen());
  EXPECT_EQ(3000u, ui->GetReadingClock().bookTime);
  HWND full = m_window.m_hWnd;
  ASSERT_NE(nullptr, full);
  EXPECT_EQ(static_cast<IFullScreenView*>(ui), m_window.View());
  // The page panel and the engine's window are the full-screen window's, over the monitor.
  EXPECT_EQ(-1, m_tabs->IndexOfChild(m_page));
  EXPECT_EQ(full, m_page->GetHostHwnd());
  EXPECT_EQ(full, ::GetParent(view));
  MONITORINFO monitor{sizeof(monitor)};
  ::GetMonitorInfoW(::MonitorFromWindow(full, MONITOR_DEFAULTTONEAREST), &monitor);
  RECT placed{};
  ::GetWindowRect(full, &placed);
  EXPECT_EQ(0, memcmp(&monitor.rcMonitor, &placed, sizeof(RECT)));
  RECT viewRect{};
  ::GetWindowRect(view, &viewRect);
  EXPECT_GT(viewRect.right - viewRect.left, 900);

  // The tool bar fades in from level 0 at the bottom of the page, with the page numbers.
  EXPECT_EQ(BookToolbarFade::kFadingIn, ui->FloatBarState());
  EXPECT_TRUE(PumpUntil([&] { return ui->FloatBarState() == BookToolbarFade::kShown; }, 3000));
  RECT panel{};
  m_page->GetRect(&panel);
  ::MapWindowPoints(full, nullptr, reinterpret_cast<POINT*>(&panel), 2);
  // The bar is centred in the lowest 108 px: 32 to 76 px above the bottom.
  const POINT bottom{(panel.left + panel.right) / 2, panel.bottom - 54};
  EXPECT_TRUE(ui->IsOverFloatBar(bottom));
  // While the bar shows, the bottom zone does not call it up again.
  EXPECT_FALSE(ui->IsInFloatBarZone(bottom));
  EXPECT_FALSE(ui->IsInFloatBarZone(POINT{bottom.x, panel.bottom - 81}));
  // The bar shows the page and the count of the document (the layout may still be counting
  // pages: the count follows it).
  BookToolbarUI* bar = ui->FullScreen().FloatBar();
  ASSERT_NE(nullptr, bar);
  auto* edit = dynamic_cast<CBkEdit*>(bar->FindChildById(BookToolbarUI::kPageEditId));
  CBkWnd* count = bar->FindChildById(BookToolbarUI::kPageCountId);
  ASSERT_TRUE(edit && count);
  auto text = [](const wchar_t* t) { return std::wstring(t ? t : L""); };
  EXPECT_TRUE(PumpUntil(
      [&] {
        return text(edit->GetEditText()) == std::to_wstring(page) &&
               text(count->GetText()) == L"/" + std::to_wstring(m_book->GetPageCount());
      },
      5000))
      << "page " << page << " of " << m_book->GetPageCount() << ", the bar: "
      << testing::PrintToString(text(edit->GetEditText()) + text(count->GetText()));
  // Two pages a spread: no zoom steps; both turns open from page 5.
  ASSERT_EQ(ZQ_PAGEMODE_DOUBLE, m_book->GetPageMode());
  EXPECT_TRUE(bar->FindChildById(BookToolbarUI::kZoomInId)->IsDisabled());
  EXPECT_TRUE(bar->FindChildById(BookToolbarUI::kZoomOutId)->IsDisabled());
  EXPECT_FALSE(bar->FindChildById(BookToolbarUI::kPrevId)->IsDisabled());
  EXPECT_FALSE(bar->FindChildById(BookToolbarUI::kNextId)->IsDisabled());
  // The screen shows the number: the edit lies on the bar's companion, whose children only the
  // bar's layered picture brings to the screen.
  ASSERT_TRUE(edit->m_hWnd && ::IsWindowVisible(edit->m_hWnd));
  EXPECT_TRUE(PumpUntil([&] { return DarkPixelsOf(edit->m_hWnd) > 4; }, 2000))
      << "the page edit shows blank on the screen";
  // The spread over the monitor shows its text.
  EXPECT_TRUE(PumpUntil([&] { return ShowsPageText(testshot::CaptureScreenOf(full)); }, 5000))
      << "the page's text in full screen";
  const testshot::Picture entered = testshot::CaptureScreenOf(edit->m_hWnd);
  testshot::SaveBmp(testshot::CaptureScreenOf(full), testshot::TestsFolderFile(L"fullscreen-bar.bmp"));

  // A command key through the full-screen window's filter turns the page.
  MSG next = Key(full, VK_NEXT);
  EXPECT_TRUE(m_window.PreTranslateMessage(&next));
  EXPECT_TRUE(PumpUntil([&] { return m_book->GetCurrentPage() > page; }, 5000));
  const int turned = m_book->GetCurrentPage();
  // After the turn the screen shows the new number, not the picture of the old one.
  EXPECT_TRUE(PumpUntil(
      [&] {
        return text(edit->GetEditText()) == std::to_wstring(turned) &&
               DarkPixelsOf(edit->m_hWnd) > 4 &&
               testshot::CaptureScreenOf(edit->m_hWnd).pixels != entered.pixels;
      },
      2000))
      << "page " << turned << ", the edit: " << testing::PrintToString(text(edit->GetEditText()));

  ui->HideFloatBar(true);
  EXPECT_TRUE(PumpUntil([&] { return ui->FloatBarState() == BookToolbarFade::kHidden; }, 3000));
  EXPECT_FALSE(ui->IsOverFloatBar(bottom));
  EXPECT_TRUE(ui->IsInFloatBarZone(bottom));
  PumpUntil([] { return false; }, 200);
  testshot::SaveBmp(testshot::CaptureScreenOf(full), testshot::TestsFolderFile(L"fullscreen.bmp"));

  // Esc leaves: the panel is back in its place in the host, the page as it was.
  MSG esc = Key(full, VK_ESCAPE);
  g_tick += 7000;  // read in full screen
  EXPECT_TRUE(m_window.PreTranslateMessage(&esc));
  EXPECT_FALSE(ui->IsFullScreen());
  EXPECT_EQ(7000u, ui->GetReadingClock().bookTimeScreen);
  EXPECT_EQ(3000u, ui->GetReadingClock().bookTime);
  // Leaving again, windowed: the time is windowed time, not full-screen time.
  g_tick += 1000;
  ui->LeaveFullScreen();
  EXPECT_EQ(7000u, ui->GetReadingClock().bookTimeScreen);
  EXPECT_EQ(4000u, ui->GetReadingClock().bookTime);
  EXPECT_FALSE(::IsWindow(full));
  EXPECT_EQ(1, m_tabs->IndexOfChild(m_page));
  EXPECT_EQ(m_host.m_hWnd, m_page->GetHostHwnd());
  EXPECT_EQ(m_host.m_hWnd, ::GetParent(view));
  m_page->GetRect(&panel);
  EXPECT_EQ(24, panel.top);
  EXPECT_EQ(turned, m_book->GetCurrentPage());
  // Keys reach nobody once the window is gone.
  MSG again = Key(m_host.m_hWnd, VK_NEXT);
  EXPECT_FALSE(m_window.PreTranslateMessage(&again));
}

// While the two-page layout goes on after full screen came, the bar's count follows the
// document's page count, not the count the bar was shown with.
TEST_F(FullScreenReading, TheBarsPageCountFollowsTheLayout) {
  ::DeleteFileW(m_path.c_str());
  zvtextgen::Options o;
  o.seed = 12;
  o.chapters = 40;
  o.targetBytes = 3000000;
  o.sizeUnit = zvtextgen::SizeUnit::Utf8;
  m_path = WriteTestFile(L"fullscreen-long-novel.txt",
                         "\xEF\xBB\xBF" + zvtextgen::ToUtf8(zvtextgen::Generate(o).text));
  // Into full screen at once after the open, while the layout has only begun.
  int result = 0;
  m_book = m_list.OpenBook(m_path.c_str(), &result);
  ASSERT_EQ(ZQ_OPEN_OK, result);
  ASSERT_NE(nullptr, m_book);
  auto* ui = dynamic_cast<BookUI*>(m_book->GetView());
  ASSERT_NE(nullptr, ui);
  ui->Attach(m_page, m_host.FindChildById(1001));
  ui->OnViewSized();
  ASSERT_EQ(ZQ_PAGEMODE_DOUBLE, m_book->GetPageMode());
  ui->EnterFullScreen();
  ASSERT_TRUE(ui->IsFullScreen());
  const int atEntry = m_book->GetPageCount();
  BookToolbarUI* bar = ui->FullScreen().FloatBar();
  ASSERT_NE(nullptr, bar);
  CBkWnd* count = bar->FindChildById(BookToolbarUI::kPageCountId);
  ASSERT_NE(nullptr, count);
  EXPECT_EQ(L"/" + std::to_wstring(atEntry), std::wstring(count->GetText()));
  // The layout ends: the count stays the same for a second.
  int last = -1;
  DWORD since = ::GetTickCount();
  PumpUntil(
      [&] {
        const int now = m_book->GetPageCount();
        if (now != last) last = now, since = ::GetTickCount();
        return ::GetTickCount() - since > 1000;
      },
      60000);
  ASSERT_GT(m_book->GetPageCount(), atEntry) << "the layout went on in full screen";
  EXPECT_EQ(L"/" + std::to_wstring(m_book->GetPageCount()), std::wstring(count->GetText()));
  ui->LeaveFullScreen();
}
