// The theme loaded from its folder and from its archive: images and textures, renders and
// styles, and the archive's copy winning over the folder's.
#include <gtest/gtest.h>

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <string>

#include "TestSupport.h"
#include "glint/Glint.h"
#include "kit/Gdi.h"

namespace {

using namespace Glint;

std::wstring Root(const wchar_t* which) { return glinttest::GeneratedFolder() + L"\\" + which; }

// GDI+ colour of a pixel as 0xAARRGGBB.
unsigned Argb(Gdiplus::Bitmap* bitmap, int x, int y) {
  Gdiplus::Color color;
  bitmap->GetPixel(x, y, &color);
  return color.GetValue();
}

// Runs each test once per form of the theme, the parameter being a folder name for Root. The
// session is a member, so the library is started by the time SetUp loads the theme, and a failed
// load there keeps the test body from running.
class ThemeFrom : public ::testing::TestWithParam<const wchar_t*> {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadGlintTheme(Root(GetParam()), L"default")); }
  glinttest::GlintSession m_session;
};

TEST_P(ThemeFrom, ResourcesOfEveryFile) {
  EXPECT_EQ(L"\x4E66\x67B6", *FindGlintString("title"));
  Font* title = FindFont("title");
  ASSERT_NE(nullptr, title);
  EXPECT_EQ(16, title->Size());
  EXPECT_TRUE(title->Bold());
  // Compares pointers: the default font is the registered "normal" object itself, not an equal
  // copy.
  EXPECT_EQ(FindFont("normal"), GetDefaultFont());
  // Registered after the default, so its face falls back to the default's.
  ASSERT_NE(nullptr, FindFont("odd"));
  EXPECT_EQ(L"Tahoma", static_cast<FontGdi*>(FindFont("odd"))->ResolvedFace());
  ColorGdi* text = static_cast<ColorGdi*>(FindColor("text"));
  ASSERT_NE(nullptr, text);
  EXPECT_EQ(0xFF102030u, *text->Argb());
  EXPECT_EQ(5u, ColorRegistry::Instance()->Count());
  // The archive keys equal the folder's paths, so textures come from wherever the theme is.
  EXPECT_EQ(WideToUtf8(Root(GetParam()) + L"\\default\\"), GlintConfig::Instance()->themeFolder);
}

TEST_P(ThemeFrom, ImagesCutFromTheirTextures) {
  // The rectangles are edges (left, top, right, bottom), not sizes: "button.down" is the block 20
  // wide that starts at 40, hence 40 to 60.
  struct Case {
    const char* id;
    RectT<int> rect;
  } cases[] = {
      {"button.normal", {0, 0, 20, 20}},
      {"button.down", {40, 0, 60, 20}},
      {"button.disabled", {60, 0, 80, 20}},
      {"buttons", {0, 0, 80, 20}},
      {"panel", {0, 0, 32, 32}},
      {"panel.corner", {0, 0, 2, 2}},
      {"panel.again", {2, 2, 30, 30}},
      {"background", {0, 0, 64, 48}},
  };
  for (const Case& c : cases) {
    Image* image = FindImage(c.id);
    ASSERT_NE(nullptr, image) << c.id;
    EXPECT_TRUE(c.rect == image->GetRect()) << c.id;
  }
  // A missing size is taken from the texture and kept.
  EXPECT_EQ("32", FindImage("panel")->GetProperty("w"));
  EXPECT_EQ("32", FindImage("panel")->GetProperty("h"));
  EXPECT_EQ(nullptr, FindImage("skipped"));
  // Two images of one file share its texture, and so do their sub-images.
  Texture* panel = FindImage("panel")->GetTexture();
  EXPECT_EQ(panel, FindImage("panel.again")->GetTexture());
  EXPECT_EQ(panel, FindImage("panel.corner")->GetTexture());
  EXPECT_EQ(FindImage("buttons")->GetTexture(), FindImage("button.hover")->GetTexture());
  EXPECT_TRUE(panel->HasAlpha());
  EXPECT_FALSE(FindImage("background")->GetTexture()->HasAlpha());
  EXPECT_NE(nullptr, panel->GetNative());
}

