// One drag through the platform's drag loop, driven by real mouse input: pressed in a window,
// moved, released over the same window, it arrives as an internal drop with the starter's
// record.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ctl/DropTarget.h"
#include "winlayer/ComRef.h"

namespace {

class COwner : public IBkDropContainer {
 public:
  explicit COwner(IBkDropTarget** target) : m_target(target) {}
  HRESULT QueryAccept(int, int, int* accept) override {
    calls.push_back("accept");
    *accept = 1;
    return S_OK;
  }
  HRESULT DragOver(int, int, int* effect) override {
    if (calls.empty() || calls.back() != "over") calls.push_back("over");
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT Drop(DWORD, int x, int y, int*) override {
    calls.push_back("drop");
    dropped = *(*m_target)->GetDragRecord();
    dropScreen = POINT{x, y};
    return S_OK;
  }
  HRESULT DragLeave() override {
    calls.push_back("leave");
    return S_OK;
  }
  std::vector<std::string> calls;
  BkDragRecord dropped{};
  POINT dropScreen{};

 private:
  IBkDropTarget** m_target;
};

void Mouse(DWORD flags, int x = 0, int y = 0) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  if (flags & MOUSEEVENTF_MOVE) {
    in.mi.dwFlags |= MOUSEEVENTF_ABSOLUTE;
    in.mi.dx = static_cast<LONG>(x * 65535.0 / (::GetSystemMetrics(SM_CXSCREEN) - 1));
    in.mi.dy = static_cast<LONG>(y * 65535.0 / (::GetSystemMetrics(SM_CYSCREEN) - 1));
  }
  ::SendInput(1, &in, sizeof(in));
}

void Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

TEST(DragInput, ARealDragDroppedOnItsWindowIsInternal) {
  IBkDropTarget* bk = nullptr;
  COwner owner(&bk);
  wl::CComRef<CIDropTarget> target;
  ASSERT_EQ(S_OK, CIDropTarget::Create(&owner, target));
  bk = target.Get();
  // A corner of the screen that the other real-input tests leave free.
  // A window of a plain class: static controls are transparent to the pointer.
  WNDCLASSW cls{};
  cls.lpfnWndProc = ::DefWindowProcW;
  cls.hInstance = ::GetModuleHandleW(nullptr);
  cls.lpszClassName = L"DragInputWindow";
  ::RegisterClassW(&cls);
  HWND w = ::CreateWindowExW(WS_EX_TOPMOST, cls.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 1300, 900,
                             200, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(w);
  ::SetForegroundWindow(w);
  ASSERT_TRUE(bk->Register(w));
  Pump();

  Mouse(MOUSEEVENTF_MOVE, 1320, 920);
  Mouse(MOUSEEVENTF_LEFTDOWN);
  Pump();
  bk->Arm(20, 20);
  std::atomic<bool> done{false};
  // The drag loop runs on this thread; the hand moves on another.
  std::thread hand([&] {
    const int path[][2] = {{1330, 930}, {1360, 960}, {1400, 1000}, {1410, 1010}, {1420, 1020}};
    for (const auto& p : path) {
      std::this_thread::sleep_for(std::chrono::milliseconds(120));
      Mouse(MOUSEEVENTF_MOVE, p[0], p[1]);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Mouse(MOUSEEVENTF_LEFTUP);
    done = true;
  });
  BkDragRecord r{};
  r.item = r.targetItem = -1;
  r.startX = 30;
  r.startY = 30;
  r.internalDrag = 1;
  r.sourceId = 5;
  r.source = reinterpret_cast<IBkWnd*>(0x5550);
  EXPECT_EQ(E_FAIL, bk->DoDrag(&r));
  hand.join();
  Pump();

  ASSERT_FALSE(owner.calls.empty());
  EXPECT_EQ("accept", owner.calls.front());
  EXPECT_EQ("drop", owner.calls.back());
  EXPECT_EQ(1, owner.dropped.internalDrag);
  EXPECT_EQ(5, owner.dropped.sourceId);
  EXPECT_EQ(r.source, owner.dropped.source);
  EXPECT_EQ(1420, owner.dropScreen.x);
  EXPECT_EQ(120, owner.dropped.dropX);  // client coordinates in the record
  EXPECT_EQ(120, owner.dropped.dropY);
  EXPECT_FALSE(target->OwnDragRunning());
  EXPECT_EQ(static_cast<DWORD>(TYMED_HGLOBAL), bk->GetFormatEtc()->tymed);
  bk->Revoke();
  ::DestroyWindow(w);
}

}  // namespace
