// Every menu of the theme built, measured and shown as the reader opens it, each of its
// sub-menus too: no caption of an item may be wider than the box it is drawn in, as the
// caption drawing leaves out the characters that do not fit ("显示主界面" read "显示主界").
// The pictures are saved as theme-menu-<file>.bmp beside the other shots.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "GalleryShot.h"
#include "ThemeSupport.h"
#include "ctl/BkMenu.h"
#include "ctl/BkText.h"
#include "effects/ToolkitHelpers.h"

namespace {

using themetest::ThemeSession;

void Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

std::string Narrow(const std::wstring& text) {
  std::string out;
  int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (n > 1) {
    out.resize(static_cast<size_t>(n));
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
  }
  return out;
}

// The captions of an item: its texts, at any depth.
void CollectTexts(CBkWnd* control, std::vector<CBkText*>* out) {
  auto* panel = dynamic_cast<CBkPanel*>(control);
  if (!panel) return;
  for (int i = 0; i < panel->GetChildCount(); ++i) {
    CBkWnd* child = panel->GetChildAt(i);
    if (!child) continue;
    if (auto* text = dynamic_cast<CBkText*>(child)) out->push_back(text);
    CollectTexts(child, out);
  }
}

// The recent-documents list is filled from its template at run time and capped on purpose
// ("maxwidth"): only the captions the layouts hold are measured here.
struct MenuFile {
  const wchar_t* file;
};

const MenuFile kMenuFiles[] = {
    {L"menu_tray.xml"},
    {L"menu_main.xml"},
    {L"menu_book_zoomadptive.xml"},
    {L"menu_book_zoomscale.xml"},
    {L"menu_book_background.xml"},
    {L"menu_book_tab_rightclick.xml"},
    {L"title_menu_file.xml"},
    {L"title_menu_view.xml"},
    {L"title_menu_tool.xml"},
    {L"title_menu_help.xml"},
    {L"menu_book_rightclick.xml"},
    {L"menu_book_rightclick_selecttext.xml"},
    {L"menu_navgt_bookmark_rightclick.xml"},
};

void PrintTo(const MenuFile& menu, std::ostream* out) { *out << Narrow(menu.file); }

class ThemeMenus : public ::testing::TestWithParam<MenuFile> {
 protected:
  void SetUp() override {
    m_parent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(nullptr, m_parent);
  }
  void TearDown() override {
    m_menu.reset();
    if (m_parent) ::DestroyWindow(m_parent);
  }

  // Shows the menu at its measured size as the reader places it, paints it and checks every
  // caption of every visible item against the box it is drawn in; then its sub-menus.
  void CheckShown(CBkMenu* menu, const std::string& where) {
    ASSERT_NE(nullptr, menu->GetBody()) << where;
    HWND window = menu->EnsureWindow(m_parent);
    ASSERT_NE(nullptr, window) << where;
    menu->SetHideOnFocusLoss(0);
    PlacePopupOnMonitor(POINT{40, 40}, menu, 1);
    ASSERT_TRUE(::IsWindowVisible(window)) << where;
    ::InvalidateRect(window, nullptr, TRUE);
    ::UpdateWindow(window);
    Pump();
    GalleryPicture shot = CaptureClient(window);
    ASSERT_LT(0, shot.width) << where;
    std::wstring name = L"\\theme-menu-";
    for (char c : where) name += c == '>' ? L'-' : static_cast<wchar_t>(c);
    SaveBmp(glinttest::ProgramFolder() + name + L".bmp", shot);
    RECT client{};
    ::GetClientRect(window, &client);
    CBkMenuBody* body = menu->GetBody();
    int captions = 0;
    for (int i = 0; i < body->GetChildCount(); ++i) {
      auto* item = dynamic_cast<CBkMenuItem*>(body->GetChildAt(i));
      if (!item || !item->IsVisible() || item->GetType() == BKMIT_SEPARATOR) continue;
      const RECT row = item->Rect();
      // The row lies inside the window: a row cut by the window's edge is cut text too.
      EXPECT_GE(row.left, client.left) << where;
      EXPECT_LE(row.right, client.right) << where;
      std::vector<CBkText*> texts;
      CollectTexts(item, &texts);
      for (CBkText* text : texts) {
        if (!text->IsVisible() || text->Caption().empty()) continue;
        ++captions;
        const RECT box = text->Rect();
        RECT extent{};
        ASSERT_EQ(1, text->MeasureText(&extent)) << where;
        const int needed = extent.right - extent.left;
        const std::string caption = Narrow(text->Caption());
        EXPECT_LE(needed, box.right - box.left)
            << where << ": \"" << caption << "\" needs " << needed << " px, has "
            << box.right - box.left;
        EXPECT_LE(box.right, row.right) << where << ": \"" << caption << "\"";
        // It was drawn: ink of the caption's colour darker than the row's fill.
        int inked = 0;
        for (int y = box.top; y < box.bottom; ++y)
          for (int x = box.left; x < box.right; ++x)
            if (shot.Contains(x, y) && (shot.At(x, y) & 0xFF) < 0xC0) ++inked;
        EXPECT_LT(10, inked) << where << ": \"" << caption << "\" drawn";
      }
    }
    EXPECT_LT(0, captions) << where;
    for (int i = 0; i < body->GetChildCount(); ++i) {
      auto* item = dynamic_cast<CBkMenuItem*>(body->GetChildAt(i));
      if (!item || !item->GetSubmenu()) continue;
      CBkMenu* sub = item->GetSubmenu();
      if (!sub->GetBody() || sub->GetBody()->GetChildCount() == 0) continue;  // a template's
      CheckShown(sub, where + ">" + std::to_string(item->GetID()));
      if (sub->m_hWnd) ::ShowWindow(sub->m_hWnd, SW_HIDE);
    }
  }

  ThemeSession m_theme;
  HWND m_parent = nullptr;
  std::unique_ptr<CBkMenu> m_menu;
};

TEST_P(ThemeMenus, EveryCaptionFitsTheBoxItIsDrawnIn) {
  m_menu = std::make_unique<CBkMenu>();
  ASSERT_NE(nullptr, m_menu->CreateFromXml(GetParam().file, m_parent));
  std::wstring file = GetParam().file;
  CheckShown(m_menu.get(), Narrow(file.substr(0, file.size() - 4)));
  if (m_menu->m_hWnd) ::ShowWindow(m_menu->m_hWnd, SW_HIDE);
}

INSTANTIATE_TEST_SUITE_P(Menus, ThemeMenus, ::testing::ValuesIn(kMenuFiles),
                         [](const ::testing::TestParamInfo<MenuFile>& info) {
                           std::string n = Narrow(info.param.file);
                           n = n.substr(0, n.size() - 4);
                           return n;
                         });

}  // namespace
