// Painting: memory DCs with a moved viewport, the clip test, backgrounds from skins and colours,
// rounded clipping, focus frames, the private cache, containers (order, scale, clip), effects,
// and a control tree in a real window captured with PrintWindow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "Doubles.h"
#include "TestHost.h"
#include "bk/AlphaFill.h"
#include "bk/BkPanel.h"
#include "bk/BkPools.h"
#include "kit/Gdi.h"

using bktest::CTestControl;
using bktest::CTestHost;

namespace {

// RGB() packs a colour as 0x00BBGGRR, so RGB(255, 0, 0) is 0x0000FF and equals kBlue. Compare
// these constants with pixels only; never pass them where a COLORREF is wanted.
const DWORD kWhite = 0xFFFFFF;
const DWORD kRed = 0xFF0000;  // pixels read as 0xRRGGBB
const DWORD kGreen = 0x00FF00;
const DWORD kBlue = 0x0000FF;

// Takes x and y in the coordinates of the rectangle given to Prepare, not in bitmap pixels. The
// top byte is masked off because GDI and GDI+ may leave different values there.
DWORD Px(const MemoryDc& dc, int x, int y) { return dc.PixelAt(x, y) & 0xFFFFFF; }

// Fills in the moved coordinates, so dc.Rect() covers the whole bitmap. FillRect obeys the clip of
// the DC: under a narrowed clip the pixels outside it keep their old colour.
void FillWhite(const MemoryDc& dc) {
  kit::CBrush white(::CreateSolidBrush(RGB(255, 255, 255)));
  ::FillRect(dc.Dc(), &dc.Rect(), white.Get());
}

// A control that counts its content paints.
class CCountingControl : public CTestControl {
 public:
  // Draws nothing, so every pixel a test sees comes from the background, while the count tells
  // whether painting got as far as the content.
  void PaintContent(HDC) override { ++contentPaints; }
  int contentPaints = 0;
};

// The caller owns the result and must hold it or append it to a container. Alpha is set to 255
// because the style's default of 254 lets a little of the backdrop through, and the tests compare
// exact colours.
CCountingControl* Colored(const RECT& r, COLORREF color) {
  auto* c = new CCountingControl;
  c->SetRect(&r);
  c->Style().crbg = color;
  c->Style().alpha = 255;
  return c;
}

// Prepare returns true when it makes a new bitmap and false when it keeps the one it has. What
// decides is the size, not the position.
TEST(MemoryDcTest, PreparesMovesAndRecreates) {
  MemoryDc m;
  EXPECT_TRUE(m.Prepare(RECT{100, 50, 200, 150}, nullptr, false));
  HBITMAP first = m.Bitmap();
  POINT origin;
  ::GetViewportOrgEx(m.Dc(), &origin);
  EXPECT_EQ(-100, origin.x);
  EXPECT_EQ(-50, origin.y);
  EXPECT_EQ(TRANSPARENT, ::GetBkMode(m.Dc()));
  EXPECT_FALSE(m.Prepare(RECT{100, 50, 200, 150}, nullptr, false));
  EXPECT_FALSE(m.Prepare(RECT{10, 20, 110, 120}, nullptr, false));  // same size: moved only
  // The same handle proves that the bitmap was kept: both rectangles measure 100 by 100, and only
  // the viewport origin went from (-100, -50) to (-10, -20).
  EXPECT_EQ(first, m.Bitmap());
  ::GetViewportOrgEx(m.Dc(), &origin);
  EXPECT_EQ(-10, origin.x);
  EXPECT_TRUE(m.Prepare(RECT{0, 0, 30, 30}, nullptr, false));

  // A source's content under the rectangle is copied in, again when forced.
  MemoryDc source;
  source.Prepare(RECT{0, 0, 300, 300}, nullptr, false);
  FillWhite(source);
  RECT red{40, 40, 60, 60};
  kit::CBrush brush(::CreateSolidBrush(RGB(255, 0, 0)));
  ::FillRect(source.Dc(), &red, brush.Get());
  // The size is still 30 by 30, yet the source is copied without force because the rectangle
  // moved. Point (45, 45) lies in the red square 40..60 and (35, 35) beside it.
  m.Prepare(RECT{30, 30, 60, 60}, source.Dc(), false);
  EXPECT_EQ(kWhite, Px(m, 35, 35));
  EXPECT_EQ(kRed, Px(m, 45, 45));
  RECT all{0, 0, 300, 300};
  kit::CBrush blue(::CreateSolidBrush(RGB(0, 0, 255)));
  ::FillRect(source.Dc(), &all, blue.Get());
  // The rectangle is unchanged, so only the force flag brings in the new blue; a stale copy would
  // still read red.
  m.Prepare(RECT{30, 30, 60, 60}, source.Dc(), true);
  EXPECT_EQ(kBlue, Px(m, 45, 45));
  m.Free();
  EXPECT_EQ(nullptr, m.Dc());
  // After Free, reading a pixel gives 0 although there is no bitmap.
  EXPECT_EQ(0u, m.PixelAt(45, 45));
}

// Draws each case twice on equal backdrops, once with the direct blend and once with GDI+ as the
// reference, and compares the results pixel by pixel. The alphas cover both ends, their neighbours
// and two middle values.
TEST(AlphaFill, DirectBlendMatchesGdiplus) {
  struct Case {
    BYTE alpha;
    COLORREF color;
    bool roundClip;
  } cases[] = {{255, RGB(200, 10, 30), false},  {254, RGB(0, 128, 255), false},
               {128, RGB(255, 255, 255), true}, {1, RGB(255, 0, 0), false},
               {0, RGB(255, 0, 0), true},       {77, RGB(12, 34, 56), true}};
  for (const Case& c : cases) {
    MemoryDc direct, reference;
    for (MemoryDc* m : {&direct, &reference}) {
      m->Prepare(RECT{20, 30, 120, 130}, nullptr, false);  // a moved viewport
      // The left half gets another colour, so a blend that ignored what lies underneath could not
      // match in both halves.
      RECT stripe{20, 30, 70, 130};
      kit::CBrush gray(::CreateSolidBrush(RGB(90, 160, 40)));
      ::FillRect(m->Dc(), &m->Rect(), gray.Get());
      kit::CBrush other(::CreateSolidBrush(RGB(250, 5, 120)));
      ::FillRect(m->Dc(), &stripe, other.Get());
      if (c.roundClip) {
        // SelectClipRgn ignores the viewport. With the origin at (-20, -30), device 10..80 is x
        // 30..100 and y 40..110 here, so the clip rounds the corners of the area and also cuts its
        // right and bottom strips. The DC keeps a copy of the region, so the region may go at the
        // end of this block.
        kit::CRegion round(::CreateRoundRectRgn(10, 10, 80, 80, 30, 30));  // device units
        ::SelectClipRgn(m->Dc(), round.Get());
      }
    }
    // The area is 10 pixels smaller than the buffer on each side. The loops below scan the whole
    // buffer, so a fill that spills over the area fails as well.
    RECT area{30, 40, 110, 120};
    FillAlphaRect(direct.Dc(), area, c.alpha, c.color);
    FillAlphaRectGdiplus(reference.Dc(), area, c.alpha, c.color);
    int worst = 0;
    for (int y = 30; y < 130; ++y) {
      for (int x = 20; x < 120; ++x) {
        DWORD a = Px(direct, x, y), b = Px(reference, x, y);
        // Takes the three colour bytes one at a time; the largest difference of the whole picture
        // is kept.
        for (int s = 0; s < 24; s += 8)
          worst = std::max(worst, std::abs(static_cast<int>((a >> s) & 0xFF) -
                                           static_cast<int>((b >> s) & 0xFF)));
      }
    }
    // The two ways may round differently, so a difference of up to 2 in a channel passes.
    EXPECT_LE(worst, 2) << "alpha " << int(c.alpha) << (c.roundClip ? " clipped" : "");
  }
}

TEST(ControlPaint, ClipTestInTheCoordinatesOfTheControl) {
  MemoryDc m;
  m.Prepare(RECT{100, 50, 200, 150}, nullptr, false);  // viewport moved by (-100, -50)
  FillWhite(m);
  ::IntersectClipRect(m.Dc(), 100, 50, 200, 150);  // the whole buffer, as a host clips
  std::unique_ptr<CCountingControl> inside(Colored(RECT{120, 70, 160, 110}, RGB(255, 0, 0)));
  // This rectangle lies left of and above the buffer, but its numbers would fit inside the
  // bitmap's own 0..100. A clip test that mixed up the two coordinate systems would paint it.
  std::unique_ptr<CCountingControl> outside(Colored(RECT{10, 10, 40, 40}, RGB(0, 255, 0)));
  HDC dc = m.Dc();
  // Paint returns 1 when the control was drawn and 0 when the clip test skipped it.
  EXPECT_EQ(1, inside->Paint(&dc));
  EXPECT_EQ(kRed, Px(m, 130, 80));
  EXPECT_EQ(kWhite, Px(m, 110, 60));
  EXPECT_FALSE(inside->IsDirty());
  EXPECT_EQ(0, outside->Paint(&dc));
  EXPECT_TRUE(outside->IsDirty());  // a skipped control keeps its flags
  EXPECT_EQ(0, outside->contentPaints);

  // Partly clipped: only the part inside the clip is drawn.
  ::SelectClipRgn(dc, nullptr);
  ::IntersectClipRect(dc, 100, 50, 140, 150);
  // The clip ends at x 140 and the control spans 120..180, so x 130 is drawn and x 150 stays
  // white. A partial overlap still counts as painted.
  std::unique_ptr<CCountingControl> half(Colored(RECT{120, 120, 180, 140}, RGB(0, 0, 255)));
  EXPECT_EQ(1, half->Paint(&dc));
  EXPECT_EQ(kBlue, Px(m, 130, 130));
  EXPECT_EQ(kWhite, Px(m, 150, 130));
}

TEST(ControlPaint, BackgroundFromSkinOrColour) {
  // The first colour shows in the normal state, the second once the control is hovered or
  // disabled.
  GetSkinPool().Insert("red", new bktest::CTestSkin(RGB(255, 0, 0), RGB(0, 255, 0)));
  EXPECT_FALSE(GetSkinPool().Insert("red", new bktest::CTestSkin(RGB(0, 0, 255))));
  MemoryDc m;
  m.Prepare(RECT{0, 0, 100, 100}, nullptr, false);
  FillWhite(m);
  HDC dc = m.Dc();

  // An unknown skin draws nothing, not even the colour.
  std::unique_ptr<CCountingControl> unknown(Colored(RECT{0, 0, 20, 20}, RGB(0, 0, 255)));
  unknown->Style().skin = "missing";
  // The clip is cleared after each paint in this test, so that nothing one control selected can
  // cut the next.
  unknown->Paint(&dc);
  ::SelectClipRgn(dc, nullptr);
  EXPECT_EQ(kWhite, Px(m, 10, 10));
  // A missing skin suppresses the background only; the content is still painted.
  EXPECT_EQ(1, unknown->contentPaints);

  // The first skin of a name stays; the state goes to the skin, disabled ancestors included.
  CBkDiv parent;
  auto* skinned = Colored(RECT{20, 0, 40, 20}, RGB(0, 0, 255));
  skinned->Style().skin = "red";
  parent.AppendChild(skinned);
  skinned->Paint(&dc);
  ::SelectClipRgn(dc, nullptr);
  EXPECT_EQ(kRed, Px(m, 30, 10));
  EXPECT_TRUE(skinned->HasStateVisuals());
  auto* skin = static_cast<bktest::CTestSkin*>(FindSkin("red"));
  // The disabled flag is set on the parent alone. It must turn up in lastState next to the child's
  // own hover flag.
  parent.SetState(BKS_DISABLED);
  skinned->SetState(BKS_HOVER);
  // The control's top is 0, so an offset of 5 puts the skin's top at -5. The height counts from
  // the control's top, not from the shifted one: the bottom is 30, not 25.
  skinned->SetSkinOffsetY(5);
  skinned->SetSkinHeight(30);
  skinned->Paint(&dc);
  ::SelectClipRgn(dc, nullptr);
  EXPECT_EQ(static_cast<uint32_t>(BKS_HOVER | BKS_DISABLED), skin->lastState);
  EXPECT_EQ(-5, skin->lastRect.top);
  EXPECT_EQ(30, skin->lastRect.bottom);
  EXPECT_EQ(kGreen, Px(m, 30, 10));
  parent.Release();

  // crbghover only while hovered.
  std::unique_ptr<CCountingControl> hover(Colored(RECT{50, 0, 70, 20}, RGB(255, 0, 0)));
  hover->Style().crbghover = RGB(0, 255, 0);
  hover->Paint(&dc);
  ::SelectClipRgn(dc, nullptr);
  EXPECT_EQ(kRed, Px(m, 60, 10));
  hover->SetState(BKS_HOVER);
  hover->Paint(&dc);
  ::SelectClipRgn(dc, nullptr);
  EXPECT_EQ(kGreen, Px(m, 60, 10));

  // Read just before the clear, so earlier releases do not enter the difference. One skin is in
  // the pool, hence one release.
  int released = *bktest::CTestSkin::ReleaseCounter();
  ClearSkinPool();
  EXPECT_EQ(released + 1, *bktest::CTestSkin::ReleaseCounter());
  EXPECT_EQ(nullptr, FindSkin("red"));
}

TEST(ControlPaint, RoundCornersAndTheFocusFrame) {
  MemoryDc m;
  m.Prepare(RECT{0, 0, 100, 100}, nullptr, false);
  FillWhite(m);
  HDC dc = m.Dc();
  std::unique_ptr<CCountingControl> round(Colored(RECT{10, 10, 40, 40}, RGB(255, 0, 0)));
  round->Style().round = 12;
  round->Paint(&dc);
  ::SelectClipRgn(dc, nullptr);
  EXPECT_EQ(kWhite, Px(m, 10, 10));  // the corner is cut
  EXPECT_EQ(kRed, Px(m, 25, 25));
  // Column 39 is the last one of the control, since the right edge 40 is exclusive. At mid height
  // the rounding must leave it alone.
  EXPECT_EQ(kRed, Px(m, 39, 25));

  bktest::CTestTaborder order;
  std::unique_ptr<CCountingControl> focused(Colored(RECT{50, 50, 90, 90}, RGB(255, 255, 255)));
  focused->Style().crbgcheck = RGB(0, 255, 0);
  focused->SetTaborderObject(&order);
  focused->SetTabOrder(1);
  focused->SetFocus();
  // The frame depends on the tab order object naming this control as current; the end of the test
  // clears just that and the frame goes.
  order.current = focused.get();
  focused->Paint(&dc);
  ::SelectClipRgn(dc, nullptr);
  // Which pixels of a dotted line are set depends on where the pattern starts, so the dots in row
  // 51 are counted instead of testing fixed points.
  int green = 0;
  for (int x = 51; x < 89; ++x)
    if (Px(m, x, 51) == kGreen) ++green;
  EXPECT_GT(green, 5);               // a dotted frame one pixel inside
  EXPECT_EQ(kWhite, Px(m, 70, 70));  // crbgcheck colours the frame, not the background
  order.current = nullptr;           // not the current control: no frame
  FillWhite(m);
  focused->Paint(&dc);
  for (int x = 51; x < 89; ++x) EXPECT_EQ(kWhite, Px(m, x, 51));
}

TEST(ControlPaint, PrivateCacheRepaintsOnlyWhenDirtyOrMoved) {
  MemoryDc m;
  m.Prepare(RECT{0, 0, 100, 100}, nullptr, false);
  FillWhite(m);
  HDC dc = m.Dc();
  // The buffer is wiped white before the later paints, so a red pixel must come from the paint
  // just done, while the counter tells whether the content was painted again or the cache was
  // copied.
  std::unique_ptr<CCountingControl> own(Colored(RECT{10, 10, 30, 30}, RGB(255, 0, 0)));
  own->Style().ownDC = 1;
  WINDOWPOS wp{nullptr, nullptr, 10, 10, 20, 20, 0};
  own->Move(&wp);
  own->Paint(&dc);
  EXPECT_EQ(1, own->contentPaints);
  EXPECT_EQ(kRed, Px(m, 20, 20));
  FillWhite(m);
  own->Paint(&dc);  // nothing changed: the cache is copied
  EXPECT_EQ(1, own->contentPaints);
  EXPECT_EQ(kRed, Px(m, 20, 20));
  // Invalidate alone, with no change of place or size, is enough to have the content painted
  // again.
  own->Invalidate();
  own->Paint(&dc);
  EXPECT_EQ(2, own->contentPaints);
  // The control goes from x 10..30 to 50..70. The move costs one more content paint even though
  // the size is the same.
  wp.x = 50;  // moved, same size: drawn at the new place through the same cache
  own->Move(&wp);
  FillWhite(m);
  own->Paint(&dc);
  EXPECT_EQ(3, own->contentPaints);
  EXPECT_EQ(kRed, Px(m, 60, 20));
  EXPECT_EQ(kWhite, Px(m, 20, 20));
}

// Reports itself as running at all times and draws nothing. It records how often a container asked
// it to paint and the last paint state it was given; the rest is there to satisfy the interface.
class CTestEffect : public IBkEffectObject {
 public:
  void Init() override {}
  void OnRelease() override {}
  void Start() override {}
  void Stop() override {}
  void PaintIfHost(HWND, HDC*) override { ++paints; }
  int IsRunning() override { return 1; }
  int IsStarted() override { return 1; }
  int GetPaintState() override { return state; }
  void SetPaintState(int s) override { state = s; }
  void Setup(HWND, int, int, int, int, int, int, int, int, int, CBkWnd*, INotify*,
             intptr_t) override {}
  void Paint(HDC*) override {}
  void NextFrame() override {}
  void OnFirstFrame() override {}
  void OnStopped() override {}
  int ReportsStart() override { return 1; }
  int ReportsStop() override { return 1; }
  int paints = 0;
  int state = 0;
};

TEST(ControlPaint, RunningEffectsPaintInsteadOfTheControl) {
  MemoryDc m;
  m.Prepare(RECT{0, 0, 100, 100}, nullptr, false);
  FillWhite(m);
  HDC dc = m.Dc();
  CBkDiv box;
  RECT r{0, 0, 50, 50};
  box.SetRect(&r);
  auto* inner = Colored(RECT{0, 0, 50, 50}, RGB(255, 0, 0));
  box.AppendChild(inner);
  CTestEffect effect;
  box.AddEffect(&effect);
  // Adding the same effect again is ignored, so it is counted once and painted once per pass.
  box.AddEffect(&effect);
  EXPECT_EQ(1u, box.GetEffects()->Count());
  box.Paint(&dc);
  EXPECT_EQ(1, effect.paints);
  // The container sets the state to 1 while painting; the effect started with 0.
  EXPECT_EQ(1, effect.state);
  EXPECT_EQ(0, inner->contentPaints);  // children wait while the effect runs
  // The effect is a local declared after the box and is destroyed before it, so the box must let
  // go of the pointer first.
  box.RemoveEffect(&effect);
  box.Paint(&dc);
  EXPECT_EQ(1, inner->contentPaints);
  box.Release();
}

TEST(ContainerPaint, FirstChildOnTopAndClipRestoredPerChild) {
  MemoryDc m;
  m.Prepare(RECT{100, 100, 300, 300}, nullptr, false);
  FillWhite(m);
  HDC dc = m.Dc();
  ::IntersectClipRect(dc, 100, 100, 300, 300);
  CBkDiv box;
  RECT r{100, 100, 300, 300};
  box.SetRect(&r);
  // Red and green overlap in 140..160. Point (150, 150) belongs to both and shows which was
  // painted last.
  box.AppendChild(Colored(RECT{110, 110, 160, 160}, RGB(255, 0, 0)));
  box.AppendChild(Colored(RECT{140, 140, 190, 190}, RGB(0, 255, 0)));
  box.AppendChild(Colored(RECT{250, 250, 290, 290}, RGB(0, 0, 255)));
  EXPECT_EQ(1, box.Paint(&dc));
  EXPECT_EQ(kRed, Px(m, 150, 150));  // the first child ends on top
  EXPECT_EQ(kGreen, Px(m, 180, 180));
  EXPECT_EQ(kBlue, Px(m, 260, 260));  // a child after a narrowed clip still paints
  RECT clip;
  ::GetClipBox(dc, &clip);
  // GetClipBox answers in the moved coordinates, so it can be compared with the clip set before
  // the paint.
  EXPECT_TRUE(::EqualRect(&r, &clip));
  box.Release();
}

TEST(ContainerPaint, NeedScaleBlendsTheSubtreeCentred) {
  MemoryDc m;
  // With the origin at 40, the clip below that starts at 100 starts at 60 in device units.
  m.Prepare(RECT{40, 40, 240, 240}, nullptr, false);  // a moved viewport
  FillWhite(m);
  HDC dc = m.Dc();
  // A clip that starts at the container: in device units it differs from the offscreen's.
  ::IntersectClipRect(dc, 100, 100, 240, 240);
  CBkDiv box;
  box.SetAttribute("need-scale", "1", 1);
  box.SetAttribute("scale-x", "0.5", 1);
  box.SetAttribute("scale-y", "0.5", 1);
  EXPECT_FLOAT_EQ(0.5f, box.GetScaleX());
  // Half of 100 is 50, and centring leaves (100 - 50) / 2 = 25 on each side, so the picture fills
  // 125..175 both ways. Point (110, 110) is therefore untouched, though it lies inside the
  // container.
  RECT r{100, 100, 200, 200};
  box.SetRect(&r);
  // Two halves: with the clip saved from one DC and restored into the other, the second would
  // be lost in the offscreen picture.
  box.AppendChild(Colored(RECT{100, 100, 150, 200}, RGB(255, 0, 0)));
  box.AppendChild(Colored(RECT{150, 100, 200, 200}, RGB(0, 0, 255)));
  EXPECT_EQ(1, box.Paint(&dc));
  EXPECT_EQ(kWhite, Px(m, 110, 110));  // outside the centred half-size picture
  EXPECT_EQ(kRed, Px(m, 130, 150));    // 125..150 holds the left half
  EXPECT_EQ(kBlue, Px(m, 165, 150));   // 150..175 the right half
  EXPECT_EQ(kWhite, Px(m, 180, 150));
  RECT clip;
  ::GetClipBox(dc, &clip);
  RECT whole{100, 100, 240, 240};
  EXPECT_TRUE(::EqualRect(&whole, &clip));
  box.Release();
}

// A control with a real child window.
class CRealControl : public CTestControl {
 public:
  // The overlay finds the native window through this override. The control does not own the
  // window; the test destroys it.
  HWND GetRealHwnd() override { return real; }
  HWND real = nullptr;
};

TEST(ControlPaint, DisabledOverlayDarkensTheNativeWindow) {
  CTestHost host;
  ASSERT_NE(nullptr, host.CreateHidden(100, 100));
  // The control gets no rectangle here. The dark area follows the 40 by 40 native window: (20, 20)
  // is inside and (50, 50) outside.
  CRealControl c;
  c.real = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 40, 40, host.m_hWnd,
                             nullptr, nullptr, nullptr);
  MemoryDc m;
  m.Prepare(RECT{0, 0, 60, 60}, nullptr, false);
  FillWhite(m);
  HDC dc = m.Dc();
  c.DrawDisabledOverlay(&dc);
  EXPECT_EQ(kWhite, Px(m, 20, 20));  // enabled: nothing
  ::EnableWindow(c.real, FALSE);
  c.DrawDisabledOverlay(&dc);
  DWORD p = Px(m, 20, 20);
  // White must end up near the middle of the range; the bounds leave room for the exact strength
  // of the overlay.
  EXPECT_LT(p & 0xFF, 0xA0u);
  EXPECT_GT(p & 0xFF, 0x60u);
  EXPECT_EQ(kWhite, Px(m, 50, 50));
  ::DestroyWindow(c.real);
}

