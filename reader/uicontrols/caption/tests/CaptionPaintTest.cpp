// How the caption controls draw: caption colours by state, the textmode's placement, both glyph
// paths (image strip; visual styles, else the classic frame control) and bad input.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "CaptionTestSupport.h"

namespace {

using captest::CCanvas;
using captest::CFakeVisualStyles;
using captest::CStripSkin;

// Pixels of the rectangle close to the colour (GDI+ blends the 254-alpha brush and smooths).
int Near(const CCanvas& c, const RECT& r, COLORREF want) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      COLORREF p = c.At(x, y);
      if (std::abs(GetRValue(p) - GetRValue(want)) < 40 &&
          std::abs(GetGValue(p) - GetGValue(want)) < 40 &&
          std::abs(GetBValue(p) - GetBValue(want)) < 40)
        ++n;
    }
  return n;
}

void Place(CBkWnd& w, RECT r) { w.SetRect(&r); }

void PaintOn(CBkWnd& w, CCanvas& canvas) {
  HDC dc = canvas.Dc();
  w.Paint(&dc);
  ::SelectClipRgn(dc, nullptr);
}

TEST(CaptionPaint, ColourFollowsTheState) {
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 160, 0);
  struct Case {
    uint32_t state;
    bool parentDisabled;
    COLORREF expect;
  } cases[] = {
      {0, false, red},
      {BKS_HOVER, false, blue},
      {BKS_DISABLED, false, green},
      {BKS_HOVER | BKS_DISABLED, false, green},
      {BKS_HOVER, true, green},  // an ancestor's disabled flag counts
  };
  for (const Case& c : cases) {
    CBkDiv parent;
    auto* text = new CBkText;
    parent.AppendChild(text);
    text->SetText(L"WWWWWWWW");
    text->Style().crtext = red;
    text->Style().crhover = blue;
    text->Style().crdisabled = green;
    text->Style().textmode = 0x5;
    Place(*text, RECT{0, 0, 120, 30});
    text->SetState(c.state);
    if (c.parentDisabled) parent.SetState(BKS_DISABLED);
    CCanvas canvas(120, 30);
    PaintOn(*text, canvas);
    RECT all{0, 0, 120, 30};
    EXPECT_GT(Near(canvas, all, c.expect), 10) << c.state;
    for (COLORREF other : {red, blue, green}) {
      if (other != c.expect) {
        EXPECT_EQ(0, Near(canvas, all, other)) << c.state;
      }
    }
    parent.Release();
  }
}

TEST(CaptionPaint, TextModePlacesTheCaption) {
  struct Case {
    UINT mode;
    RECT inked;  // where the ink must lie within the 200 x 60 control
  } cases[] = {
      {0x28, {0, 30, 100, 60}},    // default: left, bottom
      {0x06, {100, 15, 200, 45}},  // right, centred vertically
      {0x05, {50, 15, 150, 45}},   // centred both ways
      {0x00, {0, 0, 100, 30}},     // left, top
  };
  for (const Case& c : cases) {
    CBkText text;
    text.SetText(L"Wide");
    text.Style().textmode = c.mode;
    Place(text, RECT{0, 0, 200, 60});
    CCanvas canvas(200, 60);
    PaintOn(text, canvas);
    RECT all{0, 0, 200, 60};
    int total = canvas.Inked(all);
    EXPECT_GT(total, 10) << std::hex << c.mode;
    EXPECT_EQ(total, canvas.Inked(c.inked)) << std::hex << c.mode;
  }
}

TEST(CaptionPaint, MarginsAndMissingFontStillDraw) {
  CBkText text;
  text.SetText(L"Wide text");
  text.Style().font = "no-such-font";  // no font of that id: the default font draws
  text.Style().hoverfont = "no-such-font-either";
  text.Style().xMargin = 30;
  text.Style().textmode = 0x0;
  text.SetState(BKS_HOVER);
  Place(text, RECT{0, 0, 200, 40});
  CCanvas canvas(200, 40);
  PaintOn(text, canvas);
  EXPECT_GT(canvas.Inked(RECT{30, 0, 170, 40}), 10);
  EXPECT_EQ(0, canvas.Inked(RECT{0, 0, 30, 40}));
}

// A check box or radio of 100 x 20 at (0, 0) with its glyph square at 4 + (0..size).
template <class T>
std::unique_ptr<T> Glyphed(const char* skin) {
  auto w = std::make_unique<T>();
  w->SetText(L"option");
  w->Style().xMargin = 4;
  if (skin) w->Style().skin = skin;
  Place(*w, RECT{0, 0, 100, 20});
  return w;
}