TEST_P(ThemeFrom, SubBitmapsAreCutOnceAndCached) {
  Image* down = FindImage("button.down");
  ASSERT_NE(nullptr, down);
  Texture* strip = down->GetTexture();
  RectT<int> r = down->GetRect();
  // GetSubBitmap takes a position and a size, so the edges {40, 0, 60, 20} turn into 40, 0, 20,
  // 20. That is the cut asked for in literal numbers below, which has to come back as the same
  // pointer.
  Gdiplus::Bitmap* piece = strip->GetSubBitmap(r.left, r.top, r.right - r.left, r.bottom - r.top);
  ASSERT_NE(nullptr, piece);
  EXPECT_EQ(piece, strip->GetSubBitmap(40, 0, 20, 20));
  EXPECT_EQ(20u, piece->GetWidth());
  EXPECT_EQ(0xFF0000FFu, Argb(piece, 0, 0));  // the third block is blue
  EXPECT_EQ(0xFF0000FFu, Argb(piece, 19, 19));
  Gdiplus::Bitmap* whole = strip->GetSubBitmap(0, 0, 80, 20);
  ASSERT_NE(nullptr, whole);
  EXPECT_EQ(whole, strip->GetSubBitmap(0, 0, 80, 20));
  EXPECT_NE(whole, piece);
  EXPECT_EQ(0xFFFFFF00u, Argb(whole, 79, 0));  // yellow at the end
  // A cut outside the picture fails, and the failure is cached too.
  EXPECT_EQ(nullptr, strip->GetSubBitmap(70, 0, 20, 20));
  // 70 + 20 = 90 lies beyond the strip's right edge at 80. The cut is refused whole instead of
  // being trimmed to the 10 columns that exist.
  EXPECT_EQ(nullptr, strip->GetSubBitmap(70, 0, 20, 20));
  // Reloading the picture drops the cache; what follows is cut again from the new one.
  ASSERT_TRUE(strip->LoadTexture(strip->File(), true));
  // From here on `piece` and `whole` belong to the dropped cache and must not be touched. The new
  // cut is judged by its pixels, since a new object may get an old one's address.
  Gdiplus::Bitmap* again = strip->GetSubBitmap(0, 0, 80, 20);
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(0xFFFF0000u, Argb(again, 0, 0));
}

TEST_P(ThemeFrom, PicturesThatCannotLoadLeaveTheTextureEmpty) {
  // Each id still has its Image and its Texture object; only the picture is absent. Code that
  // draws therefore has to test GetNative or the cut, as the texture pointer is not null.
  for (const char* id : {"missing", "broken", "upper"}) {
    Image* image = FindImage(id);
    ASSERT_NE(nullptr, image) << id;
    Texture* texture = image->GetTexture();
    ASSERT_NE(nullptr, texture) << id;
    EXPECT_EQ(nullptr, texture->GetNative()) << id;
    EXPECT_TRUE(RectT<int>() == texture->GetTextureRect()) << id;
    EXPECT_FALSE(texture->HasAlpha()) << id;
    EXPECT_EQ(nullptr, texture->GetSubBitmap(0, 0, 1, 1)) << id;
    EXPECT_TRUE(RectT<int>() == image->GetRect()) << id;
  }
}

