// Screenshots of the reader's windows as plain dialogs of their layouts, saved into the tests
// folder ("theme-<name>.bmp") to judge the looks, and checked by a few pixels of the palette.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GalleryShot.h"
#include "ThemeSupport.h"
#include "bk/BkPools.h"
#include "bk/IBkWnd.h"
#include "ctl/BkTabControl.h"
#include "dialog/BkDialog.h"
#include "glint/TinyXml.h"

namespace {

using themetest::ThemeFolder;
using themetest::ThemeSession;

constexpr DWORD kSurface = 0xF4F5F7;
constexpr DWORD kCanvas = 0xFFFFFF;
constexpr DWORD kAccent = 0x3A7CA5;
constexpr DWORD kLineStrong = 0xC6CCD3;
constexpr DWORD kDesk = 0xE8E6E1;

void Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

std::wstring ShotPath(const char* name) {
  std::string n = name;
  return glinttest::ProgramFolder() + L"\\theme-" + std::wstring(n.begin(), n.end()) + L".bmp";
}

RECT RectOf(CBkDialog& dialog, int id) {
  RECT r{};
  if (IBkWnd* c = dialog.FindChild(id)) c->GetRect(&r);
  return r;
}

// The tab page of main.xml: two documents' tabs made from the strip's own template (as the
// reader adds them), the first selected.
void AddTabs(CBkDialog& dialog) {
  auto* strip = dynamic_cast<CBkTabControl*>(dialog.FindChild(1031));
  ASSERT_NE(nullptr, strip);
  ASSERT_EQ(1u, strip->Templates().size());
  std::string text = glinttest::ReadBytes(ThemeFolder() + L"\\main.xml");
  size_t open = text.find("<tabcontrol");
  size_t close = text.find("</tabcontrol>");
  ASSERT_NE(std::string::npos, open);
  std::string strip_xml = text.substr(open, close - open) + "</tabcontrol>";
  // The template twice, as tab items.
  size_t t0 = strip_xml.find("<template");
  size_t t1 = strip_xml.find("</template>") + std::strlen("</template>");
  std::string item = strip_xml.substr(t0, t1 - t0);
  item.replace(0, std::strlen("<template"), "<tabitem");
  item.replace(item.size() - std::strlen("</template>"), std::strlen("</template>"), "</tabitem>");
  strip_xml.insert(t1, item + item);
  Glint::TinyXml xml;
  ASSERT_TRUE(xml.Parse(strip_xml.c_str()));
  strip->CreateChildren(xml.RootElement()->FirstChildElement());
  ASSERT_EQ(2, strip->GetItemCount());
  const wchar_t* titles[] = {L"\u8fb9\u57ce\uff08\u8282\u9009\uff09", L"\u6625\u6c5f\u82b1\u6708\u591c"};
  for (int i = 0; i < 2; ++i)
    if (IBkWnd* title = strip->GetItem(i)->FindChild(1033)) title->SetText(titles[i]);
  strip->SetCurSel(0);
  strip->RelayoutTabs();
}

struct Shot {
  const char* name;
  const wchar_t* file;
  int width;
  int height;
};

// The client area of a hosted window as it paints it, pasted where it lies.
BOOL CALLBACK PasteHosted(HWND child, LPARAM param) {
  auto* shot = reinterpret_cast<std::pair<GalleryPicture*, HWND>*>(param);
  if (!::IsWindowVisible(child)) return TRUE;
  RECT client;
  ::GetClientRect(child, &client);
  if (client.right <= 0 || client.bottom <= 0) return TRUE;
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.right, client.bottom);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  ::SendMessageW(child, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  POINT at = ClientOffset(shot->second, child);
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < client.right; ++x) {
      if (!shot->first->Contains(at.x + x, at.y + y)) continue;
      COLORREF c = ::GetPixel(dc, x, y);
      shot->first->pixels[static_cast<size_t>((at.y + y) * shot->first->width + at.x + x)] =
          (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
  }
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  return TRUE;
}

// Shown without activation, so that the hosted edits are in the picture too.
GalleryPicture Capture(CBkDialog& dialog, HWND window, const char* name) {
  ::ShowWindow(window, SW_SHOWNOACTIVATE);
  ::InvalidateRect(window, nullptr, TRUE);
  ::UpdateWindow(window);
  for (int i = 0; i < 4; ++i) {  // the hosted edits paint themselves after their parent
    Pump();
    ::Sleep(20);
  }
  GalleryPicture shot = CaptureClient(window);
  std::pair<GalleryPicture*, HWND> job(&shot, window);
  ::EnumChildWindows(window, PasteHosted, reinterpret_cast<LPARAM>(&job));
  EXPECT_TRUE(SaveBmp(ShotPath(name), shot)) << name;
  return shot;
}

// The hand tool's button (3003) shows a glyph of its own: it showed the turning arrow of
// "icon.back", drawn here the same way on the tool row's surface to compare.
void ExpectNotTheRotateArrow(const GalleryPicture& shot, const RECT& button) {
  const int w = button.right - button.left, h = button.bottom - button.top;
  ASSERT_GT(w, 0);
  CBkSkinBase* arrow = FindSkin("icon.back");
  ASSERT_NE(nullptr, arrow);
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  HBRUSH surface = ::CreateSolidBrush(RGB(0xF4, 0xF5, 0xF7));
  RECT all{0, 0, w, h};
  ::FillRect(dc, &all, surface);
  arrow->Draw(dc, 0, 0, w, h, 0);
  int differing = 0, inked = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const COLORREF c = ::GetPixel(dc, x, y);
      const DWORD drawn = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
      const DWORD shown = shot.At(button.left + x, button.top + y);
      differing += drawn != shown;
      inked += shown != kSurface;
    }
  }
  ::SelectObject(dc, old);
  ::DeleteObject(surface);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  EXPECT_GT(inked, 20) << "the hand tool's button shows a glyph";
  EXPECT_GT(differing, 20) << "the hand tool's button shows the turning arrow";
}

