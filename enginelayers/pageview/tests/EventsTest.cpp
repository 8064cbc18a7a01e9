// Navigation, events, capture, scrolling and the window chain under subclassing.
#include <gtest/gtest.h>
#include <windowsx.h>

#include "TestSupport.h"

using pvtest::W;

namespace {

const wchar_t kPage[] =
    L"<body style='margin:0;font-size:14px;line-height:19px'>"
    L"<div id='outer' style='padding:20px;height:200px'><div id='inner' style='height:50px'>click here</div></div>"
    L"<div id='tall' style='height:2000px'>tall</div></body>";

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

TEST(NavigationTest, CompletesLaterFromTheLoopWithTheNavigatedUrl) {
  pvtest::ViewWindow view(400, 300);
  pvtest::TempDir dir;
  std::wstring first = dir.Write(L"First Page.htm", L"<div id='a'>1</div>");
  std::wstring second = dir.Write(L"second.htm", L"<div id='b'>2</div>");
  ASSERT_EQ(view.View().Navigate(first.c_str()), S_OK);
  EXPECT_EQ(view.completed, 0);  // never inside Navigate
  ASSERT_TRUE(pvtest::PumpUntil([&] { return view.completed == 1; }));
  EXPECT_EQ(_wcsicmp(view.completedUrl.c_str(), first.c_str()), 0);
  EXPECT_TRUE(view.Id(L"a"));
  // A navigation replaced before it completes never completes.
  view.View().Navigate(first.c_str());
  view.View().Navigate(second.c_str());
  ASSERT_TRUE(pvtest::PumpUntil([&] { return view.completed == 2; }));
  pvtest::PumpPending();
  EXPECT_EQ(view.completed, 2);
  EXPECT_EQ(view.completedUrl, second);
  EXPECT_TRUE(view.Id(L"b"));
  EXPECT_FALSE(view.Id(L"a"));
  // A file: URL of the same page.
  std::wstring url = L"file:///" + second;
  for (auto& c : url) {
    if (c == L'\\') c = L'/';
  }
  ASSERT_TRUE(view.Load(url));
  EXPECT_EQ(view.View().GetLoadResult(), S_OK);
  EXPECT_TRUE(view.Id(L"b"));
}

class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(view.LoadHtml(kPage));
    view.onEvent = [this](const wchar_t* what, const pv::CDomEvent& e) {
      if (wcscmp(what, L"mousemove") == 0 && !recordMoves) return;
      log.push_back(std::wstring(what) + L" " + std::to_wstring(e.button) + L" " +
                    std::to_wstring(e.clientX) + L"," + std::to_wstring(e.clientY) +
                    (e.keyCode ? L" key " + std::to_wstring(e.keyCode) : L""));
    };
  }
  void Send(UINT msg, WPARAM wp, LPARAM lp) { ::SendMessageW(view.DocWindow(), msg, wp, lp); }
  pvtest::ViewWindow view{400, 300};
  std::vector<std::wstring> log;
  bool recordMoves = false;
};

TEST_F(EventsTest, ElementHandlersRunBeforeTheDocumentsAndCanBeDetached) {
  auto inner = view.Id(L"inner"), outer = view.Id(L"outer");
  inner->SetOnMouseDown([&](const pv::CDomEvent& e) {
    log.push_back(L"inner down " + W(e.srcElement->GetId()));
  });
  outer->SetOnMouseDown([&](const pv::CDomEvent&) { log.push_back(L"outer down"); });
  inner->SetOnMouseUp([&](const pv::CDomEvent&) { log.push_back(L"inner up"); });
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(30, 30));
  Send(WM_LBUTTONUP, 0, At(30, 30));
  std::vector<std::wstring> expected = {L"inner down inner", L"outer down", L"mousedown 1 30,30",
                                        L"selectstart 1 30,30", L"inner up", L"mouseup 1 30,30"};
  EXPECT_EQ(log, expected);
  log.clear();
  inner->SetOnMouseDown(nullptr);
  Send(WM_RBUTTONDOWN, MK_RBUTTON, At(30, 30));
  Send(WM_RBUTTONUP, 0, At(30, 30));
  Send(WM_MBUTTONDOWN, MK_MBUTTON, At(5, 5));  // outside inner, inside outer
  POINT screen = {30, 30};
  ::ClientToScreen(view.DocWindow(), &screen);
  const std::wstring menu =
      L"contextmenu 0 " + std::to_wstring(screen.x) + L"," + std::to_wstring(screen.y);
  expected = {L"outer down", L"mousedown 2 30,30", L"inner up", L"mouseup 2 30,30", menu,
              L"outer down", L"mousedown 4 5,5"};
  EXPECT_EQ(log, expected);
}