TEST_P(ThemeFrom, RendersAndStyles) {
  // The cast gives null both for an id that is not registered and for a render of another kind, so
  // the assertion after it covers the two cases.
  RenderColor* fill = dynamic_cast<RenderColor*>(FindRender("fill.back"));
  ASSERT_NE(nullptr, fill);
  EXPECT_EQ(unsigned(RenderColor::kFill), fill->Style());  // the first of two "fill.back" stays
  EXPECT_EQ(1u, fill->Size());
  EXPECT_EQ("2", fill->GetProperty("style"));  // enumerations read back as numbers
  RenderColor* edge = dynamic_cast<RenderColor*>(FindRender("border.edge"));
  ASSERT_NE(nullptr, edge);
  EXPECT_EQ(2u, edge->Size());
  ASSERT_EQ(1u, edge->Colors().size());  // the unknown colour is left out
  EXPECT_EQ(FindColor("edge"), edge->Colors()[0]);
  RenderColor* shade = dynamic_cast<RenderColor*>(FindRender("shade"));
  ASSERT_NE(nullptr, shade);
  EXPECT_EQ(unsigned(RenderColor::kVert), shade->GradientMode());
  RenderImage* panel = dynamic_cast<RenderImage*>(FindRender("image.panel"));
  ASSERT_NE(nullptr, panel);
  EXPECT_EQ(unsigned(RenderImage::kStretch), panel->Style());
  EXPECT_EQ(255u, panel->Alpha());
  EXPECT_EQ("l:2,t:2,r:2,b:2", panel->GetProperty("dim"));
  RenderImage* fixed = dynamic_cast<RenderImage*>(FindRender("image.fixed"));
  ASSERT_NE(nullptr, fixed);
  EXPECT_EQ(128u, fixed->Alpha());
  EXPECT_EQ(nullptr, FindRender("unknown"));
  // The five are fill.back, border.edge, shade, image.panel and image.fixed. The second
  // "fill.back" adds nothing to the count.
  EXPECT_EQ(5u, RenderRegistry::Instance()->Count());

  Style* base = FindStyle("base");
  ASSERT_NE(nullptr, base);
  ASSERT_EQ(1u, base->RenderLists().size());
  // Vectors of pointers compare by address and order: the list has to hold the very renders found
  // above, the fill before the edge.
  EXPECT_EQ((std::vector<Render*>{fill, edge}), base->RenderLists()[0]);
  Style* button = FindStyle("button");
  ASSERT_NE(nullptr, button);
  EXPECT_EQ((std::vector<Style*>{base}), button->SubStyles());  // "later" is not defined yet
  ASSERT_EQ(1u, button->RenderLists().size());
  EXPECT_EQ((std::vector<Render*>{fixed, shade}), button->RenderLists()[0]);
  Style* cut = FindStyle("cut");
  ASSERT_NE(nullptr, cut);
  // The semicolon parts the lists. A list with a gap keeps the renders before it, and a list that
  // begins with a gap still takes its place, as an empty one.
  ASSERT_EQ(2u, cut->RenderLists().size());
  EXPECT_EQ((std::vector<Render*>{fill}), cut->RenderLists()[0]);  // "a;;b" ends at the gap
  EXPECT_TRUE(cut->RenderLists()[1].empty());                      // ";b" is empty
  // Registered by the end of the load, yet absent from the sub-styles of "button": names are
  // looked up when a style is read and are not filled in afterwards.
  EXPECT_NE(nullptr, FindStyle("later"));
}

TEST_P(ThemeFrom, StylesDrawTheirRenders) {
  // Locals are destroyed backwards, so the selection goes first, then the DC, then the bitmap. GDI
  // does not delete a bitmap that is still selected into a DC, so keep this order.
  kit::CBitmap bitmap(CreateDib32(20, 20));
  kit::CMemoryDC dc(nullptr);
  kit::CSelect select(dc.Get(), bitmap.Get());
  RECT rect = {0, 0, 20, 20};
  FindStyle("base")->Draw(dc.Get(), rect);
  ::GdiFlush();
  EXPECT_EQ(RGB(240, 240, 240), ::GetPixel(dc.Get(), 10, 10));
  EXPECT_EQ(RGB(0, 0, 255), ::GetPixel(dc.Get(), 0, 10));
  EXPECT_EQ(RGB(0, 0, 255), ::GetPixel(dc.Get(), 18, 18));  // a border 2 wide
  // With a side of 20 and a border of 2, the right and bottom border cover 18 and 19. Pixel 17 is
  // the last of the filling, so this pair of checks pins the width exactly.
  EXPECT_EQ(RGB(240, 240, 240), ::GetPixel(dc.Get(), 17, 17));
  RECT half = {0, 0, 10, 10};
  FindRender("image.panel")->Draw(dc.Get(), half);
  ::GdiFlush();
  EXPECT_EQ(RGB(0, 0, 255), ::GetPixel(dc.Get(), 0, 0));
}