TEST(CaptionGlyphPaint, ImageStripPictureByState) {
  auto* skin = new CStripSkin;
  GetSkinPool().Insert("glyphs", skin);
  struct Case {
    uint32_t state;
    int picture;
  } cases[] = {{0, 0},
               {BKS_HOVER, 1},
               {BKS_CHECKED, 2},
               {BKS_HOVER | BKS_CHECKED, 3},
               {BKS_DISABLED | BKS_CHECKED, 4},
               {BKS_PRESSED, 0},
               {0xFFFFFFFF, 4}};
  for (const Case& c : cases) {
    for (bool radio : {false, true}) {
      std::unique_ptr<CBkGlyphCaption> w;
      if (radio)
        w = Glyphed<CBkRadio>("glyphs");
      else
        w = Glyphed<CBkCheckBox>("glyphs");
      w->SetState(c.state);
      CCanvas canvas(100, 20);
      PaintOn(*w, canvas);
      RECT sq = w->GlyphSquare();
      int side = radio ? 12 : 13;
      EXPECT_EQ((RECT{4, (20 - side) / 2, 4 + side, (20 - side) / 2 + side}.top), sq.top);
      EXPECT_EQ(side * side, canvas.Count(sq, CStripSkin::kColors[c.picture]))
          << c.state << " radio " << radio;
      // The caption is drawn beside the glyph, centred vertically.
      EXPECT_GT(canvas.Inked(RECT{4 + side + (radio ? 2 : 4), 0, 100, 20}), 5);
      EXPECT_EQ(WORD(0x4), w->Style().textmode & 0xC);
    }
  }
  ClearSkinPool();
}

TEST(CaptionGlyphPaint, AnotherKindOrAMissingSkinDrawsNoGlyph) {
  GetSkinPool().Insert("flat", new captest::CFlatSkin);
  for (const char* name : {"flat", "missing"}) {
    auto w = Glyphed<CBkCheckBox>(name);
    w->Style().crbg = RGB(0, 0, 0);  // no style background for a check box
    CCanvas canvas(100, 20);
    PaintOn(*w, canvas);
    EXPECT_EQ(0, canvas.Inked(RECT{0, 0, 4 + 13 + 4, 20})) << name;
    EXPECT_GT(canvas.Inked(RECT{21, 0, 100, 20}), 5) << name;
  }
  ClearSkinPool();
}

TEST(CaptionGlyphPaint, VisualStylesStateTable) {
  {
    CFakeVisualStyles fake;
    struct Case {
      uint32_t state;
      int themeState;
    } cases[] = {{0, 1},
                 {BKS_HOVER, 2},
                 {BKS_PRESSED | BKS_HOVER, 3},
                 {BKS_DISABLED, 4},
                 {BKS_CHECKED, 5},
                 {BKS_CHECKED | BKS_HOVER, 6},
                 {BKS_CHECKED | BKS_PRESSED, 7},
                 {BKS_CHECKED | BKS_DISABLED | BKS_HOVER, 8}};
    auto check = Glyphed<CBkCheckBox>(nullptr);
    auto radio = Glyphed<CBkRadio>(nullptr);
    for (const Case& c : cases) {
      for (CBkGlyphCaption* w : {static_cast<CBkGlyphCaption*>(check.get()),
                                 static_cast<CBkGlyphCaption*>(radio.get())}) {
        CFakeVisualStyles::Calls().clear();
        w->SetState(c.state);
        CCanvas canvas(100, 20);
        PaintOn(*w, canvas);
        ASSERT_EQ(1u, CFakeVisualStyles::Calls().size());
        const auto& call = CFakeVisualStyles::Calls()[0];
        EXPECT_EQ(w == check.get() ? 3 : 2, call.part);
        EXPECT_EQ(c.themeState, call.state) << c.state;
        RECT sq = w->GlyphSquare();
        EXPECT_TRUE(::EqualRect(&sq, &call.rect));
        EXPECT_EQ(w->GetGlyphSize() * w->GetGlyphSize(),
                  canvas.Count(sq, CFakeVisualStyles::StateColor(c.themeState)));
      }
    }
    EXPECT_EQ(2, CFakeVisualStyles::Opens());  // one handle each, kept between paints
    EXPECT_EQ(0, CFakeVisualStyles::Closes());
    // A clone opens a handle of its own.
    std::unique_ptr<CBkWnd> copy(static_cast<CBkWnd*>(check->Clone()));
    Place(*copy, RECT{0, 0, 100, 20});  // a clone is laid out before it paints
    CCanvas canvas(100, 20);
    PaintOn(*copy, canvas);
    EXPECT_EQ(3, CFakeVisualStyles::Opens());
    copy.reset();
    check.reset();
    radio.reset();
    EXPECT_EQ(3, CFakeVisualStyles::Closes());
  }
}