TEST_F(EventsTest, MovesReportTheButtonsHeldAndDoubleClicksAndKeysArrive) {
  recordMoves = true;
  Send(WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, At(7, 8));
  Send(WM_MOUSEMOVE, 0, At(9, 10));
  Send(WM_LBUTTONDBLCLK, MK_LBUTTON, At(11, 12));
  Send(WM_KEYDOWN, VK_NEXT, 0);
  Send(WM_KEYUP, VK_NEXT, 0);
  Send(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view.DocWindow()), At(100, 120));
  std::vector<std::wstring> expected = {L"mousemove 3 7,8", L"mousemove 0 9,10",
                                        L"dblclick 1 11,12", L"keydown 0 0,0 key 34",
                                        L"keyup 0 0,0 key 34", L"contextmenu 0 100,120"};
  EXPECT_EQ(log, expected);
}

TEST_F(EventsTest, ARightClickThroughTheLoopAsksForTheContextMenuAtTheReleasePoint) {
  // The pair as the platform queues it: the menu comes from the release that the platform turns
  // into WM_CONTEXTMENU, at the release's point on the screen, after the release's own event.
  ::PostMessageW(view.DocWindow(), WM_RBUTTONDOWN, MK_RBUTTON, At(40, 50));
  ::PostMessageW(view.DocWindow(), WM_RBUTTONUP, 0, At(40, 50));
  ASSERT_TRUE(pvtest::PumpUntil([&] { return !log.empty() && log.back().find(L"contextmenu") == 0; }))
      << (log.empty() ? L"nothing" : log.back());
  POINT screen = {40, 50};
  ::ClientToScreen(view.DocWindow(), &screen);
  std::vector<std::wstring> expected = {
      L"mousedown 2 40,50", L"mouseup 2 40,50",
      L"contextmenu 0 " + std::to_wstring(screen.x) + L"," + std::to_wstring(screen.y)};
  EXPECT_EQ(log, expected);
  // The other buttons' releases ask for nothing.
  log.clear();
  for (UINT down : {static_cast<UINT>(WM_LBUTTONDOWN), static_cast<UINT>(WM_MBUTTONDOWN)}) {
    ::PostMessageW(view.DocWindow(), down, 0, At(40, 50));
    ::PostMessageW(view.DocWindow(), down + 1, 0, At(40, 50));
  }
  pvtest::PumpPending();
  for (const std::wstring& entry : log) EXPECT_NE(0u, entry.find(L"contextmenu")) << entry;
}

TEST_F(EventsTest, SelectStartDecidesWhetherTheMouseSelects) {
  for (bool allow : {false, true}) {
    view.allowSelect = allow;
    log.clear();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(21, 25));
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(80, 25));
    Send(WM_LBUTTONUP, 0, At(80, 25));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[1], L"selectstart 1 21,25");  // after the mousedown
    EXPECT_EQ(view.Doc().HasSelection(), allow);
    if (allow) {
      EXPECT_FALSE(W(view.Doc().CreateSelectionRange()->GetText()).empty());
    }
  }
  // A click elsewhere drops the selection.
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(300, 280));
  Send(WM_LBUTTONUP, 0, At(300, 280));
  EXPECT_FALSE(view.Doc().HasSelection());
}

