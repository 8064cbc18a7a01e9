// The host windows' shared core on a window made by code: repaint requests that add up in the
// back buffer until the paint, and the capture (the tree's capture control, the native
// capture of either policy, the release that reaches the control wherever it happens).
#include <gtest/gtest.h>
#include <windows.h>

#include "DialogTestSupport.h"
#include "dialog/BkHostWindow.h"

namespace {

// A host whose window and tree are made by code.
class CCodeHost : public CBkHostWindow {
 public:
  explicit CCodeHost(bool captureEveryPress) { m_captureEveryPress = captureEveryPress; }
  HWND Make(int w, int h) {
    RECT r{100, 100, 100 + w, 100 + h};
    Create(nullptr, &r, L"", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
    if (!m_hWnd) return nullptr;
    CBkPanel::SetHostHwnd(m_hWnd);
    OnSize(SIZE_RESTORED, w, h);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return m_hWnd;
  }
  // A control of the tree at `rect`, coloured.
  bktest::CTestControl* Place(const RECT& rect, COLORREF color) {
    auto* c = new bktest::CTestControl();
    AppendChild(c);
    AdoptChild(c);
    c->SetRect(&rect);
    c->Style().crbg = color;
    return c;
  }
};

DWORD Back(const CBkHostWindow& host, int x, int y) {
  return dlgtest::Rgb(host.BackBuffer().PixelAt(x, y));
}

void Paint(HWND w) {
  ::UpdateWindow(w);
  dlgtest::Pump();
}

TEST(HostCore, RequestsAddUpInTheBackBufferUntilThePaint) {
  CCodeHost host(false);
  HWND w = host.Make(200, 100);
  ASSERT_NE(nullptr, w);
  bktest::CTestControl* c = host.Place(RECT{0, 0, 200, 100}, RGB(255, 0, 0));
  host.InvalidateArea(RECT{0, 0, 200, 100});
  Paint(w);
  ASSERT_FALSE(host.IsBackBufferDirty());
  EXPECT_TRUE(dlgtest::Near(0xFF0000u, Back(host, 60, 30)));
  // A new colour, painted only where it is asked for: two requests before one paint.
  c->Style().crbg = RGB(0, 0, 255);
  host.InvalidateArea(RECT{0, 0, 20, 20});
  host.InvalidateArea(RECT{100, 50, 120, 70});
  EXPECT_TRUE(host.IsBackBufferDirty());
  Paint(w);
  EXPECT_FALSE(host.IsBackBufferDirty());
  EXPECT_TRUE(dlgtest::Near(0x0000FFu, Back(host, 10, 10))) << std::hex << Back(host, 10, 10);
  EXPECT_TRUE(dlgtest::Near(0x0000FFu, Back(host, 110, 60))) << std::hex << Back(host, 110, 60);
  EXPECT_TRUE(dlgtest::Near(0xFF0000u, Back(host, 60, 30))) << std::hex << Back(host, 60, 30);
  // The next request after a paint starts a new region.
  c->Style().crbg = RGB(0, 255, 0);
  host.InvalidateArea(RECT{150, 0, 170, 20});
  Paint(w);
  EXPECT_TRUE(dlgtest::Near(0x00FF00u, Back(host, 160, 10)));
  EXPECT_TRUE(dlgtest::Near(0x0000FFu, Back(host, 10, 10)));
}

struct CaptureCase {
  const char* name;
  bool everyPress;
  bool heldAfterAnEmptyPress;
};

class HostCoreCapture : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(HostCoreCapture, APressAControlTakesHoldsTheMouseUntilTheReleaseWhereverItHappens) {
  CCodeHost host(GetParam().everyPress);
  HWND w = host.Make(200, 100);
  ASSERT_NE(nullptr, w);
  bktest::CTestControl* c = host.Place(RECT{10, 10, 50, 50}, RGB(255, 0, 0));
  // The tree's capture control, set and read through the host.
  SetHostCapture(c, c);
  EXPECT_EQ(c, host.GetCaptureControl());
  EXPECT_EQ(c, GetHostCapture(c));
  SetHostCapture(c, nullptr);
  EXPECT_EQ(nullptr, GetHostCapture(c));

  // A press on no control.
  ::SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 80));
  EXPECT_EQ(GetParam().heldAfterAnEmptyPress, ::GetCapture() == w);
  ::SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(150, 80));
  EXPECT_NE(w, ::GetCapture());

  // A press the control takes: the host holds the mouse; the release far outside still
  // reaches the control, and both captures go.
  ::SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  EXPECT_EQ(1, c->downs);
  EXPECT_EQ(c, host.GetCaptureControl());
  EXPECT_EQ(w, ::GetCapture());
  ::SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(-300, 500));
  EXPECT_EQ(1, c->ups);
  EXPECT_EQ(nullptr, host.GetCaptureControl());
  EXPECT_NE(w, ::GetCapture());
}

INSTANTIATE_TEST_SUITE_P(Table, HostCoreCapture,
                         ::testing::Values(CaptureCase{"WhenAControlTakesIt", false, false},
                                           CaptureCase{"OnEveryPress", true, true}),
                         [](const ::testing::TestParamInfo<CaptureCase>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