// Each value must name a folder that exists in the generated one. Adding a value runs the six
// TEST_P bodies against that theme as well, so it has to hold the same resources.
INSTANTIATE_TEST_SUITE_P(FolderAndArchive, ThemeFrom, ::testing::Values(L"folder", L"zip"));

TEST(Theme, ArchiveCopiesWinOverTheFolder) {
  glinttest::GlintSession session;
  ASSERT_TRUE(LoadGlintTheme(Root(L"both"), L"default"));
  // The "folder" and "zip" themes give 16 and 0xFF102030 for the same ids, so the values here tell
  // which of the two copies was read.
  EXPECT_EQ(20, FindFont("title")->Size());
  EXPECT_EQ(0xFF632030u, *static_cast<ColorGdi*>(FindColor("text"))->Argb());
  EXPECT_EQ(L"\x4E66\x67B6 (archive)", *FindGlintString("title"));
}

TEST(Theme, ADamagedArchiveLeavesTheFolderToServe) {
  glinttest::GlintSession session;
  ASSERT_TRUE(LoadGlintTheme(Root(L"damaged"), L"default"));
  // A damaged archive contributes no entries at all, so the lookups that follow can only be served
  // from the folder.
  EXPECT_EQ(0u, ZipResMgr::Instance()->EntryCount());
  EXPECT_EQ(16, FindFont("title")->Size());
  ASSERT_NE(nullptr, FindImage("button.down"));
  EXPECT_NE(nullptr, FindImage("button.down")->GetTexture()->GetSubBitmap(40, 0, 20, 20));
  EXPECT_NE(nullptr, FindStyle("base"));
}

TEST(Theme, JpegTexturesByTheirExactExtension) {
  glinttest::GlintSession session;
  glinttest::TempFolder theme;
  // One and the same picture goes under four names, so any difference in what loads comes from the
  // extension and not from the bytes.
  std::string jpeg =
      glinttest::EncodeJpeg(8, 4, 3, 2 /* JCS_RGB */, 3 /* JCS_YCbCr */, {0, 0, 250});
  theme.Write(L"a.jpg", jpeg);
  theme.Write(L"b.jpeg", jpeg);
  theme.Write(L"c.JPG", jpeg);
  theme.Write(L"d.gif", jpeg);
  // LoadGlintTheme is not called here, so the folder that texture names are resolved against has
  // to be set before LoadImagesXml. It ends with a backslash, just as LoadGlintTheme leaves it.
  GlintConfig::Instance()->themeFolder = WideToUtf8(theme.Path() + L"\\");
  ASSERT_TRUE(LoadImagesXml(
      theme.Write(L"images.xml",
                  "<images><image id=\"a\" file=\"a.jpg\"/><image id=\"b\" file=\"b.jpeg\"/>"
                  "<image id=\"c\" file=\"c.JPG\"/><image id=\"d\" file=\"d.gif\"/></images>")));
  for (const char* id : {"a", "b"}) {
    Texture* texture = FindImage(id)->GetTexture();
    EXPECT_NE(nullptr, texture->GetNative()) << id;
    EXPECT_FALSE(texture->HasAlpha()) << id;
    EXPECT_TRUE((RectT<int>{0, 0, 8, 4}) == FindImage(id)->GetRect()) << id;
    Gdiplus::Bitmap* cut = texture->GetSubBitmap(0, 0, 4, 4);
    ASSERT_NE(nullptr, cut) << id;
    Gdiplus::Color color;
    cut->GetPixel(1, 1, &color);
    // The blue went in as 250, but JPEG is lossy and the colour passes through YCbCr, so the check
    // allows a margin instead of asking for the exact value.
    EXPECT_GT(color.GetBlue(), 230) << id;
  }
  // "c.JPG" fails on its capitals alone and "d.gif" on its extension, though both hold a good
  // JPEG. The images are registered all the same, with a texture that has no picture.
  for (const char* id : {"c", "d"}) {
    EXPECT_EQ(nullptr, FindImage(id)->GetTexture()->GetNative()) << id;
    EXPECT_EQ(nullptr, FindImage(id)->GetTexture()->GetSubBitmap(0, 0, 4, 4)) << id;
  }
}

