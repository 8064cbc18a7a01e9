// The page turns: their geometry as pure functions (fold angle, curl points and the cut, page
// back, the swings' steps and stop conditions, the new page's strips), the fold advancing per
// frame, the capture of the new page's window, and each turn played over a page view.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestSupport.h"
#include "effects/TurnPage.h"
#include "effects/TurnPageGeometry.h"
#include "pageview/PageView.h"

using namespace turnpage;

namespace {

// ---- geometry

TEST(TurnPageGeometry, FoldAngleGrowsTo90AndNeverDividesByZero) {
  struct Case {
    int a0;
    double x;
    int width;
    double angle;
  } cases[] = {{45, 0, 400, 45}, {45, 400, 400, 90}, {45, 800, 400, 90},
               {45, 200, 400, 67.5}, {30, 10, 0, 30}, {45, 10, -5, 45}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(c.angle, FoldAngle(c.a0, c.x, c.width)) << c.x << "/" << c.width;
  EXPECT_DOUBLE_EQ(0.017444444444444446, kRadiansPerDegree);
}

TEST(TurnPageGeometry, FoldStopsAtHalfTheWidthLessTheSpine) {
  EXPECT_FALSE(FoldDone(189, 400, 20));
  EXPECT_TRUE(FoldDone(190, 400, 20));
  EXPECT_TRUE(FoldDone(0, 0, 0));
}

TEST(TurnPageGeometry, CurlIsATriangleUntilItIsCutAtTheTop) {
  const RECT inner{10, 20, 410, 120};  // W 400, H 100
  double t50 = std::tan(FoldAngle(45, 50, 400) * kRadiansPerDegree);
  double t150 = std::tan(FoldAngle(45, 150, 400) * kRadiansPerDegree);
  double o = 150 - 100 / t150;
  struct Case {
    int side;
    double x;
    std::vector<PointD> points;
  } cases[] = {
      {kPrevious, 50, {{10, 120 - 50 * t50}, {10, 120}, {60, 120}}},
      {kNext, 50, {{410, 120 - 50 * t50}, {410, 120}, {360, 120}}},
      {kPrevious, 150, {{10, 20}, {10, 120}, {160, 120}, {10 + o, 20}}},
      {kNext, 150, {{410, 20}, {410, 120}, {260, 120}, {410 - o, 20}}},
      {kNone, 50, {}},
  };
  for (const Case& c : cases) {
    Curl curl = CurlRegion(c.side, inner, c.x, 45);
    ASSERT_EQ(c.points.size(), curl.points.size()) << c.side << " " << c.x;
    EXPECT_EQ(c.points.size() == 4, curl.cut);
    for (size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_NEAR(c.points[i].x, curl.points[i].x, 1e-9) << i;
      EXPECT_NEAR(c.points[i].y, curl.points[i].y, 1e-9) << i;
    }
  }
  EXPECT_TRUE(CurlRegion(kPrevious, RECT{0, 0, 400, 0}, 50, 45).points.empty());
}

TEST(TurnPageGeometry, PageBackTurnsAboutTheFoldFoot) {
  const RECT inner{0, 0, 400, 300};
  for (int side : {kPrevious, kNext}) {
    double x = 80;
    Curl back = PageBackRegion(side, inner, x, 45);
    ASSERT_EQ(3u, back.points.size());
    // The opposite corner's fold foot lands on this side's foot, which the rotation keeps.
    double footX = side == kPrevious ? x : 400 - x;
    EXPECT_NEAR(footX, back.points[2].x, 1e-9);
    EXPECT_NEAR(300, back.points[2].y, 1e-9);
    // The page's corner stays x away from the foot: only shifted and turned.
    EXPECT_NEAR(x, std::hypot(back.points[1].x - footX, back.points[1].y - 300), 1e-9);
    EXPECT_LT(back.points[1].y, 300);  // turned up onto the page
    double angle = FoldAngle(45, x, 400);
    EXPECT_DOUBLE_EQ(side == kPrevious ? 2 * angle - 180 : 180 - 2 * angle, back.angle);
  }
}

TEST(TurnPageGeometry, SwingAdvancesByFramesAndStopsNearItsEdge) {
  struct Case {
    int direction;
    double g0;
  } cases[] = {{kNext, 1}, {kPrevious, -1}};
  for (const Case& c : cases) {
    Swing2 s;
    s.g = c.g0;
    std::vector<int> vs;
    bool done = false;
    for (int i = 1; i <= 100 && !done; ++i) {
      int v = 0;
      done = Swing2Step(&s, 200, 20, c.direction, &v);
      EXPECT_EQ(10 * i, s.total);
      vs.push_back(v);
    }
    ASSERT_TRUE(done);
    for (size_t i = 0; i + 1 < vs.size(); ++i)
      EXPECT_TRUE(c.direction == kNext ? vs[i] > 10 : vs[i] < 190) << i;
    EXPECT_TRUE(c.direction == kNext ? vs.back() <= 10 : vs.back() >= 190);
  }
  Swing2 none;
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(Swing2Step(&none, 200, 20, kNone, nullptr));
  Swing2 flat;
  flat.g = 1;
  int v = 0;
  Swing2Step(&flat, 0, 0, kNext, &v);  // no width, no frames: no division by zero
  EXPECT_TRUE(std::isfinite(flat.g));
}

TEST(TurnPageGeometry, EasedSwingAcceleratesToTheMiddleAndArrives) {
  struct Case {
    int direction;
    double g0;
    int end;
  } cases[] = {{kPrevious, -1, 200}, {kNext, 1, -200}};
  for (const Case& c : cases) {
    Swing3 s;
    s.g = c.g0;
    std::vector<int> pos;
    bool done = false;
    for (int i = 0; i < 1000 && !done; ++i) {
      done = Swing3Step(&s, 200, 130, c.direction);
      pos.push_back(s.pos);
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(c.end, pos.back());
    int fastest = 0, fastestAt = 0;
    for (size_t i = 1; i < pos.size(); ++i) {
      int step = std::abs(pos[i] - pos[i - 1]);
      EXPECT_TRUE(c.direction == kPrevious ? pos[i] >= pos[i - 1] : pos[i] <= pos[i - 1]);
      if (step > fastest) fastest = step, fastestAt = static_cast<int>(i);
    }
    // Fastest around the middle of the spread, slower at both ends.
    EXPECT_LT(std::abs(pos[fastestAt]), 120);
    EXPECT_LT(std::abs(pos[1] - pos[0]), fastest);
    EXPECT_LT(std::abs(pos.back() - pos[pos.size() - 2]), fastest);
  }
  Swing3 still;
  still.g = -1;
  Swing3Step(&still, 200, 100, kPrevious);
  int first = still.pos;
  for (int i = 0; i < 200; ++i) EXPECT_FALSE(Swing3Step(&still, 200, 100, kPrevious));
  EXPECT_EQ(first, still.pos);  // rate 100: the step fraction never changes
  Swing3 empty;
  EXPECT_TRUE(Swing3Step(&empty, 0, 130, kNext));  // no width: arrived at once
  EXPECT_FALSE(Swing3Step(&empty, 200, 130, kNone));
}

TEST(TurnPageGeometry, NewPageStrips) {
  Swing2Shape flat = ShapeOf2(1, 200);
  EXPECT_EQ(0, flat.k);
  EXPECT_EQ(200, flat.F);
  EXPECT_EQ(0, flat.A);
  Swing2Shape mid = ShapeOf2(0, 200);
  EXPECT_EQ(100, mid.k);
  EXPECT_EQ(50, mid.A);
  EXPECT_EQ(20, mid.S);
  EXPECT_EQ(100 + 50 + 15, NewPageStrip2(mid, 200, kNext, 400));
  EXPECT_EQ(100 - 100 + 200 + 50 + 15, NewPageStrip2(mid, 200, kPrevious, 400));
  EXPECT_EQ(400, NewPageStrip2(mid, 200, kNone, 400));
  struct Case {
    int pos, direction, left, width;
  } cases[] = {{-50, kPrevious, 0, 140}, {50, kPrevious, 0, 260}, {-50, kNext, 140, 260},
               {50, kNext, 240, 160},    {0, kNone, 0, 400}};
  for (const Case& c : cases) {
    int left = -1, width = -1;
    NewPageStrip3(c.pos, 200, c.direction, 400, &left, &width);
    EXPECT_EQ(c.left, left) << c.pos << " " << c.direction;
    EXPECT_EQ(c.width, width) << c.pos << " " << c.direction;
  }
}

// ---- the effects over a page view

// Counts completed loads of a page view.
struct CLoads : pv::IPageViewEvents {
  void OnDocumentComplete(pv::CPageView&, const CWString&) override { ++completed; }
  int completed = 0;
};

// A control that owns a real window: the page view's host.
class CWindowTarget : public bktest::CTestControl {
 public:
  HWND GetRealHwnd() override { return real; }
  HWND real = nullptr;
};

class PageTurns : public ::testing::Test {
 protected:
  static const int kW = 902, kH = 597;
  void SetUp() override {
    m_hwnd = m_host.CreateHost(kW, kH, 0, 0);
    ASSERT_NE(nullptr, m_hwnd);
    wchar_t dir[MAX_PATH];
    ::GetTempPathW(MAX_PATH, dir);
    // Each test runs in a process of its own, in parallel: a name per process, or one test's
    // TearDown deletes the page another is loading.
    m_page = std::wstring(dir) + L"effects-turn-page-" + std::to_wstring(::GetCurrentProcessId()) +
             L".htm";
    std::ofstream(m_page.c_str()) << "<html><body style=\"font-size:40px\">Turning pages: "
                                     "the new page shows this text.</body></html>";
    RECT r{0, 0, kW, kH};
    m_view = std::make_unique<pv::CPageView>();
    ASSERT_NE(nullptr, m_view->Create(m_hwnd, &r));
    m_view->SetEventSink(&m_loads);
    m_view->Navigate(m_page.c_str());
    for (int i = 0; i < 400 && !m_loads.completed; ++i) efftest::PumpFor(5);
    ASSERT_EQ(S_OK, m_view->GetLoadResult());
    m_target.SetHostHwnd(m_hwnd);
    m_target.SetRect(&r);
    m_target.real = m_view->GetHostWindow();
  }
  void TearDown() override {
    m_view.reset();
    ::DestroyWindow(m_hwnd);
    ::DeleteFileW(m_page.c_str());
  }
  // Frame steps until the effect stops itself (at most `limit`); the steps taken.
  static int Play(CBkEffectObject* e, int limit) {
    e->Setup(e->GetHost(), 0, 0, 0, kW, kH, 10, 10, 10, 10, e->GetTarget(), nullptr, 0);
    int n = 0;
    while (e->GetTarget() && n < limit) {
      e->FrameStep();
      ++n;
    }
    return n;
  }
  void Arm(CBkEffectObject* e, const char* type) {
    e->SetAttribute("type", type, 1);
    e->SetAttribute("play-time", "1000000", 1);
    e->SetAttribute("frame-interval", "10", 1);
    e->Setup(m_hwnd, 0, 0, 0, kW, kH, 10, 10, 10, 10, &m_target, nullptr, 0);
    e->Start();
  }
  efftest::CFrameHost m_host;
  HWND m_hwnd = nullptr;
  std::wstring m_page;
  CLoads m_loads;
  std::unique_ptr<pv::CPageView> m_view;
  CWindowTarget m_target;
};

TEST_F(PageTurns, FoldAdvancesPerFrameNotPerPaint) {
  CBkEffectTurnPage fold;
  fold.SetAttribute("step", "8", 1);
  fold.SetAttribute("page-spine", "20", 1);
  Arm(&fold, "next");
  MemoryDc m;
  m.Prepare(RECT{0, 0, kW, kH}, nullptr, false);
  HDC dc = m.Dc();
  fold.Paint(&dc);
  fold.Paint(&dc);
  EXPECT_EQ(0, fold.X());
  fold.NextFrame();
  EXPECT_EQ(8, fold.X());
  // W 902: x reaches 448 (>= 441) after 55 more steps; the next one stops it.
  int steps = 0;
  while (fold.GetTarget() && steps < 1000) {
    fold.FrameStep();
    ++steps;
  }
  EXPECT_EQ(56, steps);
}

TEST_F(PageTurns, CaptureLendsVisibilityOnlyToAHiddenWindow) {
  for (bool hidden : {true, false}) {
    ::ShowWindow(m_target.real, hidden ? SW_HIDE : SW_SHOWNA);
    CBkEffectTurnPage2 swing;
    Arm(&swing, "next");
    swing.FrameStep();
    ASSERT_TRUE(swing.HasCapture());
    EXPECT_EQ(!hidden, (::GetWindowLongW(m_target.real, GWL_STYLE) & WS_VISIBLE) != 0);
    // The page view painted its page into the capture: dark text on a light page.
    int dark = 0;
    for (int y = 0; y < 120; y += 2)
      for (int x = 0; x < 600; x += 2)
        if ((swing.Capture().PixelAt(x, y) & 0xFF) < 0x60) ++dark;
    EXPECT_GT(dark, 0) << hidden;
    swing.Stop();
  }
}

TEST_F(PageTurns, EachTurnPlaysToItsOwnEnd) {
  CBkEffectTurnPage fold;
  fold.SetAttribute("step", "30", 1);
  CBkEffectTurnPage2 swing;
  CBkEffectTurnPage3 ease;
  struct Case {
    CBkEffectObject* effect;
    const char* type;
  } cases[] = {{&fold, "previous"}, {&fold, "next"},   {&swing, "previous"},
               {&swing, "next"},    {&ease, "previous"}, {&ease, "next"}};
  for (const Case& c : cases) {
    Arm(c.effect, c.type);
    int steps = 0;
    while (c.effect->GetTarget() && steps < 500) {
      c.effect->FrameStep();
      ++steps;
    }
    EXPECT_LT(steps, 500) << c.effect->GetClass() << " " << c.type;
    EXPECT_GT(steps, 2) << c.effect->GetClass() << " " << c.type;
  }
  EXPECT_TRUE(ease.HasOldPage());
}

TEST_F(PageTurns, MissingPartsLeaveOnlyThemOut) {
  // No type: the fold shows the restored page; the swings run until their play time.
  CBkEffectTurnPage fold;
  fold.SetAttribute("step", "30", 1);
  fold.SetAttribute("play-time", "50", 1);
  fold.SetAttribute("frame-interval", "10", 1);
  fold.SetAttribute("skin-underpage", "no-such-skin", 1);
  fold.Setup(m_hwnd, 0, 0, 0, kW, kH, 0, 0, 0, 0, &m_target, nullptr, 0);
  fold.Start();
  int steps = 0;
  while (fold.GetTarget() && steps < 100) {
    fold.FrameStep();
    ++steps;
  }
  EXPECT_EQ(5, steps);
  // A target without a window: no capture, the rest of the frame still drawn.
  bktest::CTestControl windowless;
  windowless.SetHostHwnd(m_hwnd);
  RECT r{0, 0, kW, kH};
  windowless.SetRect(&r);
  CBkEffectTurnPage3 ease;
  ease.SetAttribute("type", "next", 1);
  ease.SetAttribute("play-time", "100000", 1);
  ease.SetAttribute("frame-interval", "10", 1);
  ease.Setup(m_hwnd, 0, 0, 0, kW, kH, 0, 0, 0, 0, &windowless, nullptr, 0);
  ease.Start();
  for (int i = 0; i < 5; ++i) ease.FrameStep();
  EXPECT_FALSE(ease.HasCapture());
  ease.Stop();
  // A degenerate area: nothing to draw, nothing divided by zero.
  CBkEffectTurnPage2 swing;
  swing.SetAttribute("type", "previous", 1);
  swing.SetAttribute("frames", "0", 1);
  swing.SetAttribute("play-time", "100", 1);
  swing.SetAttribute("frame-interval", "10", 1);
  swing.Setup(m_hwnd, 0, 50, 50, 50, 50, 0, 0, 0, 0, &m_target, nullptr, 0);
  swing.Start();
  for (int i = 0; i < 12 && swing.GetTarget(); ++i) swing.FrameStep();
  EXPECT_EQ(nullptr, swing.GetTarget());
}

}  // namespace