TEST_F(EventsTest, CaptureKeepsDeliveringOutsideTheWindow) {
  // The reading view takes the capture on the document window at a left press; moves and the
  // release outside the window still arrive, in client coordinates. Real mouse input, in a
  // corner of the screen that the other tests of this folder leave free.
  ::SetWindowPos(view.Frame(), HWND_TOPMOST, 10, 1100, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  pvtest::PumpPending();
  recordMoves = true;
  HWND doc = view.DocWindow();
  auto base = view.onEvent;
  view.onEvent = [&](const wchar_t* what, const pv::CDomEvent& e) {
    if (wcscmp(what, L"mousedown") == 0) ::SetCapture(doc);
    base(what, e);
  };
  auto logged = [&](const std::wstring& prefix) {
    return pvtest::PumpUntil([&] {
      for (auto& l : log) {
        if (l.compare(0, prefix.size(), prefix) == 0) return true;
      }
      return false;
    }, 3000);
  };
  RECT wr;
  ::GetWindowRect(doc, &wr);
  // Each press and release carries its own point: a pointer warp that another test's process
  // reports late would otherwise move the cursor between placing it and the button.
  const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
  auto mouse = [&](POINT at, DWORD button) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = static_cast<LONG>((at.x * 65536LL + sw - 1) / sw);
    in.mi.dy = static_cast<LONG>((at.y * 65536LL + sh - 1) / sh);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | button;
    ::SendInput(1, &in, sizeof(in));
    POINT now{};
    ::GetCursorPos(&now);
    EXPECT_TRUE(now.x == at.x && now.y == at.y) << now.x << "," << now.y;
  };
  auto seen = [&] {
    std::wstring all;
    for (auto& l : log) all += l + L"; ";
    return all + L"foreground " + (::GetForegroundWindow() == view.Frame() ? L"ours" : L"another");
  };
  mouse({wr.left + 30, wr.top + 20}, MOUSEEVENTF_LEFTDOWN);
  ASSERT_TRUE(logged(L"mousedown 1 30,20")) << seen();
  POINT outside{wr.right + 80, wr.top + 50};
  std::wstring where = std::to_wstring(outside.x - wr.left) + L"," + std::to_wstring(outside.y - wr.top);
  mouse(outside, 0);
  EXPECT_TRUE(logged(L"mousemove 1 " + where)) << seen();
  mouse(outside, MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(logged(L"mouseup 1 " + where)) << seen();
  ::ReleaseCapture();
}

TEST_F(EventsTest, ScrollIsClampedAndEveryChangeFiresOnScrollLater) {
  auto body = view.Doc().GetBody();
  int fired = 0;
  std::vector<int> seen;
  body->SetOnScroll([&](const pv::CDomEvent&) {
    ++fired;
    seen.push_back(body->GetScrollTop());
  });
  body->SetScrollTop(100);
  EXPECT_EQ(body->GetScrollTop(), 100);
  EXPECT_EQ(fired, 0);  // not inside the change
  body->SetScrollTop(100);  // no change, no event
  body->SetScrollTop(-5);
  EXPECT_EQ(body->GetScrollTop(), 0);
  body->SetScrollTop(1 << 30);
  const int maxY = 200 + 2000 - 300;  // the outer height holds its padding
  EXPECT_EQ(body->GetScrollTop(), maxY);
  body->SetScrollLeft(50);  // nothing is wider than the window
  EXPECT_EQ(body->GetScrollLeft(), 0);
  pvtest::PumpPending();
  EXPECT_EQ(fired, 3);
  // Keys scroll the body.
  body->SetScrollTop(0);
  Send(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(body->GetScrollTop(), 40);
  Send(WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(body->GetScrollTop(), maxY);
  Send(WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(body->GetScrollTop(), 0);
  // Content shrinking under the scroll position clamps it (and says so).
  body->SetScrollTop(maxY);
  pvtest::PumpPending();
  fired = 0;
  view.Id(L"tall")->Style().SetHeight(10);
  EXPECT_EQ(body->GetScrollTop(), 0);
  pvtest::PumpPending();
  EXPECT_EQ(fired, 1);
  // Detached handlers are not called.
  body->SetOnScroll(nullptr);
  view.Id(L"tall")->Style().SetHeight(2000);
  body->SetScrollTop(10);
  pvtest::PumpPending();
  EXPECT_EQ(fired, 1);
}

TEST_F(EventsTest, ZoomScalesPointsButNotOffsetsOrScrolling) {
  auto body = view.Doc().GetBody();
  body->Style().SetZoom(L"200%");
  EXPECT_EQ(view.Doc().GetZoomPercent(), 200);
  EXPECT_EQ(view.Id(L"inner")->GetOffsetTop(), 20);  // unzoomed
  // The element under a zoomed client point: inner spans 40..140 on screen.
  pv::ElementPtr hit;
  view.Id(L"inner")->SetOnMouseDown([&](const pv::CDomEvent& e) { hit = e.srcElement; });
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(60, 130));
  Send(WM_LBUTTONUP, 0, At(60, 130));
  EXPECT_EQ(hit, view.Id(L"inner"));
  hit = nullptr;
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(60, 30));
  EXPECT_FALSE(hit);
  // The scroll range is that of the zoomed document in the window.
  body->SetScrollTop(1 << 30);
  EXPECT_EQ(body->GetScrollTop(), 2200 - 150);
}

// Filters as the reading view installs them over the chain.
WNDPROC g_inputPrev, g_parentPrev, g_grandPrev;
LRESULT CALLBACK InputFilter(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_ERASEBKGND || m == WM_SETCURSOR) return 0;
  return ::CallWindowProcW(g_inputPrev, h, m, w, l);
}
LRESULT CALLBACK ParentFilter(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_ERASEBKGND) return 1;
  return ::CallWindowProcW(g_parentPrev, h, m, w, l);
}
LRESULT CALLBACK GrandFilter(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_ERASEBKGND) return 1;
  return ::CallWindowProcW(g_grandPrev, h, m, w, l);
}