// A texture's file is a name inside the theme: one that climbs out of it, or names a place of
// its own, loads nothing, even where a picture lies.
TEST(Theme, TextureFilesStayInsideTheTheme) {
  glinttest::GlintSession session;
  glinttest::TempFolder root;
  std::string jpeg = glinttest::EncodeJpeg(8, 4, 3, 2 /* JCS_RGB */, 3 /* JCS_YCbCr */, {0, 0, 250});
  // A readable picture really lies outside the theme, so a name that merely leads to it would load
  // if it were not refused.
  root.Write(L"outside.jpg", jpeg);
  root.Write(L"theme\\inside.jpg", jpeg);
  GlintConfig::Instance()->themeFolder = WideToUtf8(root.Path() + L"\\theme\\");
  const std::string absolute = WideToUtf8(root.Path() + L"\\outside.jpg");
  // Seen from root\theme, "pictures\..\..\outside.jpg" goes one folder down and two up, which ends
  // at the picture in root. The last name is the absolute path without its drive:
  // "C:\t\outside.jpg" loses three characters and becomes "\t\outside.jpg", rooted on the current
  // drive.
  const std::string files[] = {"..\\outside.jpg", "../outside.jpg", "pictures\\..\\..\\outside.jpg",
                               "...\\outside.jpg", ".. \\outside.jpg", absolute,
                               "\\" + absolute.substr(3)};
  // The image "in" is the control: the same bytes under a name inside the theme have to load, or
  // the refusals below would prove nothing.
  std::string xml = "<images><image id=\"in\" file=\"inside.jpg\"/>";
  // The ids out0 to out6 follow the index in `files`, so the second loop can find each image again
  // and name its file in a failure message.
  for (size_t i = 0; i < sizeof(files) / sizeof(files[0]); ++i)
    xml += "<image id=\"out" + std::to_string(i) + "\" file=\"" + files[i] + "\"/>";
  ASSERT_TRUE(LoadImagesXml(root.Write(L"theme\\images.xml", xml + "</images>")));
  EXPECT_NE(nullptr, FindImage("in")->GetTexture()->GetNative());
  for (size_t i = 0; i < sizeof(files) / sizeof(files[0]); ++i) {
    Texture* texture = FindImage(("out" + std::to_string(i)).c_str())->GetTexture();
    EXPECT_EQ(nullptr, texture->GetNative()) << files[i];
    EXPECT_EQ(nullptr, texture->GetSubBitmap(0, 0, 4, 4)) << files[i];
  }
  // Dots alone do not make a name climb: "a..b.png" has them inside a name and "." stays where it
  // is. Of these names only inside.jpg was written here, so the answer rests on the text and not
  // on a file being found.
  for (const char* inside : {"inside.jpg", "pictures/a.png", ".\\a..b.png", "x\\.\\y.jpg"})
    EXPECT_TRUE(StaysInFolder(inside)) << inside;
}

TEST(Theme, BackEndShutDownFreesTheRegistriesFirst) {
  // A main run that forgets GlintShutdown: the fonts and bitmaps still go before GDI+.
  UIGdi ui;
  // Set up by hand because GlintSession calls GlintShutdown before it shuts the back end down,
  // which is the very step this test leaves out.
  Library library;
  ASSERT_TRUE(ui.Init("GDI", "GDI", "GDI", "GDI", &library));
  ASSERT_TRUE(LoadGlintTheme(Root(L"folder"), L"default"));
  // Makes a GDI+ bitmap that is still alive when Shutdown is called; without it only the fonts
  // would put the order to the test.
  ASSERT_NE(nullptr, FindImage("buttons")->GetTexture()->GetSubBitmap(0, 0, 80, 20));
  ui.Shutdown();
  EXPECT_FALSE(GlintIsStarted());
  EXPECT_EQ(nullptr, FindFont("title"));
}

