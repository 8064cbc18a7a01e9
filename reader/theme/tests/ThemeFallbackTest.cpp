// The pictures outside the theme folder (cursors, file and program icons, reading-background
// pieces) load as the reader loads them; missing or broken theme files, pictures and cursors
// give the fallbacks (a layer with what it could read, no picture, a null cursor), no crash.
#include <gtest/gtest.h>

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <memory>
#include <string>

#include "ThemeSupport.h"
#include "bk/BkPools.h"
#include "ctl/ControlLayer.h"
#include "ctl/ThemeResources.h"
#include "dialog/BkDialog.h"
#include "kit/Handles.h"

namespace {

using themetest::ProgramFolder;
using themetest::ThemeFolder;

struct CursorFile {
  const wchar_t* name;
  int size;
  int hotX;
  int hotY;
};

const CursorFile kCursors[] = {
    {L"handMove.cur", 16, 8, 8}, {L"handDrag.cur", 16, 8, 8}, {L"rollMidMouse.cur", 32, 16, 16}};

// The size of an icon or cursor handle and its hot spot.
void Measure(HICON icon, int* width, int* height, POINT* hot) {
  ICONINFO info{};
  ASSERT_TRUE(::GetIconInfo(icon, &info));
  BITMAP bm{};
  HBITMAP shape = info.hbmColor ? info.hbmColor : info.hbmMask;
  ::GetObjectW(shape, sizeof(bm), &bm);
  *width = bm.bmWidth;
  *height = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
  hot->x = static_cast<LONG>(info.xHotspot);
  hot->y = static_cast<LONG>(info.yHotspot);
  if (info.hbmColor) ::DeleteObject(info.hbmColor);
  if (info.hbmMask) ::DeleteObject(info.hbmMask);
}

TEST(ThemeFallback, CursorsLoadFromTheImagesFolderWithTheirSizes) {
  for (const CursorFile& c : kCursors) {
    std::wstring path = ProgramFolder() + L"\\images\\" + c.name;
    HCURSOR cursor = static_cast<HCURSOR>(
        ::LoadImageW(nullptr, path.c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(nullptr, cursor) << c.size;
    int w = 0, h = 0;
    POINT hot{};
    Measure(cursor, &w, &h, &hot);
    EXPECT_EQ(c.size, w);
    EXPECT_EQ(c.size, h);
    EXPECT_EQ(c.hotX, hot.x);
    EXPECT_EQ(c.hotY, hot.y);
    ::DestroyCursor(cursor);
  }
}

TEST(ThemeFallback, IconsHoldEverySize) {
  const std::wstring icons[] = {ProgramFolder() + L"\\images\\PDF.ico",
                                ProgramFolder() + L"\\images\\TXT.ico",
                                ProgramFolder() + L"\\..\\reader\\theme\\FolianVesp.ico"};
  for (const std::wstring& path : icons) {
    for (int size : {16, 32, 48}) {
      HICON icon = static_cast<HICON>(
          ::LoadImageW(nullptr, path.c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE));
      ASSERT_NE(nullptr, icon) << size;
      int w = 0, h = 0;
      POINT hot{};
      Measure(icon, &w, &h, &hot);
      EXPECT_EQ(size, w);
      EXPECT_EQ(size, h);
      ::DestroyIcon(icon);
    }
  }
}

struct PieceSet {
  const wchar_t* folder;  // under template, with its backslashes
  DWORD color;            // 0xRRGGBB of the page centre
};

const PieceSet kSets[] = {{L"\\huyan\\", 0xD2E3C7},  {L"\\shuxiang\\", 0xF1F1F1},
                          {L"\\yejian\\", 0xCECECE}, {L"\\danlan\\", 0xE7F4FD},
                          {L"\\yangpizhi\\", 0xE4DDC3}, {L"\\", 0xFFFFFF}};

const wchar_t* const kPieces[] = {
    L"page_lt.png", L"page_mt.png", L"page_rt.png", L"page_lm.png", L"page_mm.png",
    L"page_rm.png", L"page_lb.png", L"page_mb.png", L"page_rb.png",
    L"bg.book.cover.tl.png", L"bg.book.cover.t.png", L"bg.book.cover.tr.png",
    L"bg.book.cover.l.png", L"bg.book.cover.c.png", L"bg.book.cover.r.png",
    L"bg.book.cover.bl.png", L"bg.book.cover.b.png", L"bg.book.cover.br.png",
    L"bg.book.spine.t.png", L"bg.book.spine.c.png", L"bg.book.spine.b.png"};

DWORD Rgb(const Gdiplus::Color& c) {
  return (static_cast<DWORD>(c.GetR()) << 16) | (c.GetG() << 8) | c.GetB();
}

TEST(ThemeFallback, EveryReadingBackgroundSetHasItsPiecesAndItsColour) {
  for (const PieceSet& set : kSets) {
    std::wstring folder = ProgramFolder() + L"\\template" + set.folder;
    UINT spineWidth = 0;
    for (const wchar_t* piece : kPieces) {
      Gdiplus::Bitmap picture((folder + piece).c_str());
      ASSERT_EQ(Gdiplus::Ok, picture.GetLastStatus()) << set.color;
      EXPECT_LT(0u, picture.GetWidth());
      std::wstring name = piece;
      if (name.find(L"spine") != std::wstring::npos) {
        if (!spineWidth) spineWidth = picture.GetWidth();
        EXPECT_EQ(spineWidth, picture.GetWidth());  // the three spine pieces line up
      }
      if (name == L"page_mm.png" || name == L"bg.book.cover.c.png") {
        Gdiplus::Color c;
        picture.GetPixel(picture.GetWidth() / 2, picture.GetHeight() / 2, &c);
        EXPECT_EQ(set.color, Rgb(c)) << set.color;
        EXPECT_EQ(255, c.GetA());
      }
    }
  }
  Gdiplus::Bitmap desk((ProgramFolder() + L"\\template\\book.texture.png").c_str());
  ASSERT_EQ(Gdiplus::Ok, desk.GetLastStatus());
  Gdiplus::Color c;
  desk.GetPixel(3, 3, &c);
  EXPECT_EQ(255, c.GetA());
}

// A copy of the theme's XML files without its pictures, in a folder of the test's own.
class DamagedTheme : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = m_temp.Path() + L"\\default";
    WIN32_FIND_DATAW found;
    kit::CFindHandle find(::FindFirstFileW((ThemeFolder() + L"\\*.xml").c_str(), &found));
    ASSERT_TRUE(static_cast<bool>(find));
    do {
      std::wstring name = found.cFileName;
      ASSERT_TRUE(::CreateDirectoryW(m_dir.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
      ASSERT_TRUE(::CopyFileW((ThemeFolder() + L"\\" + name).c_str(), (m_dir + L"\\" + name).c_str(), FALSE));
    } while (::FindNextFileW(find.Get(), &found));
  }
  void TearDown() override {
    ShutdownControlLayer();
    SetThemeDirectory(std::wstring());
    ClearBkStrings();
    BkStylePool::Instance().RemoveAll();
  }
  void Damage(const wchar_t* name, const std::string& bytes) { m_temp.Write(std::wstring(L"default\\") + name, bytes); }
  void Remove(const wchar_t* name) { ::DeleteFileW((m_dir + L"\\" + name).c_str()); }

  glinttest::GlintSession m_glint;
  glinttest::TempFolder m_temp;
  std::wstring m_dir;
};

// Broken or missing shared files: the layer starts with what it read, every window still
// builds and paints (its pictures missing draw nothing), a missing layout builds no window.
TEST_F(DamagedTheme, WindowsStillBuildAndPaint) {
  std::string skins = glinttest::ReadBytes(m_dir + L"\\skin.xml");
  Damage(L"skin.xml", skins.substr(0, skins.size() / 2));  // cut in the middle
  Remove(L"style.xml");
  Damage(L"string.xml", "<string><s id=\"1\">");
  Remove(L"about_dialog.xml");
  Glint::LoadGlintTheme(m_temp.Path(), L"default");
  EXPECT_EQ(0, StartControlLayer(m_dir));
  EXPECT_EQ(0u, GetSkinPool().Count());
  for (const wchar_t* layout : {L"main.xml", L"printdlg.xml", L"book_search_win.xml", L"menu_main.xml"}) {
    CBkDialog dialog;
    HWND window = dialog.CreateFromXml(layout, nullptr);
    ASSERT_NE(nullptr, window);
    ::SendMessageW(window, WM_PRINTCLIENT, 0, PRF_CLIENT);
    ::InvalidateRect(window, nullptr, TRUE);
    ::UpdateWindow(window);
    ::DestroyWindow(window);
  }
  CBkDialog missing;
  EXPECT_EQ(nullptr, missing.CreateFromXml(L"about_dialog.xml", nullptr));
}

// A broken cursor file, a broken piece: no cursor (the reader tries again later), a picture
// GDI+ refuses (drawn as nothing).
TEST_F(DamagedTheme, BrokenCursorAndPieceFilesLoadAsNothing) {
  std::string cursor = glinttest::ReadBytes(ProgramFolder() + L"\\images\\handMove.cur");
  ASSERT_LT(100u, cursor.size());
  std::wstring broken = m_temp.Write(L"handMove.cur", cursor.substr(0, 30));
  EXPECT_EQ(nullptr, ::LoadImageW(nullptr, broken.c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE));
  std::wstring none = m_temp.Path() + L"\\rollMidMouse.cur";
  EXPECT_EQ(nullptr, ::LoadImageW(nullptr, none.c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE));
  std::string piece = glinttest::ReadBytes(ProgramFolder() + L"\\template\\page_mm.png");
  std::wstring cut = m_temp.Write(L"page_mm.png", piece.substr(0, 20));
  Gdiplus::Bitmap picture(cut.c_str());
  EXPECT_NE(Gdiplus::Ok, picture.GetLastStatus());
}

}  // namespace