TEST(CaptionGlyphPaint, WithoutVisualStylesTheFrameControlDraws) {
  // Opening fails: the classic glyph, and the handle is asked for again at the next paint.
  CFakeVisualStyles fake(false);
  std::vector<int> inked;
  for (uint32_t state : {0u, static_cast<uint32_t>(BKS_CHECKED)}) {
    auto w = Glyphed<CBkCheckBox>(nullptr);
    w->SetState(state);
    CCanvas a(100, 20);
    PaintOn(*w, a);
    CCanvas b(100, 20);
    PaintOn(*w, b);
    inked.push_back(a.Inked(w->GlyphSquare()));
  }
  EXPECT_EQ(4, CFakeVisualStyles::Opens());
  EXPECT_TRUE(CFakeVisualStyles::Calls().empty());
  EXPECT_GT(inked[0], 20);        // a box
  EXPECT_GT(inked[1], inked[0]);  // with its check mark

  // No entry points at all, as in a process without the library.
  UxThemeApi* api = LoadUxThemeApi();
  api->OpenThemeData = nullptr;
  api->DrawThemeBackground = nullptr;
  auto radio = Glyphed<CBkRadio>(nullptr);
  radio->SetState(BKS_CHECKED);
  CCanvas c(100, 20);
  PaintOn(*radio, c);
  EXPECT_GT(c.Inked(radio->GlyphSquare()), 20);
  EXPECT_EQ(4, CFakeVisualStyles::Opens());
}

TEST(CaptionGlyphPaint, OddSizesAndStatesNeverCrash) {
  for (const char* size : {"0", "-4", "500", "x"}) {
    auto w = Glyphed<CBkCheckBox>(nullptr);
    w->SetAttribute("size", size, 1);
    w->SetState(0xFFFFFFFF);
    CCanvas canvas(100, 20);
    PaintOn(*w, canvas);
    w->PaintContent(nullptr);
  }
  CBkText empty;
  CCanvas canvas(10, 10);
  PaintOn(empty, canvas);
  EXPECT_EQ(0, canvas.Inked(RECT{0, 0, 10, 10}));
}

TEST(UxThemeTable, TakenOnlyFromALibraryAlreadyLoaded) {
  bool present = ::GetModuleHandleW(L"uxtheme.dll") != nullptr;
  UxThemeApi* api = LoadUxThemeApi();
  EXPECT_EQ(api, LoadUxThemeApi());
  EXPECT_EQ(present, ::GetModuleHandleW(L"uxtheme.dll") != nullptr);  // never loads it
  EXPECT_EQ(present ? 1 : 0, api->loaded);
  EXPECT_EQ(present, api->OpenThemeData != nullptr);
  EXPECT_EQ(present, api->SetWindowTheme != nullptr);
  RecordProperty("uxtheme_present", present ? 1 : 0);
}

}  // namespace

namespace {

// A text as large as its caption shows all of it: the same ink as in a roomy rectangle (the
// measured box rounded down would leave the last character out).
TEST(CaptionPaint, CaptionSizedTextShowsTheWholeCaption) {
  for (const wchar_t* caption : {L"Wide text", L"\x4E66\x67B6", L"Mixed \x4E66\x67B6 &x"}) {
    for (UINT mode : {0x28u, 0x0u}) {
      CBkText sized;
      sized.SetText(caption);
      sized.Style().textmode = mode;
      sized.SetAttribute("pos", "0,0", 1);
      WINDOWPOS wp{nullptr, nullptr, 0, 0, 300, 60, 0};
      sized.Move(&wp);
      CCanvas a(300, 60);
      PaintOn(sized, a);
      CBkText roomy;
      roomy.SetText(caption);
      roomy.Style().textmode = mode;
      Place(roomy, RECT{0, 0, 300, 60});
      CCanvas b(300, 60);
      PaintOn(roomy, b);
      RECT all{0, 0, 300, 60};
      EXPECT_GT(b.Inked(all), 50) << caption;
      EXPECT_EQ(b.Inked(all), a.Inked(all)) << caption << " mode " << mode;
    }
  }
}

}  // namespace