TEST(Theme, NothingThereLoadsNothing) {
  glinttest::GlintSession session;
  glinttest::TempFolder empty;
  empty.Write(L"default.zip",
              glinttest::ReadBytes(glinttest::GeneratedFolder() + L"\\zips\\truncated.zip"));
  // A theme without any resources still counts as loaded. False is kept for a library that is not
  // started, as the last check shows.
  EXPECT_TRUE(LoadGlintTheme(empty.Path(), L"default"));
  EXPECT_EQ(0u, ZipResMgr::Instance()->EntryCount());
  EXPECT_EQ(0u, ColorRegistry::Instance()->Count());
  EXPECT_EQ(0u, ImageRegistry::Instance()->ImageCount());
  EXPECT_EQ(nullptr, GetDefaultFont());
  // The session's destructor calls GlintShutdown once more, so that call has to bear being
  // repeated.
  GlintShutdown();
  EXPECT_FALSE(LoadGlintTheme(empty.Path(), L"default"));  // not started
}

// images.xml files written into a temporary theme that uses the generated pictures.
class ImagesXml : public ::testing::Test {
 protected:
  // Only the pictures come from the generated theme. The images.xml itself lies in m_folder, which
  // works because LoadImagesXml is given its full path.
  void SetUp() override {
    GlintConfig::Instance()->themeFolder = WideToUtf8(Root(L"folder") + L"\\default\\");
  }
  // Each call overwrites the same images.xml, and a successful load replaces the images of the one
  // before, so pointers to those images must not be kept across it.
  bool Load(const std::string& xml) { return LoadImagesXml(m_folder.Write(L"images.xml", xml)); }
  glinttest::GlintSession m_session;
  glinttest::TempFolder m_folder;
};

TEST_F(ImagesXml, AlwaysTexturesSurviveAReload) {
  ASSERT_TRUE(
      Load("<images><image id=\"keep\" file=\"pictures/panel.png\" always=\"true\"/>"
           "<image id=\"drop\" file=\"pictures/background.png\"/></images>"));
  Texture* kept = FindImage("keep")->GetTexture();
  // The handle is remembered besides the texture: the same Texture object with a new handle would
  // mean that the picture had been decoded a second time.
  HBITMAP native = kept->GetNative();
  ASSERT_NE(nullptr, native);
  ASSERT_TRUE(Load("<images><image id=\"again\" file=\"pictures/panel.png\"/></images>"));
  EXPECT_EQ(nullptr, FindImage("keep"));
  EXPECT_EQ(nullptr, FindImage("drop"));
  ASSERT_NE(nullptr, FindImage("again"));
  EXPECT_EQ(kept, FindImage("again")->GetTexture());
  EXPECT_EQ(native, kept->GetNative());  // not decoded again
  // The texture of background.png went away with "drop", while that of panel.png stayed, although
  // the second document no longer marks it "always".
  EXPECT_EQ(1u, ImageRegistry::Instance()->TextureCount());
  // A file that cannot be read, or is wrongly rooted, leaves the registry as it was.
  EXPECT_FALSE(Load("<images><image id=\"x\" file=\"pictures/strip.png\">"));
  EXPECT_FALSE(Load("<imagez><image id=\"x\" file=\"pictures/strip.png\"/></imagez>"));
  EXPECT_NE(nullptr, FindImage("again"));
  EXPECT_EQ(nullptr, FindImage("x"));
}

