// The png pool, the theme directory and the stretch routine: the archive asked with the key it
// holds, undecodable images kept, missing ones not, the two loaders sharing one cache, and a
// shutdown that can be repeated.
#include <gtest/gtest.h>

#include "SkinTestSupport.h"

namespace {

class PngPool : public ::testing::TestWithParam<const wchar_t*> {
 protected:
  void SetUp() override { ASSERT_TRUE(m_theme.Loaded()); }
  skintest::CThemeSession m_theme{GetParam()};
};

TEST_P(PngPool, LoadsThroughTheThemeKeyAndCachesByName) {
  BkPngPool& pool = BkPngPool::Instance();
  Gdiplus::Image* gif = pool.GetPngPoolImage(L"anim/four.gif");
  ASSERT_NE(nullptr, gif);  // from the zip alone too: the archive holds "<theme>\anim\four.gif"
  EXPECT_EQ(8, ImageWidth(gif));
  EXPECT_EQ(gif, pool.GetPngPoolImage(L"anim/four.gif"));
  EXPECT_EQ(gif, pool.GetPngPoolImageFromBytes(L"anim/four.gif"));  // one cache
  Gdiplus::Image* strip = pool.GetPngPoolImageFromBytes("pictures/states.png");
  ASSERT_NE(nullptr, strip);
  EXPECT_EQ(100, ImageWidth(strip));
  EXPECT_EQ(strip, pool.GetPngPoolImage(L"pictures/states.png"));
  // An undecodable picture is kept (and draws nothing); a missing one is null.
  for (bool bytes : {false, true}) {
    const wchar_t* name = bytes ? L"anim/broken.gif" : L"pictures/broken.png";
    Gdiplus::Image* broken = bytes ? pool.GetPngPoolImageFromBytes(name)
                                   : pool.GetPngPoolImage(name);
    ASSERT_NE(nullptr, broken) << bytes;
    EXPECT_EQ(0, ImageWidth(broken)) << bytes;
    EXPECT_EQ(broken, pool.GetPngPoolImage(name)) << bytes;
    skintest::CDib dib(10, 10);
    skintest::CRecorder recorder;
    Gdiplus::Graphics g(dib.Dc());
    DrawImageStretched(broken, &g, 0, 0, 10, 10, 0, 0, 10, 10);
    EXPECT_TRUE(recorder.calls.empty());
  }
  EXPECT_EQ(nullptr, pool.GetPngPoolImage(L"anim/missing.gif"));
  EXPECT_EQ(nullptr, pool.GetPngPoolImageFromBytes(L"anim/missing.gif"));
  EXPECT_EQ(nullptr, pool.GetPngPoolImage(L""));
}

TEST_P(PngPool, NothingLoadsWithoutThemeDirectoryAndShutdownRepeats) {
  SetThemeDirectory(L"");
  EXPECT_EQ(nullptr, BkPngPool::Instance().GetPngPoolImage(L"anim/four.gif"));
  SetThemeDirectory(m_theme.Directory() + L"\\");
  EXPECT_EQ(m_theme.Directory(), GetThemeDirectory());  // no trailing backslash kept
  ASSERT_NE(nullptr, BkPngPool::Instance().GetPngPoolImage(L"anim/four.gif"));
  BkPngPool::Instance().Shutdown();
  EXPECT_EQ(0u, BkPngPool::Instance().Count());
  BkPngPool::Instance().Shutdown();
  // A later load starts again.
  EXPECT_NE(nullptr, BkPngPool::Instance().GetPngPoolImage(L"anim/four.gif"));
}

INSTANTIATE_TEST_SUITE_P(Sources, PngPool, ::testing::Values(L"folder", L"zip"));

TEST(ThemeDirectory, ModuleDirectoryAndImageFiles) {
  glinttest::GlintSession session;
  std::wstring module = GetModuleDirectory();
  ASSERT_FALSE(module.empty());
  EXPECT_EQ(L'\\', module.back());
  EXPECT_EQ(glinttest::ProgramFolder() + L"\\", module);
  std::wstring file = skintest::ThemeRoot() + L"\\folder\\default\\pictures\\states.png";
  std::unique_ptr<Gdiplus::Image> a = LoadImageFile(file);
  std::unique_ptr<Gdiplus::Image> b = LoadImageFile(file);
  ASSERT_NE(nullptr, a);
  EXPECT_NE(a.get(), b.get());  // never cached
  EXPECT_EQ(20, ImageHeight(a.get()));
  EXPECT_EQ(nullptr, LoadImageFile(skintest::ThemeRoot() + L"\\nothing.png"));
  // The theme's icon is one the system reads (the image controls show it).
  std::wstring ico = skintest::ThemeRoot() + L"\\folder\\default\\icons\\app.ico";
  HICON icon = static_cast<HICON>(::LoadImageW(nullptr, ico.c_str(), IMAGE_ICON, 16, 16,
                                               LR_LOADFROMFILE));
  ASSERT_NE(nullptr, icon);
  skintest::CDib dib(20, 20);
  ::DrawIconEx(dib.Dc(), 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
  ::DestroyIcon(icon);
  EXPECT_EQ(0x3060C0u, dib.PixelAt(8, 8));
}

// The stretch leaves the graphics' modes as it found them, and pixels just outside the source
// mirror the inside instead of fading.
TEST(StretchRoutine, RestoresModesAndMirrorsEdges) {
  glinttest::GlintSession session;
  Gdiplus::Bitmap picture(4, 4, PixelFormat32bppARGB);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) picture.SetPixel(x, y, Gdiplus::Color(255, 200, 0, 0));
  skintest::CDib dib(16, 8);
  Gdiplus::Graphics g(dib.Dc());
  g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHighQuality);
  skintest::CRecorder recorder;
  DrawImageStretched(&picture, &g, 0, 0, 8, 4, -4, 0, 8, 4);
  EXPECT_EQ(Gdiplus::InterpolationModeHighQualityBicubic, g.GetInterpolationMode());
  EXPECT_EQ(Gdiplus::PixelOffsetModeHighQuality, g.GetPixelOffsetMode());
  g.Flush();
  EXPECT_EQ(0xC80000u, dib.PixelAt(1, 1));  // from x = -3: the mirror of column 2
  EXPECT_EQ(0xC80000u, dib.PixelAt(6, 1));
  ASSERT_EQ(1u, recorder.calls.size());
  // No area, no image: nothing drawn, nothing reported.
  DrawImageStretched(&picture, &g, 0, 0, 0, 4, 0, 0, 4, 4);
  DrawImageStretched(&picture, &g, 0, 0, 4, 4, 0, 0, 4, -1);
  DrawImageStretched(nullptr, &g, 0, 0, 4, 4, 0, 0, 4, 4);
  DrawImageStretched(&picture, nullptr, 0, 0, 4, 4, 0, 0, 4, 4);
  FillRectWithImageTexture(&g, &picture, 0, 0, 10, 10, 7);
  FillRectWithColor(RGB(1, 2, 3), &g, 0, 0, -1, 5);
  EXPECT_EQ(1u, recorder.calls.size());
  StretchImage(&picture, &g, 8, 0, 8, 8);
  ASSERT_EQ(2u, recorder.calls.size());
  EXPECT_EQ(4, recorder.calls[1].srcW);
  EXPECT_EQ(8, recorder.calls[1].w);
}

// The tiled fill starts its pattern at the origin given, wherever the fill and the clip begin.
TEST(StretchRoutine, TiledFillKeepsThePhaseInsideTheClip) {
  glinttest::GlintSession session;
  Gdiplus::Bitmap tile(2, 1, PixelFormat32bppARGB);
  tile.SetPixel(0, 0, Gdiplus::Color(255, 255, 0, 0));
  tile.SetPixel(1, 0, Gdiplus::Color(255, 0, 0, 255));
  skintest::CDib dib(8, 2);
  {
    Gdiplus::Graphics g(dib.Dc());
    g.SetClip(Gdiplus::Rect(0, 0, 6, 2));
    FillTiled(&g, &tile, 1, 0, 0, 0, 8, 1);  // origin x 1: the blue column comes first
  }
  const DWORD expected[] = {0x0000FF, 0xFF0000, 0x0000FF, 0xFF0000, 0x0000FF, 0xFF0000,
                            0xFFFFFF, 0xFFFFFF};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(expected[x], dib.PixelAt(x, 0)) << x;
  EXPECT_EQ(0xFFFFFFu, dib.PixelAt(0, 1));
}

}  // namespace
