// Control timers: ticks reach the control whose timer is live, never one whose timers were
// killed; a tick may stop itself; a throwing tick ends in the timer procedure.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ctl/ControlTimers.h"

namespace {

class ControlTimers : public ::testing::Test {
 protected:
  void SetUp() override {
    m_host = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_NE(nullptr, m_host);
  }
  void TearDown() override {
    KillControlTimers(&m_a);
    KillControlTimers(&m_b);
    ::DestroyWindow(m_host);
  }
  // Pumps until the condition holds or about a second has passed.
  template <class F>
  bool PumpUntil(F done, DWORD limitMs = 1500) {
    DWORD start = ::GetTickCount();
    while (!done()) {
      if (::GetTickCount() - start > limitMs) return false;
      MSG msg;
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
      ::Sleep(2);
    }
    return true;
  }
  void PumpFor(DWORD ms) {
    PumpUntil([] { return false; }, ms);
  }

  HWND m_host = nullptr;
  char m_a[64] = {};  // two "controls": only their addresses matter
  char m_b[64] = {};
};

TEST_F(ControlTimers, RefusesWhatCannotBeATimer) {
  struct Case {
    HWND host;
    const void* control;
    UINT offset;
    bool tick;
  } cases[] = {
      {nullptr, m_a, 1, true},
      {reinterpret_cast<HWND>(0x1234), m_a, 1, true},
      {m_host, nullptr, 1, true},
      {m_host, m_a, kMaxControlTimerOffset + 1, true},
      {m_host, m_a, 1, false},
  };
  for (const Case& c : cases) {
    std::function<void()> tick;
    if (c.tick) tick = [] {};
    EXPECT_EQ(0u, SetControlTimer(c.host, c.control, c.offset, 10, tick));
  }
  EXPECT_FALSE(HasControlTimer(m_a, 1));
  KillControlTimer(nullptr, 1);
  KillControlTimers(nullptr);
}

TEST_F(ControlTimers, TicksReachTheirControlUntilKilled) {
  int a1 = 0, a2 = 0, b1 = 0;
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(m_a) + 1,
            SetControlTimer(m_host, m_a, 1, 10, [&] { ++a1; }));
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(m_a) + 2,
            SetControlTimer(m_host, m_a, 2, 10, [&] { ++a2; }));
  SetControlTimer(m_host, m_b, 1, 10, [&] { ++b1; });
  EXPECT_TRUE(PumpUntil([&] { return a1 >= 2 && a2 >= 2 && b1 >= 2; }));

  KillControlTimer(m_a, 2);
  EXPECT_FALSE(HasControlTimer(m_a, 2));
  EXPECT_TRUE(HasControlTimer(m_a, 1));
  int a2Stopped = a2;
  KillControlTimers(&m_a);  // an address of the same value: every timer of that control
  EXPECT_FALSE(HasControlTimer(m_a, 1));
  int a1Stopped = a1;
  int b1Before = b1;
  EXPECT_TRUE(PumpUntil([&] { return b1 >= b1Before + 3; }));
  EXPECT_EQ(a1Stopped, a1);
  EXPECT_EQ(a2Stopped, a2);
}

TEST_F(ControlTimers, RestartReplacesTheTick) {
  int first = 0, second = 0;
  SetControlTimer(m_host, m_a, 0, 10, [&] { ++first; });
  SetControlTimer(m_host, m_a, 0, 10, [&] { ++second; });
  EXPECT_TRUE(PumpUntil([&] { return second >= 2; }));
  EXPECT_EQ(0, first);
}

TEST_F(ControlTimers, ATickMayStopItselfAndThrowingEndsThere) {
  int once = 0, thrown = 0;
  SetControlTimer(m_host, m_a, 3, 10, [&] {
    ++once;
    KillControlTimer(m_a, 3);
  });
  SetControlTimer(m_host, m_b, 3, 10, [&] {
    ++thrown;
    throw std::runtime_error("tick");
  });
  EXPECT_TRUE(PumpUntil([&] { return thrown >= 3; }));
  EXPECT_EQ(1, once);
  EXPECT_FALSE(HasControlTimer(m_a, 3));
  EXPECT_TRUE(HasControlTimer(m_b, 3));
}

// A window that goes away takes its timers along; a new timer of the same control works.
TEST_F(ControlTimers, AHostDestroyedWhileTimersRun) {
  HWND other = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
  ASSERT_NE(nullptr, other);
  int ticks = 0;
  SetControlTimer(other, m_a, 1, 10, [&] { ++ticks; });
  ::DestroyWindow(other);
  PumpFor(60);
  EXPECT_EQ(0, ticks);
  SetControlTimer(m_host, m_a, 1, 10, [&] { ++ticks; });
  EXPECT_TRUE(PumpUntil([&] { return ticks >= 1; }));
}

}  // namespace