TEST_F(ImagesXml, DuplicateFilesAndIdsKeepTheFirst) {
  ASSERT_TRUE(
      Load("<images>"
           "<image id=\"one\" file=\"pictures/strip.png\"/>"
           "<image id=\"two\" file=\"pictures/strip.png\" x=\"20\" w=\"20\"><sub id=\"two.sub\" "
           "x=\"40\" w=\"20\" h=\"20\"/></image>"
           "<image id=\"one\" file=\"pictures/panel.png\"/>"
           "<imagelist id=\"list\" file=\"pictures/strip.png\" blocksize_x=\"20\"><sub "
           "id=\"list.3\" index=\"3\"/></imagelist>"
           "<imagelist id=\"tall\" file=\"pictures/background.png\" blocksize_y=\"12\"><sub "
           "id=\"tall.2\" index=\"2\"/>"
           "<sub id=\"tall.free\" x=\"1\" y=\"2\" w=\"3\" h=\"4\"/></imagelist>"
           "<imagelist id=\"none\" file=\"pictures/panel.png\"><sub id=\"none.kept\" index=\"5\" "
           "x=\"4\" w=\"6\"/></imagelist>"
           "</images>"));
  Texture* strip = FindImage("one")->GetTexture();
  EXPECT_EQ(strip, FindImage("two")->GetTexture());
  EXPECT_EQ(strip, FindImage("two.sub")->GetTexture()) << "a sub never stays on a freed texture";
  // A sub counts from the texture's origin and not from its parent: x is 40 although "two" itself
  // starts at 20, which gives 40 to 60 and not 60 to 80.
  EXPECT_TRUE((RectT<int>{40, 0, 60, 20}) == FindImage("two.sub")->GetRect());
  EXPECT_EQ("pictures/strip.png", FindImage("one")->GetTexture()->File());  // the first "one"
  // An image list of a registered file keeps a texture of its own.
  Texture* list = FindImage("list")->GetTexture();
  ASSERT_NE(nullptr, list);
  EXPECT_NE(strip, list);
  EXPECT_EQ(list, FindImage("list.3")->GetTexture());
  // Index 3 times the block size 20 puts the left edge at 60 and the right one at 80. The height,
  // which is not given, is the full 20 of the strip.
  EXPECT_TRUE((RectT<int>{60, 0, 80, 20}) == FindImage("list.3")->GetRect());
  EXPECT_NE(nullptr, list->GetSubBitmap(60, 0, 20, 20));
  // Here the blocks run downwards: 2 * 12 = 24 to 36 over the full width of 64. "tall.free" has no
  // index and lands in row 0, so its y 2 and h 4 become 0 and 12, while its x 1 and w 3 stay.
  EXPECT_TRUE((RectT<int>{0, 24, 64, 36}) == FindImage("tall.2")->GetRect());
  // A block size places every sub of the list, whatever its own "y" and "h" said.
  EXPECT_TRUE((RectT<int>{1, 0, 4, 12}) == FindImage("tall.free")->GetRect());
  // Without a block size the index 5 has no effect. The x and w given make 4 to 10, and the
  // missing height is taken from the texture, 32.
  EXPECT_TRUE((RectT<int>{4, 0, 10, 32}) == FindImage("none.kept")->GetRect());
  // One for each file named: strip.png, background.png and panel.png. The separate texture of
  // "list" does not add to the count.
  EXPECT_EQ(3u, ImageRegistry::Instance()->TextureCount());
}

TEST(Theme, TexturesAreFreedOnceAtShutDown) {
  // The whole-picture cut is the texture's own GDI+ bitmap; shutting down after using both
  // kinds of cut, over and over, frees each object once.
  for (int round = 0; round < 20; ++round) {
    // Declared inside the loop, so every round starts the library and shuts it down again, with
    // the folder in even rounds and the archive in odd ones.
    glinttest::GlintSession session;
    ASSERT_TRUE(LoadGlintTheme(Root(round % 2 ? L"zip" : L"folder"), L"default"));
    Texture* strip = FindImage("buttons")->GetTexture();
    ASSERT_NE(nullptr, strip->GetSubBitmap(0, 0, 80, 20));
    ASSERT_NE(nullptr, strip->GetSubBitmap(0, 0, 20, 20));
    // The reload drops both cuts made so far, and the cut after it belongs to the new picture.
    // Shutdown thus meets a texture whose cache has been emptied and filled again.
    ASSERT_TRUE(strip->LoadTexture(strip->File(), true));
    ASSERT_NE(nullptr, strip->GetSubBitmap(0, 0, 80, 20));
  }
}

}  // namespace