TEST_F(EventsTest, TheChainWorksThroughSubclassingAndFollowsTheParentSize) {
  HWND doc = view.DocWindow();
  HWND parent = ::GetParent(doc), grand = ::GetParent(parent);
  ASSERT_TRUE(parent && grand);
  EXPECT_EQ(::GetParent(grand), view.View().GetHostWindow());
  g_inputPrev = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(doc, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(InputFilter)));
  g_parentPrev = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ParentFilter)));
  g_grandPrev = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(grand, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GrandFilter)));
  Send(WM_RBUTTONDOWN, MK_RBUTTON, At(30, 30));
  EXPECT_EQ(log.back(), L"mousedown 2 30,30");
  // The chain follows the host, whatever the host's own map does with WM_SIZE.
  ::SetWindowPos(view.View().GetHostWindow(), nullptr, 0, 0, 320, 240, SWP_NOZORDER | SWP_NOMOVE);
  RECT rc;
  ::GetClientRect(doc, &rc);
  EXPECT_EQ(rc.right, 320);
  EXPECT_EQ(rc.bottom, 240);
  auto body = view.Doc().GetBody();
  body->SetScrollTop(1 << 30);
  EXPECT_EQ(body->GetScrollTop(), 2200 - 240);  // the layout follows too
  // Painting through the filters still covers the whole client area.
  ::ShowWindow(view.Frame(), SW_SHOW);
  pvtest::Canvas canvas(320, 240, RGB(1, 2, 3));
  ::PrintWindow(view.View().GetHostWindow(), canvas.Dc(), 0);
  EXPECT_EQ(canvas.CountNot(RECT{0, 0, 320, 240}, RGB(1, 2, 3)), 320 * 240);
  ::SetWindowLongPtrW(doc, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_inputPrev));
  ::SetWindowLongPtrW(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_parentPrev));
  ::SetWindowLongPtrW(grand, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_grandPrev));
}

class NullDropTarget : public IDropTarget {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDropTarget) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
  ULONG refs = 1;
};

TEST_F(EventsTest, DropTargetIsRegisteredOnTheDocumentWindow) {
  NullDropTarget target, other;
  ASSERT_EQ(view.View().SetDropTarget(&target), S_OK);
  EXPECT_GT(target.refs, 1u);
  EXPECT_EQ(::RegisterDragDrop(view.DocWindow(), &other), DRAGDROP_E_ALREADYREGISTERED);
  ASSERT_EQ(view.View().SetDropTarget(nullptr), S_OK);
  EXPECT_EQ(::RegisterDragDrop(view.DocWindow(), &other), S_OK);
  ::RevokeDragDrop(view.DocWindow());
}

// A view whose windows go with their parent (a closed tab) gives its registration back: the
// target keeps no reference of the platform's or of the view's.
TEST(PageViewDropTarget, GoesWithTheWindowsWhenTheirParentIsDestroyed) {
  NullDropTarget target;
  HWND parent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                                  nullptr, nullptr);
  ASSERT_NE(nullptr, parent);
  pv::CPageView view;
  ASSERT_NE(nullptr, view.Create(parent));
  ASSERT_EQ(view.SetDropTarget(&target), S_OK);
  EXPECT_GT(target.refs, 1u);
  ::DestroyWindow(parent);
  EXPECT_EQ(1u, target.refs);
  EXPECT_EQ(nullptr, view.GetHostWindow());
}

}  // namespace