class ThemeShots : public ::testing::Test {
 protected:
  ThemeSession m_theme;
};

TEST_F(ThemeShots, MainWindowWithTheStartPage) {
  CBkDialog dialog;
  HWND window = dialog.CreateFromXml(L"main.xml", nullptr);
  ASSERT_NE(nullptr, window);
  dialog.FindChild(1054)->SetVisible(TRUE, TRUE);  // no history yet
  GalleryPicture shot = Capture(dialog, window, "main-start");
  ASSERT_EQ(1000, shot.width);
  EXPECT_EQ(kSurface, shot.At(500, 16));      // title row
  EXPECT_EQ(kLineStrong, shot.At(0, 300));    // the window's hairline frame
  RECT open = RectOf(dialog, 1046);           // the primary button
  EXPECT_EQ(kAccent, shot.At(open.left + 6, (open.top + open.bottom) / 2));
  EXPECT_EQ(kCanvas, shot.At(20, 400));       // start page
  ExpectNotTheRotateArrow(shot, RectOf(dialog, 3003));
  ::DestroyWindow(window);
}

TEST_F(ThemeShots, MainWindowWithATabPage) {
  CBkDialog dialog;
  HWND window = dialog.CreateFromXml(L"main.xml", nullptr);
  ASSERT_NE(nullptr, window);
  dialog.FindChild(1003)->SetVisible(FALSE, TRUE);
  dialog.FindChild(1002)->SetVisible(TRUE, TRUE);
  AddTabs(dialog);
  if (HasFatalFailure()) return;
  if (IBkWnd* title = dialog.FindChild(1010)) title->SetText(L"\u8fb9\u57ce\uff08\u8282\u9009\uff09");
  // The navigation panel open, as the view shows it.
  dialog.FindChild(10110)->SetVisible(FALSE, TRUE);
  dialog.FindChild(10100)->SetVisible(TRUE, TRUE);
  dialog.FindChild(10402)->SetVisible(TRUE, TRUE);
  GalleryPicture shot = Capture(dialog, window, "main-tabs");
  RECT tab = RectOf(dialog, 1033);
  ASSERT_LT(0, tab.right - tab.left);
  EXPECT_EQ(kSurface, shot.At(990, tab.top + 4));  // the strip beyond the tabs
  RECT host = RectOf(dialog, 1036);
  ASSERT_LT(0, host.right - host.left);
  EXPECT_EQ(kDesk, shot.At((host.left + host.right) / 2, (host.top + host.bottom) / 2));
  RECT nav = RectOf(dialog, 10102);
  EXPECT_EQ(kCanvas, shot.At(nav.left + 4, nav.bottom - 8));
  ::DestroyWindow(window);
}

// Each dialog and floating window as far as a plain dialog shows it.
const Shot kShots[] = {
    {"about", L"about_dialog.xml", 380, 236},
    {"password", L"book_password.xml", 360, 212},
    {"print", L"printdlg.xml", 720, 540},
    {"search", L"book_search_win.xml", 336, 40},
    {"fullscreen-toolbar", L"book_toolbar.xml", 304, 44},
    {"bookmark-tip", L"book_mark_tip.xml", 240, 36},
    {"more-documents", L"more_book_list.xml", 240, 304},
    {"arrow-left", L"book_arrow_left.xml", 32, 32},
};

void PrintTo(const Shot& shot, std::ostream* out) { *out << shot.name; }

class WindowShots : public ThemeShots, public ::testing::WithParamInterface<Shot> {};

TEST_P(WindowShots, SavedAndSized) {
  const Shot& s = GetParam();
  CBkDialog dialog;
  HWND window = dialog.CreateFromXml(s.file, nullptr);
  ASSERT_NE(nullptr, window) << s.name;
  GalleryPicture shot = Capture(dialog, window, s.name);
  EXPECT_EQ(s.width, shot.width) << s.name;
  EXPECT_EQ(s.height, shot.height) << s.name;
  ::DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowShots, ::testing::ValuesIn(kShots),
                         [](const ::testing::TestParamInfo<Shot>& info) {
                           std::string n = info.param.name;
                           for (char& c : n) if (c == '-') c = '_';
                           return n;
                         });

}  // namespace