TEST(HostWindow, TreeFromALayoutPaintsAndRepaintsARectangle) {
  CTestHost host;
  ASSERT_NE(nullptr, host.CreateHost(200, 120));  // shown: repaints come as WM_PAINT
  // The class must be in the pool before the layout is loaded, because a lookup of an unknown
  // class falls back to the unnamed style and the margin would be lost.
  BkStylePool::Instance().GetOrAdd("framed").SetAttribute("margin", "10", 1);
  // The margin of 10 leaves x 10..190 and y 10..110. Control 1 gets 10..60 both ways. Panel 2
  // starts 80 before the right edge, at 110, and fills the rest. Its centre is (150, 60), so
  // control 3 gets x 140..160 and y 50..70.
  CBkWnd* root = bktest::LoadLayout(
      "<div class=\"framed\" crbg=\"FFFFFF\">"
      "<ctl id=\"1\" pos=\"0,0,50,50\" crbg=\"FF0000\"/>"
      "<div id=\"2\" pos=\"-80,0,-0,-0\" crbg=\"0000FF\">"
      "<ctl id=\"3\" pos=\"|-10,|-10,|10,|10\" crbg=\"00FF00\"/></div>"
      "</div>",
      host.m_hWnd);
  ASSERT_NE(nullptr, root);
  WINDOWPOS wp{nullptr, nullptr, 0, 0, 200, 120, 0};
  root->Move(&wp);
  host.SetRoot(root);
  ::InvalidateRect(host.m_hWnd, nullptr, FALSE);
  ::UpdateWindow(host.m_hWnd);
  int w = 0, h = 0;
  std::vector<DWORD> shot = host.Print(&w, &h);
  ASSERT_EQ(200, w);
  // Captures the vector by reference, so after the second Print it reads the new picture. The
  // index relies on the width checked above and has no bounds check of its own.
  auto at = [&](int x, int y) { return shot[static_cast<size_t>(y * w + x)]; };
  // The layout sets no alpha, so the default 254 applies: red over white leaves about 1 in green
  // and blue. The top byte is ignored.
  auto closeTo = [](DWORD got, DWORD want) {
    for (int s = 0; s < 24; s += 8) {
      int a = static_cast<int>((got >> s) & 0xFF), b = static_cast<int>((want >> s) & 0xFF);
      if (a - b > 2 || b - a > 2) return false;
    }
    return true;
  };
  EXPECT_TRUE(closeTo(at(5, 5), kWhite)) << std::hex << at(5, 5);  // the margin
  EXPECT_TRUE(closeTo(at(30, 30), kRed));                          // alpha 254 over white
  EXPECT_TRUE(closeTo(at(120, 20), kBlue));                        // x 110..190 inside the margins
  EXPECT_TRUE(closeTo(at(150, 60), kGreen)) << std::hex << at(150, 60);  // centred 20 x 20

  // A change repaints through the host's small rectangle.
  CBkWnd* three = root->FindChildById(3);
  three->SetAttribute("crbg", "FF0000", 0);
  three->Invalidate();
  ASSERT_FALSE(host.invalidated.empty());
  RECT last = host.invalidated.back();
  // A width of 20 is control 3 alone; a repaint of its panel would be 80 wide.
  EXPECT_EQ(20, last.right - last.left);
  ::UpdateWindow(host.m_hWnd);
  shot = host.Print(&w, &h);
  EXPECT_TRUE(closeTo(at(150, 60), kRed));
  // The partial repaint must leave the panel around the control as it was.
  EXPECT_TRUE(closeTo(at(120, 20), kBlue));

  // The tree is released before its root goes back to the object pool. The style pool is shared by
  // the whole process, so it is emptied for the tests that follow.
  root->Release();
  CBkObjectPool::Instance().Recycle(root);
  BkStylePool::Instance().RemoveAll();
}

}  // namespace
